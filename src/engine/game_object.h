// Scene objects: name, tag, layer, own and effective active state, one transform and an ordered
// list of components. Objects are owned by the scene (the world); everything else holds
// Handle<GameObject> (null once destroyed) or, within a frame, raw pointers. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/component_registry.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

class GameObject : public Object {
  struct Key {};

 public:
  GameObject(Key, std::string name);
  ~GameObject() override;

  // A new active object in the world, under `parent` when given. Its components get their
  // callbacks as soon as they are added (Awake, OnEnable) when the object is active in the hierarchy.
  static Handle<GameObject> Create(std::string name, Handle<GameObject> parent = {});
  static Handle<GameObject> Create(std::string name, GameObject* parent) {
    return Create(std::move(name), HandleOf(parent));
  }

  Handle<GameObject> handle() { return HandleOf(this); }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  Transform* transform() const { return transform_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // By registered type name; null (and an error line) for an unknown name.
  Component* AddComponent(std::string_view typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  Component* GetComponent(std::string_view typeName) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  // On this object or its descendants, depth first; inactive ones only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_->children())
      if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Calls OnMessage(method, arg) on each component of this object while it is active in the
  // hierarchy; true when some component handled it. Exceptions are logged, not passed on.
  bool SendMessage(const std::string& method, const std::string& arg = {});

  // An active object by name, or by path ("A/B/C"; "/A/B" starts at a root object). Null when none.
  static Handle<GameObject> Find(std::string_view nameOrPath);
  static Handle<GameObject> FindWithTag(std::string_view tag);
  static std::vector<Handle<GameObject>> FindGameObjectsWithTag(std::string_view tag);

  // Keeps a root object (or the object of a component) through scene loads.
  static void DontDestroyOnLoad(Object* obj);
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  // Destroys an object or a component at the end of the frame (children go with their parent).
  static void Destroy(Object* obj);
  // Destroys now: OnDisable and OnDestroy run before this returns; handles read null at once.
  static void DestroyImmediate(Object* obj);
  template <class T>
  static void Destroy(const Handle<T>& h) { Destroy(static_cast<Object*>(h.get())); }
  template <class T>
  static void DestroyImmediate(const Handle<T>& h) { DestroyImmediate(static_cast<Object*>(h.get())); }

 private:
  friend class detail::World;
  friend class Transform;
  void Attach(std::shared_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
      for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* child : transform_->children())
      child->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dontDestroyOnLoad_ = false;
  bool destroyQueued_ = false;
  bool destroying_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
