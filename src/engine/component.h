// The base of every scene component: lifecycle callbacks run by the frame loop on the main thread,
// the enabled switch, and the routines and delayed calls that live and die with the component.
// Callbacks are delivered only while the owning object is active in the hierarchy; Awake once when
// the object is first active, Start once before the first Update, OnDestroy only after Awake.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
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

}  // namespace engine
