#include "content/frame_hooks.h"

#include "engine/game_object.h"
#include "engine/time.h"

namespace VOVudu::Manager {

namespace {
std::atomic<int> g_nextId{1};
}

template <class Fn>
int FrameHooks::List<Fn>::Add(Fn fn) {
  int id = g_nextId++;
  auto old = items.load();
  for (;;) {
    auto next = std::make_shared<std::vector<Item>>(*old);
    next->push_back({id, fn});
    if (items.compare_exchange_weak(old, std::shared_ptr<const std::vector<Item>>(std::move(next)))) return id;
  }
}

template <class Fn>
void FrameHooks::List<Fn>::Remove(int id) {
  auto old = items.load();
  for (;;) {
    auto next = std::make_shared<std::vector<Item>>();
    for (const auto& item : *old) {
      if (item.id != id) next->push_back(item);
    }
    if (next->size() == old->size()) return;
    if (items.compare_exchange_weak(old, std::shared_ptr<const std::vector<Item>>(std::move(next)))) return;
  }
}

int FrameHooks::AddFrameListener(FrameListener fn) { return OnFrameDelegate.Add(std::move(fn)); }
int FrameHooks::AddActivateListener(Listener fn) { return OnActivateDelegate.Add(std::move(fn)); }
int FrameHooks::AddDeactivateListener(Listener fn) { return OnDeactivateDelegate.Add(std::move(fn)); }
void FrameHooks::RemoveFrameListener(int id) { OnFrameDelegate.Remove(id); }
void FrameHooks::RemoveActivateListener(int id) { OnActivateDelegate.Remove(id); }
void FrameHooks::RemoveDeactivateListener(int id) { OnDeactivateDelegate.Remove(id); }

void FrameHooks::Awake() { engine::GameObject::DontDestroyOnLoad(this); }

void FrameHooks::Update() {
  auto items = OnFrameDelegate.items.load();
  float dt = engine::Time::unscaledDeltaTime();
  for (const auto& item : *items) item.fn(dt);
}

void FrameHooks::OnEnable() {
  auto items = OnActivateDelegate.items.load();
  for (const auto& item : *items) item.fn();
}

void FrameHooks::OnDisable() {
  auto items = OnDeactivateDelegate.items.load();
  for (const auto& item : *items) item.fn();
}

}  // namespace VOVudu::Manager
