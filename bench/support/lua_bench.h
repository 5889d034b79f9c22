// What the Lua and UI benchmarks set up alike: a Lua loop of `kLuaLoop` calls run once per
// iteration, and a fresh engine world with a 1280 x 720 canvas to hang UI objects on.
#pragma once

#include <benchmark/benchmark.h>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "lua/lua_state.h"

namespace bench {

constexpr int kLuaLoop = 1000;

// Calls the global Lua function `fn` with kLuaLoop once per iteration (looked up once, outside
// the timing); a Lua error ends the benchmark with its message. Counts kLuaLoop items a call.
inline void RunLuaLoop(benchmark::State& st, lua::LuaState& s, const char* fn) {
  lua_State* L = s.L();
  lua_getglobal(L, fn);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : st) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushnumber(L, kLuaLoop);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      st.SkipWithError(lua_tostring(L, -1));
      lua_pop(L, 1);
      break;
    }
  }
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  st.SetItemsProcessed(st.iterations() * kLuaLoop);
}

// A fresh world with the UI types registered and a "Canvas" root at 1280 x 720.
inline engine::GameObject* FreshCanvas() {
  engine::Player::Reset();
  engine::RegisterUiTypes();
  engine::Screen::SetResolution(1280, 720);
  engine::GameObject* canvas = engine::GameObject::Create("Canvas").get();
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  return canvas;
}

}  // namespace bench
