// The base of every scene component: lifecycle callbacks run by the frame loop on the main thread,
// the enabled switch, and the routines and delayed calls that live and die with the component.
// Callbacks are delivered only while the owning object is active in the hierarchy; Awake once when
// the object is first active, Start once before the first Update, OnDestroy only after Awake.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class CopyMap;
class Transform;
namespace detail {
class World;
}

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and told so (OnEnable has run).
  bool isActiveAndEnabled() const { return enabledState_; }

  template <class T>
  T* GetComponent() const;

  // Lifecycle callbacks; the base does nothing.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnRenderObject() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // A named message with one text argument (GameObject::SendMessage, strings from the Java side).
  // Returns whether this component handles `method`.
  virtual bool OnMessage(const std::string& /*method*/, const std::string& /*arg*/) { return false; }

  // Called on a copy made by Instantiate once the whole tree is copied, before any callback of
  // the copy: references into the copied tree
  // move to the copies, and state that belongs to the original's running life is dropped.
  virtual void AfterCopy(const CopyMap& /*map*/) {}

  // Routines owned by this component: stopped when its object is deactivated or destroyed.
  // Starting on an inactive object logs an error and returns an empty handle.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Delayed calls: kept through deactivation, cancelled by CancelInvoke or destruction.
  void Invoke(std::function<void()> fn, double delaySeconds);
  void InvokeRepeating(std::function<void()> fn, double delaySeconds, double repeatSeconds);
  void CancelInvoke();
  bool IsInvoking() const;

 protected:
  // A copy keeps the enabled switch and nothing of the original's place or life.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

 private:
  friend class GameObject;
  friend class detail::World;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledState_ = false;
  bool started_ = false;
  bool isTransform_ = false;
  int liveIndex_ = -1;
  std::vector<std::weak_ptr<RoutineTask>> routines_;
  std::vector<std::weak_ptr<RoutineTask>> invokes_;
};

// The objects of a tree copied by Instantiate, each original with its copy.
class CopyMap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  // Points h at the copy of what it references, when that is part of the copied tree.
  template <class T>
  void Remap(Handle<T>& h) const {
    if (T* p = h.get())
      if (Object* c = Find(p)) h = HandleOf(dynamic_cast<T*>(c));
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
