#include "lua/class_builder.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace lua {

// ---------------------------------------------------------------------------------------------
// Class table by C++ type.
namespace {
std::unordered_map<std::type_index, ClassInfo*>& ClassMap() {
  static std::unordered_map<std::type_index, ClassInfo*> m;
  return m;
}
std::mutex& ClassMapLock() {
  static std::mutex m;
  return m;
}
}  // namespace

const ClassInfo* FindClassByType(std::type_index type) {
  std::lock_guard<std::mutex> lock(ClassMapLock());
  auto it = ClassMap().find(type);
  return it == ClassMap().end() ? nullptr : it->second;
}

void AddClassType(ClassInfo* info) {
  std::lock_guard<std::mutex> lock(ClassMapLock());
  ClassMap().emplace(info->type, info);
}

// ---------------------------------------------------------------------------------------------
// Boxes.
void* BoxCastChain(const Box* box, const ClassInfo* target) {
  if (box->cls && box->cls->engineObject) {
    auto obj = box->weak.lock();
    if (!obj || obj->IsDestroyed()) return nullptr;
    return target->fromObject ? target->fromObject(obj.get()) : nullptr;
  }
  if (!box->strong) return nullptr;
  const ClassInfo* cls = box->cls;
  void* ptr = box->ptr;
  while (cls) {
    if (cls == target) return ptr;
    if (!cls->upcast) break;
    ptr = cls->upcast(ptr);
    cls = cls->base;
  }
  return nullptr;
}

bool BoxIsNull(const Box* box) {
  if (box->cls && box->cls->engineObject) {
    auto obj = box->weak.lock();
    return !obj || obj->IsDestroyed();
  }
  return !box->strong;
}

const ClassInfo* ClassOfTypeObject(lua_State* L, int idx) {
  if (!lua_istable(L, idx)) return nullptr;
  lua_pushstring(L, "__class");
  lua_rawget(L, idx > 0 || idx <= LUA_REGISTRYINDEX ? idx : idx - 1);
  auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return info;
}

bool IsExactType(const Box* box, const ClassInfo* cls) {
  if (!box || !cls || BoxIsNull(box)) return false;
  if (box->cls->engineObject) {
    auto obj = box->weak.lock();
    return std::type_index(typeid(*obj)) == cls->type;
  }
  return box->cls == cls;
}

std::string TypeNameAt(lua_State* L, int idx) {
  if (Box* b = ToBox(L, idx)) return b->cls ? b->cls->name : "object";
  if (lua_type(L, idx) == LUA_TLIGHTUSERDATA && !lua_touserdata(L, idx)) return "null";
  return luaL_typename(L, idx);
}

void ThrowArgError(lua_State* L, int idx, std::string_view expected) {
  std::string got = lua_type(L, idx) == LUA_TNONE ? "no value" : TypeNameAt(L, idx);
  throw ArgError("bad argument #" + std::to_string(idx) + " (" + std::string(expected) + " expected, got " + got + ")");
}

void ThrowRangeError(lua_State* L, int idx, std::string_view type) {
  std::string got;
  if (lua_type(L, idx) == LUA_TNUMBER) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.14g", lua_tonumber(L, idx));
    got = buf;
  } else {
    got = TypeNameAt(L, idx);
  }
  throw ArgError("bad argument #" + std::to_string(idx) + " (" + std::string(type) + " expected, got " + got + ")");
}

namespace {

// The registered class to push an object as: cls itself or its nearest registered base.
ClassSlot* SlotFor(LuaState* s, const ClassInfo*& cls, void*& ptr) {
  while (cls) {
    if (ClassSlot* slot = s->FindSlot(cls)) return slot;
    if (!cls->base) break;
    if (cls->upcast) ptr = cls->upcast(ptr);
    cls = cls->base;
  }
  return nullptr;
}

// Looks the identity up in the object table; leaves the table at -1 and the found value above
// it when the box is reusable (returns it), else only the table.
Box* FindBox(lua_State* L, LuaState* s, void* identity) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, s->identityTable());
  lua_pushlightuserdata(L, identity);
  lua_rawget(L, -2);
  if (Box* b = ToBox(L, -1)) return b;
  lua_pop(L, 1);
  return nullptr;
}

void NewBox(lua_State* L, ClassSlot* slot, void* identity, Box&& init) {
  // Object table at -1.
  void* mem = lua_newuserdata(L, sizeof(Box));
  new (mem) Box(std::move(init));
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot->metatable);
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, identity);
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

}  // namespace

void PushProgramObject(lua_State* L, std::shared_ptr<void> owner, void* ptr, const ClassInfo* cls, void* identity) {
  LuaState* s = LuaState::From(L);
  ClassSlot* slot = SlotFor(s, cls, ptr);
  if (!slot) throw std::logic_error("class " + std::string(cls ? cls->name : "?") + " is not registered with Lua");
  if (Box* b = FindBox(L, s, identity)) {
    if (b->strong) {
      lua_remove(L, -2);
      return;
    }
    lua_pop(L, 1);
  }
  Box box;
  box.cls = cls;
  box.ptr = ptr;
  box.strong = std::move(owner);
  NewBox(L, slot, identity, std::move(box));
}

void PushEngineObject(lua_State* L, engine::Object* obj, const ClassInfo* staticCls) {
  if (!obj || obj->IsDestroyed()) {
    lua_pushnil(L);
    return;
  }
  LuaState* s = LuaState::From(L);
  const ClassInfo* cls = FindClassByType(typeid(*obj));
  void* unused = obj;
  ClassSlot* slot = cls ? SlotFor(s, cls, unused) : nullptr;
  if (!slot) {
    cls = staticCls;
    slot = SlotFor(s, cls, unused);
  }
  if (!slot) throw std::logic_error("class " + std::string(staticCls->name) + " is not registered with Lua");
  if (Box* b = FindBox(L, s, obj)) {
    // A box of an earlier object at the same address is not reused.
    if (b->weak.lock().get() == obj) {
      lua_remove(L, -2);
      return;
    }
    lua_pop(L, 1);
  }
  Box box;
  box.cls = cls;
  box.ptr = obj;
  box.weak = obj->weak_from_this();
  NewBox(L, slot, obj, std::move(box));
}

// ---------------------------------------------------------------------------------------------
// Trampolines.
namespace {
int RunCallable(lua_State* L, Callable* c) {
  auto body = [L, c] { return c->Call(L); };
  return detail::RunGuarded(L, c->name, body);
}
}  // namespace

int CallTrampoline(lua_State* L) {
  auto* c = static_cast<Callable*>(lua_touserdata(L, lua_upvalueindex(1)));
  int n = RunCallable(L, c);
  if (n < 0) return lua_error(L);
  return n;
}

void PushCallable(lua_State* L, Callable* c) {
  lua_pushlightuserdata(L, c);
  lua_pushcclosure(L, CallTrampoline, 1);
}

namespace detail {

int PushCaught(lua_State* L, const std::string& name, std::exception_ptr e) {
  std::string what;
  try {
    std::rethrow_exception(e);
  } catch (const LuaException& ex) {
    // A Lua error from a nested protected call: passed on as it is.
    what = ex.what();
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
    what = "unknown C++ exception";
  }
  luaL_where(L, 1);
  std::string msg = lua_tostring(L, -1);
  lua_pop(L, 1);
  msg += name + ": " + what;
  if (LuaState* s = LuaState::From(L)) s->RecordException(e, msg);
  lua_pushlstring(L, msg.data(), msg.size());
  return -1;
}

}  // namespace detail

int OverloadSet::Call(lua_State* L) {
  for (Callable* c : items)
    if (c->Match(L)) return c->Call(L);
  std::string args;
  for (int i = 1; i <= lua_gettop(L); ++i) args += (i > 1 ? ", " : "") + TypeNameAt(L, i);
  throw ArgError("no overload of " + name + " takes (" + args + ")");
}

// ---------------------------------------------------------------------------------------------
// Class tables and their metamethods.
namespace {

// Instance __index: upvalues (members, getters, slot, class table). One look in the members table
// serves the class's own methods and properties; inherited ones go through the chains.
int InstanceIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  // Members are functions or light userdata (accessors); the accessor's result goes above it.
  // One API call tells an accessor (a property read, the costly path) from a method.
  if (auto* a = static_cast<Accessor*>(lua_touserdata(L, -1))) return Guarded(L, a->name, [L, a] { return a->Get(L); });
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(2));
  if (lua_islightuserdata(L, -1)) {
    auto* a = static_cast<Accessor*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return Guarded(L, a->name, [L, a] { return a->Get(L); });
  }
  lua_pop(L, 1);
  // Inherited methods and class fields, through the class table's own lookup.
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(4));
  return 1;
}

// Instance __newindex: upvalues (setters, slot).
int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(1));
  if (lua_islightuserdata(L, -1)) {
    auto* a = static_cast<Accessor*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return Guarded(L, a->name, [L, a] { return a->Set(L); });
  }
  lua_pop(L, 1);
  auto* slot = static_cast<ClassSlot*>(lua_touserdata(L, lua_upvalueindex(2)));
  const char* key = lua_tostring(L, 2);
  return luaL_error(L, "field or property %s of %s cannot be set", key ? key : "?", slot->info->name.c_str());
}

// Class table __index (behind its registered members): upvalue (slot). Static properties, then
// the base class table.
int StaticIndex(lua_State* L) {
  auto* slot = static_cast<ClassSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot->staticGetters);
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  if (lua_islightuserdata(L, -1)) {
    auto* a = static_cast<Accessor*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return Guarded(L, a->name, [L, a] { return a->Get(L); });
  }
  lua_pop(L, 2);
  if (slot->baseClassTable == LUA_NOREF) {
    lua_pushnil(L);
    return 1;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot->baseClassTable);
  lua_pushvalue(L, 2);
  lua_gettable(L, -2);
  lua_remove(L, -2);
  return 1;
}

// Whether the registry table ref holds key (at 2).
bool HasKey(lua_State* L, int ref) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  bool has = !lua_isnil(L, -1);
  lua_pop(L, 2);
  return has;
}

// Class table __newindex: upvalue (slot). Static setters run; registered members (methods,
// constants, read-only statics, here or in a base) cannot be set, as on instances; other keys are
// the script's own and are stored in the table.
int StaticNewIndex(lua_State* L) {
  auto* slot = static_cast<ClassSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
  for (const ClassSlot* s = slot; s;) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, s->staticSetters);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (lua_islightuserdata(L, -1)) {
      auto* a = static_cast<Accessor*>(lua_touserdata(L, -1));
      lua_pop(L, 2);
      return Guarded(L, a->name, [L, a] { return a->Set(L); });
    }
    lua_pop(L, 2);
    if (HasKey(L, s->contents) || HasKey(L, s->staticGetters)) {
      const char* key = lua_tostring(L, 2);
      return luaL_error(L, "field or property %s of %s cannot be set", key ? key : "?", slot->info->name.c_str());
    }
    const ClassInfo* base = s->info->base;
    s = base ? LuaState::From(L)->FindSlot(base) : nullptr;
  }
  lua_rawset(L, 1);
  return 0;
}

// __gc: upvalue (state). Hands the owner to the state, which releases it at the next tick.
int BoxGc(lua_State* L) {
  Box* b = ToBox(L, 1);
  if (!b) return 0;
  auto* s = static_cast<LuaState*>(lua_touserdata(L, lua_upvalueindex(1)));
  std::shared_ptr<void> owner = std::move(b->strong);
  b->weak.reset();
  b->magic = 0;
  if (owner) {
    try {
      s->DeferRelease(std::move(owner));
    } catch (...) {
      // No memory for the list: release it here instead.
    }
  }
  return 0;
}

int BoxToString(lua_State* L) {
  auto* slot = static_cast<ClassSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
  Box* b = ToBox(L, 1);
  if (!b || BoxIsNull(b)) {
    lua_pushfstring(L, "%s: null", slot->info->name.c_str());
  } else if (b->cls->engineObject) {
    auto obj = b->weak.lock();
    lua_pushfstring(L, "%s (%s)", obj->GetName().c_str(), b->cls->name.c_str());
  } else {
    lua_pushfstring(L, "%s: %p", b->cls->name.c_str(), b->ptr);
  }
  return 1;
}

int NewRef(lua_State* L) { return luaL_ref(L, LUA_REGISTRYINDEX); }

}  // namespace

ClassSlot& LuaState::Slot(const ClassInfo* cls) {
  if (ClassSlot* s = FindSlot(cls)) return *s;
  ClassSlot& slot = slots_[cls];
  slot.info = cls;
  lua_State* L = L_;
  lua_newtable(L);
  slot.members = NewRef(L);
  lua_newtable(L);
  slot.getters = NewRef(L);
  lua_newtable(L);
  slot.setters = NewRef(L);
  lua_newtable(L);
  slot.staticGetters = NewRef(L);
  lua_newtable(L);
  slot.staticSetters = NewRef(L);

  // The registered members, looked up behind the class table (a table __index, so a method
  // lookup runs no C function); statics and the base class behind them.
  lua_newtable(L);
  lua_newtable(L);
  lua_pushlightuserdata(L, &slot);
  lua_pushcclosure(L, StaticIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  slot.contents = NewRef(L);

  // The class table and its metatable: writes to it go through StaticNewIndex.
  lua_newtable(L);
  lua_newtable(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.contents);
  lua_setfield(L, -2, "__index");
  lua_pushlightuserdata(L, &slot);
  lua_pushcclosure(L, StaticNewIndex, 1);
  lua_setfield(L, -2, "__newindex");
  lua_setmetatable(L, -2);
  slot.classTable = NewRef(L);

  // The instances' metatable.
  lua_newtable(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.members);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.getters);
  lua_pushlightuserdata(L, &slot);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.classTable);
  lua_pushcclosure(L, InstanceIndex, 4);
  slot.indexFunction = NewRef(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.classTable);
  lua_setfield(L, -2, "__index");
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.setters);
  lua_pushlightuserdata(L, &slot);
  lua_pushcclosure(L, InstanceNewIndex, 2);
  lua_setfield(L, -2, "__newindex");
  lua_pushlightuserdata(L, this);
  lua_pushcclosure(L, BoxGc, 1);
  lua_setfield(L, -2, "__gc");
  lua_pushlightuserdata(L, &slot);
  lua_pushcclosure(L, BoxToString, 1);
  lua_setfield(L, -2, "__tostring");
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
  lua_setfield(L, -2, "__class");
  slot.metatable = NewRef(L);
  return slot;
}

void LuaState::RefreshIndexModes() {
  for (auto& [info, slot] : slots_) {
    bool getters = false;
    for (const ClassInfo* c = info; c && !getters; c = c->base)
      if (ClassSlot* s = FindSlot(c)) getters = s->ownGetters > 0;
    lua_rawgeti(L_, LUA_REGISTRYINDEX, slot.metatable);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, getters ? slot.indexFunction : slot.classTable);
    lua_setfield(L_, -2, "__index");
    lua_pop(L_, 1);
  }
}

namespace detail {

void AddFunction(LuaState& s, std::unordered_map<std::string, Callable*>& functions, const std::string& key,
                 std::unique_ptr<Callable> c) {
  lua_State* L = s.L();
  std::string name = c->name;
  Callable* added = s.Own(std::move(c));
  Callable* target = added;
  auto it = functions.find(key);
  if (it != functions.end()) {
    auto* set = dynamic_cast<OverloadSet*>(it->second);
    if (!set) {
      auto fresh = std::make_unique<OverloadSet>();
      fresh->name = name;
      fresh->items.push_back(it->second);
      set = static_cast<OverloadSet*>(s.Own(std::move(fresh)));
    }
    set->items.push_back(added);
    target = set;
  }
  functions[key] = target;
  lua_pushstring(L, key.c_str());
  PushCallable(L, target);
  lua_rawset(L, -3);
}

void PlaceClass(LuaState& s, ClassSlot& slot, const std::string& name, const std::string& ns) {
  lua_State* L = s.L();
  s.PushModule(ns);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.classTable);
  lua_pushstring(L, name.c_str());
  lua_setfield(L, -2, "__name");
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(slot.info));
  lua_setfield(L, -2, "__class");
  lua_setfield(L, -2, name.c_str());
  lua_pop(L, 1);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.metatable);
  lua_pushstring(L, name.c_str());
  lua_setfield(L, -2, "__name");
  lua_pop(L, 1);
  slot.placed = true;
}

void SetBase(LuaState& s, ClassSlot& slot, ClassSlot& base) {
  lua_State* L = s.L();
  for (auto [mine, theirs] : {std::pair{slot.getters, base.getters}, std::pair{slot.setters, base.setters}}) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, mine);
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, theirs);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
  }
  if (slot.baseClassTable != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, slot.baseClassTable);
  lua_rawgeti(L, LUA_REGISTRYINDEX, base.classTable);
  slot.baseClassTable = luaL_ref(L, LUA_REGISTRYINDEX);
  s.RefreshIndexModes();
}

void AddAccessor(LuaState& s, int tableRef, const std::string& key, Accessor* raw) {
  lua_State* L = s.L();
  lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
  lua_pushlightuserdata(L, raw);
  lua_setfield(L, -2, key.c_str());
  lua_pop(L, 1);
}

void CountGetter(LuaState& s, ClassSlot& slot) {
  ++slot.ownGetters;
  s.RefreshIndexModes();
}

}  // namespace detail

ModuleBuilder::ModuleBuilder(LuaState& s, const std::string& ns) : s_(s), ns_(ns) {
  s_.PushModule(ns);
  ref_ = luaL_ref(s_.L(), LUA_REGISTRYINDEX);
}

ModuleBuilder::~ModuleBuilder() {
  if (s_.IsAlive()) luaL_unref(s_.L(), LUA_REGISTRYINDEX, ref_);
}

ModuleBuilder& ModuleBuilder::Add(const std::string& name, std::unique_ptr<Callable> c) {
  c->name = (ns_.empty() ? "" : ns_ + ".") + name;
  lua_rawgeti(s_.L(), LUA_REGISTRYINDEX, ref_);
  detail::AddFunction(s_, functions_, name, std::move(c));
  lua_pop(s_.L(), 1);
  return *this;
}

}  // namespace lua
