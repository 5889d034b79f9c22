// The tween phase of one frame with 1,000 and 10,000 running tweens, without callbacks and with a
// Lua update function that does nothing; and a 2-column recycling list scrolled by one row (its
// cells moved, Lua refilling them), with the C++ allocations of the list counted per scroll (the event's own are counted apart).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/game_object.h"
#include "engine/player.h"
#include "engine/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_types.h"
#include "lua/lua_state.h"
#include "lua/registry.h"
#include "ui/loop_scroll_rect_controller.h"
#include "ui/tween_agent.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

lua::LuaFunction Global(lua::LuaState& lua, const char* name) {
  lua_getglobal(lua.L(), name);
  lua::LuaFunction f(lua.L(), -1);
  lua_pop(lua.L(), 1);
  return f;
}

// range(0): running tweens; range(1): 1 with a no-op Lua update function, 0 without callbacks.
void BM_TweenFrame(benchmark::State& state) {
  engine::Player::Reset();
  lua::LuaState lua;
  lua::RegisterAll(lua);
  lua.DoString("function noop(v) end");
  lua::LuaFunction noop = Global(lua, "noop");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = engine::GameObject::Create("t").get();
    auto t = engine::Tweens::moveLocal(go, glm::vec3(100, i, 0), 1.0f);
    t->setRepeat(-1).setEase(i % 32);
    if (state.range(1)) TweenAgent::Install(*t, {}, noop);
  }
  engine::Player::Step(0.016);  // the tweens' first frame is behind them
  for (auto _ : state) engine::Tweens::Update();
  state.counters["tweens"] = static_cast<double>(engine::Tweens::count());
  state.SetItemsProcessed(state.iterations() * n);
  engine::Player::Reset();
}
BENCHMARK(BM_TweenFrame)->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// A 2-column list of 1,000 entries in a 500-high view; each iteration scrolls one row, forward
// and back in turn, and Lua's update function reads the entry it is given.
void BM_ListScrollOneRow(benchmark::State& state) {
  engine::Player::Reset();
  engine::RegisterUiTypes();
  lua::LuaState lua;
  lua::RegisterAll(lua);
  lua.DoString("last = 0 function update(cell, k) last = k end");
  engine::GameObject* list = engine::GameObject::Create("list").get();
  list->AddComponent<engine::RectTransform>()->sizeDelta = glm::vec2(220, 500);
  auto* sr = list->AddComponent<engine::ScrollRect>();
  auto content = engine::GameObject::Create("content", list);
  sr->content = engine::HandleOf(content->AddComponent<engine::RectTransform>());
  sr->horizontal = false;
  auto* c = list->AddComponent<LoopScrollRectController>();
  c->cellOffset = glm::vec2(10, 10);
  c->numberOfColumns = 2;
  c->waitFrameFlag = 0;
  auto tpl = engine::GameObject::Create("cell");
  tpl->AddComponent<engine::RectTransform>();
  c->Init(tpl.get(), 1000, {}, Global(lua, "update"), {});
  engine::Player::Step(0.016);
  // What the scroll view's event costs by itself (its listener list is copied for each raise):
  // raises that move no row.
  long before = allocations.load();
  for (int i = 0; i < 100; ++i) sr->onValueChanged.Invoke(glm::vec2(0));
  const double eventAllocs = static_cast<double>(allocations.load() - before) / 100;
  float y = 0;
  before = allocations.load();
  int64_t scrolls = 0;
  for (auto _ : state) {
    y = (scrolls % 2 == 0) ? 110 * 3 + 5 : 110 * 2 + 5;
    sr->content->anchoredPosition.y = y;
    sr->onValueChanged.Invoke(glm::vec2(0));
    ++scrolls;
  }
  state.counters["allocs/scroll"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(scrolls) - eventAllocs;
  state.counters["event allocs"] = eventAllocs;
  state.counters["cells"] = static_cast<double>(c->cellsInUse.size());
  engine::Player::Reset();
}
BENCHMARK(BM_ListScrollOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
