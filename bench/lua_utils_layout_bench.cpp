// LuaUtils.GetWorldCornerToString called from a Lua loop, against the same text built in Lua from
// RectTransform:GetWorldCorners() (the way a script would do without the facade). Per call.
#include <benchmark/benchmark.h>

#include "engine/game_object.h"
#include "engine/player.h"
#include "engine/ui/rect_transform.h"
#include "lua/lua_state.h"
#include "lua/registry.h"
#include "support/lua_bench.h"

namespace {

void SetUp(lua::LuaState& lua) {
  engine::GameObject* go = engine::GameObject::Create("Panel", bench::FreshCanvas()).get();
  auto* r = go->AddComponent<engine::RectTransform>();
  r->anchoredPosition = {12.25f, -7.5f};
  r->sizeDelta = {333.3f, 41.7f};
  lua::RegisterAll(lua);
  lua.DoString("U = Assets.Code._Manager.LuaUtils rt = GameObject.Find('Panel'):GetComponent('RectTransform')");
}

void Run(benchmark::State& state, const char* loop) {
  lua::LuaState lua;
  SetUp(lua);
  lua.DoString(std::string("function bench(n) local s for i = 1, n do ") + loop + " end return s end");
  bench::RunLuaLoop(state, lua, "bench");
  engine::Player::Reset();
}

void BM_GetWorldCornerToString(benchmark::State& state) { Run(state, "s = U.GetWorldCornerToString(rt)"); }
BENCHMARK(BM_GetWorldCornerToString)->Unit(benchmark::kMicrosecond);

void BM_WorldCornersJoinedInLua(benchmark::State& state) {
  Run(state, "local c = rt:GetWorldCorners() s = c[1].x .. ':' .. c[1].y .. ':' .. c[3].x .. ':' .. c[3].y");
}
BENCHMARK(BM_WorldCornersJoinedInLua)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
