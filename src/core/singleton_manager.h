// A component created on first use on the persistent scene object "GameManager" (the shared
// routine host, for one). Main thread only; no lock.
#pragma once

#include "core/system_global_setting.h"
#include "engine/game_object.h"

template <class T>
class SingletonManager : public engine::Component {
 public:
  // The stored component, or a new one when there is none or it has been destroyed. An existing
  // "GameManager" found by name is used as it is; a new one is made to survive scene loads.
  static T* Instance() {
    if (T* t = instance.get()) return t;
    auto host = engine::GameObject::Find(SystemGlobalSetting::SCENE_MANAGER);
    if (!host) {
      host = engine::GameObject::Create(SystemGlobalSetting::SCENE_MANAGER);
      engine::GameObject::DontDestroyOnLoad(host.get());
      host->transform()->SetLocalPosition(glm::vec3(0));
      host->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
      host->transform()->SetLocalScale(glm::vec3(1));
    }
    T* t = host->template AddComponent<T>();
    instance = engine::HandleOf(t);
    return t;
  }

  virtual void Initialize() {}
  virtual void UnInitialize() {}

 private:
  static inline engine::Handle<T> instance;
};
