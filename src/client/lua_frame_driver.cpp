#include "client/lua_frame_driver.h"

#include "engine/time.h"

lua::LuaRef LuaFrameDriver::TakeBeat(const char* name) {
  lua_State* L = luaState->L();
  lua_getglobal(L, name);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw lua::LuaException(std::string("Lua table ") + name + " not exists");
  }
  lua::LuaRef ref(L, -1);
  lua_pop(L, 1);
  return ref;
}

void LuaFrameDriver::Start() {
  if (!luaState || !luaState->IsAlive()) throw lua::LuaException("LuaFrameDriver started without a Lua state");
  UpdateEvent = TakeBeat("UpdateBeat");
  LateUpdateEvent = TakeBeat("LateUpdateBeat");
  FixedUpdateEvent = TakeBeat("FixedUpdateBeat");
  updateEntry_ = luaState->GetFunction("Update");
  lateUpdateEntry_ = luaState->GetFunction("LateUpdate");
  fixedUpdateEntry_ = luaState->GetFunction("FixedUpdate");
}

void LuaFrameDriver::RaiseError() {
  // The error text is on top, the traceback handler under it.
  throw luaState->PopError();
}

void LuaFrameDriver::RunEntry(int handler, int nargs) {
  lua_State* L = luaState->L();
  if (lua_pcall(L, nargs, 0, handler) != 0) RaiseError();
  lua_pop(L, 1);
}

void LuaFrameDriver::Tick() {
  if (!luaState || !luaState->IsAlive()) return;
  lua_State* L = luaState->L();
  // Objects Lua collected go at every tick, also one whose listeners raise.
  struct ReleaseCollected {
    lua::LuaState* s;
    ~ReleaseCollected() { s->ReleasePendingObjects(); }
  } release{luaState};
  int handler = luaState->PushErrorHandler();
  updateEntry_.Push(L);
  lua_pushnumber(L, engine::Time::deltaTime());
  lua_pushnumber(L, engine::Time::unscaledDeltaTime());
  RunEntry(handler, 2);
}

void LuaFrameDriver::LateTick() {
  if (!luaState || !luaState->IsAlive()) return;
  lua_State* L = luaState->L();
  int handler = luaState->PushErrorHandler();
  lateUpdateEntry_.Push(L);
  RunEntry(handler, 0);
  lua_gc(L, LUA_GCSTEP, 0);
}

void LuaFrameDriver::FixedTick() {
  if (!luaState || !luaState->IsAlive()) return;
  lua_State* L = luaState->L();
  int handler = luaState->PushErrorHandler();
  fixedUpdateEntry_.Push(L);
  lua_pushnumber(L, engine::Time::fixedDeltaTime());
  RunEntry(handler, 1);
}

void LuaFrameDriver::Destroy() {
  if (!luaState) return;
  UpdateEvent.Release();
  LateUpdateEvent.Release();
  FixedUpdateEvent.Release();
  updateEntry_.Release();
  lateUpdateEntry_.Release();
  fixedUpdateEntry_.Release();
  luaState = nullptr;
}
