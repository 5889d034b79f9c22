/*
 * Pins a Lua value in the registry through a slot that copies share, so the last copy to go frees
 * the entry. The slot's life record loses its L when the state closes; surviving references then
 * push nil, and calling one throws.
 */
#include "lua/lua_ref.h"

#include "lua/lua_state.h"

namespace lua {

LuaRef::LuaRef(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return;
  auto slot = std::make_shared<Slot>();
  slot->life = LifeOf(L);
  slot->id = lua_topointer(L, idx);
  lua_pushvalue(L, idx);
  // luaL_ref pops the pushed copy, leaving the stack as it was.
  slot->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  ref_ = std::move(slot);
}

LuaRef::Slot::~Slot() {
  // Once the state is closed its registry is gone with it.
  if (life && life->L && ref != LUA_NOREF) luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
}

void LuaRef::Push(lua_State* L) const {
  if (IsValid()) lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->ref);
  else lua_pushnil(L);
}

int LuaRef::Type() const {
  if (!IsValid()) return LUA_TNIL;
  lua_State* L = ref_->life->L;
  Push(L);
  int t = lua_type(L, -1);
  lua_pop(L, 1);
  return t;
}

bool LuaRef::operator==(const LuaRef& o) const {
  if (ref_ == o.ref_) return true;
  // An empty reference equals one whose state has closed, but not a live one.
  if (!IsValid() || !o.IsValid()) return !IsValid() && !o.IsValid();
  if (ref_->life != o.ref_->life) return false;
  lua_State* L = ref_->life->L;
  Push(L);
  o.Push(L);
  // Raw comparison runs no __eq metamethod, which could raise outside a protected call.
  bool eq = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return eq;
}

LuaFunction::LuaFunction(lua_State* L, int idx) : LuaRef() {
  if (lua_isnoneornil(L, idx)) return;
  if (!lua_isfunction(L, idx)) ThrowArgError(L, idx, "function");
  static_cast<LuaRef&>(*this) = LuaRef(L, idx);
}

lua_State* LuaFunction::RequireState() const {
  // Tested before life, which an empty reference lacks.
  if (!ref_) throw LuaException("call of an empty Lua function reference");
  if (!ref_->life->L) throw LuaException("call into a closed Lua state");
  return ref_->life->L;
}

}  // namespace lua
