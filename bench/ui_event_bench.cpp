// The UI event system: one frame with 1,000 raycast targets and 10 moving touches, and one tap
// (press frame and release frame) into a listener whose Lua onClick does nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "lua/lua_state.h"
#include "lua/registry.h"
#include "support/lua_bench.h"
#include "ui/lua_ui_event_listener.h"

namespace {

// The Image is what makes the object a raycast target. The raw pointer is used after the handle
// from Create is gone, so it relies on the engine keeping the object.
engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name, parent).get();
  auto* r = go->AddComponent<engine::RectTransform>();
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  go->AddComponent<engine::Image>();
  return go;
}

engine::GameObject* World() {
  // FreshCanvas resets the world, so it has to run before the event system is created.
  engine::GameObject* canvas = bench::FreshCanvas();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  return canvas;
}

// 1,000 targets: 40 panels of 25 cells (a panel is a target too, 24 cells plus the panel).
void BM_EventSystemFrame(benchmark::State& state) {
  engine::GameObject* canvas = World();
  for (int p = 0; p < 40; ++p) {
    // Eight columns by five rows, 150 by 120 apart, which leaves gaps of 10 between panels; p = 39
    // lands at (450, 180).
    auto* panel = Rect("Panel", canvas, {-600 + (p % 8) * 150.0f, -300 + (p / 8) * 120.0f}, {140, 110});
    for (int c = 0; c < 24; ++c) Rect("Cell", panel, {-60 + (c % 6) * 24.0f, -40 + (c / 6) * 24.0f}, {20, 20});
  }
  for (int id = 0; id < 10; ++id) engine::InputDriver::Press(id, 100.0f + id * 100, 360);
  // Takes in the ten presses before the timing starts.
  engine::Player::Step(0.016);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // frame % 20 differs from one frame to the next, so each touch moves in every frame, yet stays
    // within 19 across and 6 up of its press.
    for (int id = 0; id < 10; ++id) engine::InputDriver::Move(id, 100.0f + id * 100 + (frame % 20), 360 + (frame % 7));
    engine::Player::Step(0.016);
  }
  state.counters["targets"] = 1000;
  state.counters["pointers"] = 10;
  engine::Player::Reset();
}
BENCHMARK(BM_EventSystemFrame)->Unit(benchmark::kMicrosecond);

void BM_TapIntoLuaOnClick(benchmark::State& state) {
  engine::GameObject* canvas = World();
  Assets::Code::Core::UIEvent::RegisterComponentTypes();
  // Has to exist before the script runs, which finds it by name.
  Rect("Btn", canvas, {0, 0}, {200, 100});
  lua::LuaState lua;
  lua::RegisterAll(lua);
  lua.DoString(R"(
    clicks = 0
    Assets.Code.Core.UIEvent.LuaUIEventListener.SetOnClick(GameObject.Find('Btn'), function() end)
  )");
  for (auto _ : state) {
    engine::InputDriver::Tap(1, 640, 360);
    engine::Player::Step(0.016);
    engine::Player::Step(0.016);
  }
  // Reset while lua still exists, since the button's listener was given a function of that state.
  engine::Player::Reset();
}
BENCHMARK(BM_TapIntoLuaOnClick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
