// LuaUtils' plain-number transform calls against the transform's own Lua properties, each a Lua
// loop of 1,000 calls on a child transform (so that world positions go through a parent):
// SetLocalPosition(tr, x, y, z, 7) against tr.localPosition = Vector3.New(x, y, z), and
// GetPosition(tr, 0, 0, 0) against tr.position (a Vector3 table per read).
#include <benchmark/benchmark.h>

#include "engine/game_object.h"
#include "engine/player.h"
#include "lua/lua_state.h"
#include "lua/registry.h"
#include "support/lua_bench.h"

namespace {

using bench::RunLuaLoop;

struct World {
  lua::LuaState lua;
  World() {
    engine::Player::Reset();
    lua::RegisterAll(lua);
    auto parent = engine::GameObject::Create("Parent");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetLocalEulerAngles({0, 30, 0});
    engine::GameObject::Create("Child", parent);
    lua.DoString(R"(
      local U = Assets.Code._Manager.LuaUtils
      local tr = GameObject.Find('Child').transform
      function facade_set(n) for i = 1, n do U.SetLocalPosition(tr, i, 2, 3, 7) end end
      function property_set(n) for i = 1, n do tr.localPosition = Vector3.New(i, 2, 3) end end
      function facade_get(n)
        local s = 0
        for i = 1, n do local x, y, z = U.GetPosition(tr, 0, 0, 0) s = s + x + y + z end
        return s
      end
      function property_get(n)
        local s = 0
        for i = 1, n do local p = tr.position s = s + p.x + p.y + p.z end
        return s
      end
    )");
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_SetLocalPosition_LuaUtils(benchmark::State& st) { RunLuaLoop(st, TheWorld().lua, "facade_set"); }
void BM_SetLocalPosition_Property(benchmark::State& st) { RunLuaLoop(st, TheWorld().lua, "property_set"); }
void BM_GetPosition_LuaUtils(benchmark::State& st) { RunLuaLoop(st, TheWorld().lua, "facade_get"); }
void BM_GetPosition_Property(benchmark::State& st) { RunLuaLoop(st, TheWorld().lua, "property_get"); }

BENCHMARK(BM_SetLocalPosition_LuaUtils);
BENCHMARK(BM_SetLocalPosition_Property);
BENCHMARK(BM_GetPosition_LuaUtils);
BENCHMARK(BM_GetPosition_Property);

}  // namespace

BENCHMARK_MAIN();
