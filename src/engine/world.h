// Inside the engine: the one world that owns every scene object, the list of awoken components
// the frame phases walk, the start and destroy queues. Used by game_object.cpp, scene.cpp and
// player.cpp; nothing outside the engine includes it.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"

namespace engine::detail {

class World {
 public:
  static World& Get();

  // Every object in creation order; destroyed ones stay (flagged) until Collect.
  std::vector<std::shared_ptr<GameObject>> objects;
  // Awoken components in the order they woke; null where one was destroyed, until Collect.
  std::vector<Component*> live;
  std::vector<Handle<Component>> pendingStart;
  std::vector<Handle<Object>> pendingDestroy;
  // While above zero, new objects and components get no callbacks (a scene or template being
  // built); ActivateTree delivers them afterwards.
  int suspended = 0;
  bool needsCollect = false;
  // Set while a frame runs: destroyed objects are then kept until the frame's end, since their
  // callbacks may still be on the stack.
  bool inFrame = false;

  void Add(std::shared_ptr<GameObject> go);
  // Brings the object's effective active state (and its children's) up to date and delivers
  // Awake / OnEnable / OnDisable as they fall due.
  void UpdateActive(GameObject* go);
  void Attach(GameObject* go, std::shared_ptr<Component> c);
  void SetEnabled(Component* c, bool enabled);

  void DestroyNow(Object* obj);
  void QueueDestroy(Object* obj);
  void ProcessDestroyQueue();
  // Drops destroyed objects and components; deferred to the frame's end while a frame runs.
  void Collect();
  // Destroys everything now (callbacks run), then collects.
  void Clear();

  void RunStarts();

  // Instantiate's copy of one object and its subtree (callbacks held back by the caller).
  GameObject* CopyTree(GameObject* original, GameObject* parent, CopyMap& map, std::vector<Component*>& copies);

  // Calls fn on every started, active and enabled component, in wake order; components woken
  // during the walk wait for the next phase.
  template <class F>
  void ForEachActive(F&& fn) {
    const size_t n = live.size();
    for (size_t i = 0; i < n && i < live.size(); ++i) {
      Component* c = live[i];
      if (!c || !c->enabledState_ || !c->started_) continue;
      Call(c, fn);
    }
  }

  // Runs one callback; an exception is logged with the object as context and goes no further.
  template <class F>
  static void Call(Component* c, F&& fn) {
    try {
      fn(c);
    } catch (const std::exception& e) {
      Log::Exception(e, c->gameObject());
    } catch (...) {
      Log::Exception("unknown exception in a component callback", c->gameObject());
    }
  }

 private:
  void Wake(Component* c);
  void Enable(Component* c);
  void Disable(Component* c);
  void DestroyComponent(Component* c);
  void DestroyObject(GameObject* go);
  void SetActiveInHierarchy(GameObject* go, bool parentActive);
};

}  // namespace engine::detail
