// What the class, enumeration and module builders do to the Lua state: the class registry by C++
// type, boxes and how objects are pushed, the call trampoline, overload sets and where a class's
// functions, accessors and base go. The per-state class tables themselves are LuaState's.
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

// Looks the identity up in the object table: pushes the box found there when `reusable` takes it
// (true), else leaves the object table on top for NewBox (false).
template <class Reusable>
bool PushKnownBox(lua_State* L, LuaState* s, void* identity, Reusable reusable) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, s->identityTable());
  lua_pushlightuserdata(L, identity);
  lua_rawget(L, -2);
  if (Box* b = ToBox(L, -1); b && reusable(*b)) {
    lua_remove(L, -2);
    return true;
  }
  lua_pop(L, 1);
  return false;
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
  if (PushKnownBox(L, s, identity, [](const Box& b) { return b.strong != nullptr; })) return;
  NewBox(L, slot, identity, Box{.cls = cls, .ptr = ptr, .strong = std::move(owner), .weak = {}});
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
  // A box of an earlier object at the same address is not reused.
  if (PushKnownBox(L, s, obj, [obj](const Box& b) { return b.weak.lock().get() == obj; })) return;
  NewBox(L, slot, obj, Box{.cls = cls, .ptr = obj, .strong = {}, .weak = obj->weak_from_this()});
}

// ---------------------------------------------------------------------------------------------
// Trampolines.
int CallTrampoline(lua_State* L) {
  auto* c = static_cast<Callable*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Guarded(L, c->name, [L, c] { return c->Call(L); });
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
