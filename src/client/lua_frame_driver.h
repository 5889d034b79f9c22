// Runs the Lua update, late-update and fixed-update ticks through the binding layer's Lua side
// (which fires UpdateBeat, LateUpdateBeat and FixedUpdateBeat). Ticks only when the Lua host
// asks; main thread only.
#pragma once

#include "core/singleton.h"
#include "lua/lua_ref.h"
#include "lua/lua_state.h"

class LuaFrameDriver : public Singleton<LuaFrameDriver> {
 public:
  // Set by the host before Start; cleared by Destroy.
  lua::LuaState* luaState = nullptr;
  // The Lua beat tables, taken by Start.
  lua::LuaRef UpdateEvent;
  lua::LuaRef LateUpdateEvent;
  lua::LuaRef FixedUpdateEvent;

  // Takes the three beat tables; a missing one raises "Lua table {name} not exists".
  void Start();
  // Each raises the Lua error of a failing tick as LuaException.
  void Tick();
  void LateTick();
  void FixedTick();
  void Destroy();

 private:
  friend class Singleton<LuaFrameDriver>;
  LuaFrameDriver() = default;

  lua::LuaRef TakeBeat(const char* name);
  // Calls the Lua side's entry (pushed above the handler, with its arguments above it).
  void RunEntry(int handler, int nargs);
  [[noreturn]] void RaiseError();

  lua::LuaFunction updateEntry_;
  lua::LuaFunction lateUpdateEntry_;
  lua::LuaFunction fixedUpdateEntry_;
};
