#include "lua/lua_state.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lua/class_builder.h"
#include "lua/int64.h"
#include "lua/value_types.h"

namespace lua {

namespace {

char kStateKey;  // registry[&kStateKey] = the owning LuaState

int Traceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  if (!msg) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      msg = lua_tostring(L, -1);
    } else {
      lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
      msg = lua_tostring(L, -1);
    }
  }
  luaL_traceback(L, L, msg, 1);
  return 1;
}

std::string ReadWhole(const std::filesystem::path& p, bool* ok) {
  std::ifstream in(p, std::ios::binary);
  *ok = static_cast<bool>(in);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ModuleToPath(std::string name) {
  for (char& c : name)
    if (c == '.') c = '/';
  return name;
}

// Reads name through the file hook and loads it. Returns 1 with the chunk pushed, 0 with a
// "no file" line pushed when the hook has no such file, or -1 with an error message pushed.
// All C++ objects are gone when it returns, so the callers may raise Lua errors.
int LoadThroughHook(lua_State* L, const char* name, bool module) {
  try {
    LuaState* s = LuaState::From(L);
    std::string path = module ? ModuleToPath(name) : std::string(name);
    std::optional<std::string> code = s->ReadFile(path);
    if (!code) {
      std::string line = "\n\tno file '" + path + "' in the Lua files";
      lua_pushlstring(L, line.data(), line.size());
      return 0;
    }
    std::string chunk = s->ChunkName(module ? path + ".lua" : path);
    if (luaL_loadbuffer(L, code->data(), code->size(), chunk.c_str()) != 0) {
      if (module) {
        std::string msg = std::string("error loading module '") + name + "' from file '" + path + "':\n\t" +
                          lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_pushlstring(L, msg.data(), msg.size());
      }
      return -1;
    }
    return 1;
  } catch (const std::exception& e) {
    lua_pushfstring(L, "cannot read %s: %s", name, e.what());
    return -1;
  }
}

// package.loaders entry: reads the module through the file hook.
int HookLoader(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  if (LoadThroughHook(L, name, true) < 0) return lua_error(L);
  return 1;
}

// Lua's dofile, reading through the file hook.
int HookDofile(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  int rc = LoadThroughHook(L, name, false);
  if (rc == 0) return luaL_error(L, "cannot open %s", name);
  if (rc < 0) return lua_error(L);
  lua_replace(L, 1);
  lua_settop(L, 1);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L);
}

}  // namespace

std::shared_ptr<StateLife> LifeOf(lua_State* L) {
  LuaState* s = LuaState::From(L);
  if (!s) throw std::logic_error("this lua_State does not belong to a LuaState");
  return s->Life();
}

LuaState::LuaState() {
  L_ = luaL_newstate();
  if (!L_) throw std::runtime_error("cannot create a Lua state");
  life_ = std::make_shared<StateLife>();
  life_->L = L_;
  life_->owner = this;
  lua_pushlightuserdata(L_, &kStateKey);
  lua_pushlightuserdata(L_, this);
  lua_rawset(L_, LUA_REGISTRYINDEX);

  luaL_openlibs(L_);
#if UINTPTR_MAX > 0xffffffffu
  // The interpreter only, as on 64-bit phones.
  luaJIT_setmode(L_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
#endif

  lua_pushcfunction(L_, Traceback);
  tracebackRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  life_->tracebackRef = tracebackRef_;

  // The object table: one box per live object, so the same object is the same Lua value.
  lua_newtable(L_);
  lua_newtable(L_);
  lua_pushstring(L_, "v");
  lua_setfield(L_, -2, "__mode");
  lua_setmetatable(L_, -2);
  identityRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);

  OpenInt64(L_);
  OpenValueTypes(L_);
  InstallLoader();
  InstallHostlib();
  lua_settop(L_, 0);
}

LuaState::~LuaState() { Dispose(); }

void LuaState::Dispose() {
  if (!L_) return;
  lua_State* L = L_;
  // References see the state as closed from here on; nothing may call into it during the close.
  life_->L = nullptr;
  L_ = nullptr;
  lua_close(L);
  if (disposeHook_) {
    auto d = std::move(disposeHook_);
    disposeHook_ = nullptr;
    d();
  }
  read_ = nullptr;
  ReleasePendingObjects();
  slots_.clear();
  callables_.clear();
  accessors_.clear();
}

LuaState* LuaState::From(lua_State* L) {
  lua_pushlightuserdata(L, &kStateKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* s = static_cast<LuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return s;
}

int LuaState::PushErrorHandler() {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, tracebackRef_);
  return lua_gettop(L_);
}

LuaException LuaState::PopError() {
  size_t n = 0;
  const char* s = lua_tolstring(L_, -1, &n);
  std::string msg = s ? std::string(s, n) : std::string("(error object is a ") + luaL_typename(L_, -1) + " value)";
  lua_pop(L_, 2);
  return LuaException(msg, TakeExceptionFor(msg));
}

std::exception_ptr LuaState::TakeExceptionFor(std::string_view errorText) {
  std::exception_ptr e = std::exchange(lastException_, nullptr);
  std::string raised = std::exchange(lastErrorText_, {});
  if (!raised.empty() && errorText.find(raised) == std::string_view::npos) return nullptr;
  return e;
}

void LuaState::PCall(int handler, int nargs, int nresults) {
  if (lua_pcall(L_, nargs, nresults, handler) != 0) detail::ThrowCallError(*life_, handler);
}

namespace detail {
int PushErrorHandler(lua_State* L) { return LuaState::From(L)->PushErrorHandler(); }
void PCall(lua_State* L, int handler, int nargs, int nresults) { LuaState::From(L)->PCall(handler, nargs, nresults); }
void ThrowCallError(const StateLife& life, int handler) {
  lua_State* L = life.L;
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  std::string msg = s ? std::string(s, n) : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
  lua_settop(L, handler - 1);
  throw LuaException(msg, life.owner->TakeExceptionFor(msg));
}
}  // namespace detail

void LuaState::DoString(std::string_view code, const std::string& chunkName) {
  if (!L_) throw LuaException("the Lua state is closed");
  int handler = PushErrorHandler();
  if (luaL_loadbuffer(L_, code.data(), code.size(), chunkName.c_str()) != 0) {
    std::string msg = lua_tostring(L_, -1);
    lua_settop(L_, handler - 1);
    throw LuaException(msg);
  }
  PCall(handler, 0, 0);
  lua_settop(L_, handler - 1);
}

namespace {
// Calls Lua's global fn (dofile, require) on name under the traceback handler; no results kept.
void CallOnName(LuaState& s, const char* fn, const std::string& name) {
  lua_State* L = s.L();
  if (!L) throw LuaException("the Lua state is closed");
  int handler = s.PushErrorHandler();
  lua_getglobal(L, fn);
  lua_pushstring(L, name.c_str());
  s.PCall(handler, 1, 0);
  lua_settop(L, handler - 1);
}
}  // namespace

void LuaState::DoFile(const std::string& name) { CallOnName(*this, "dofile", name); }

void LuaState::Require(const std::string& name) { CallOnName(*this, "require", name); }

void LuaState::StartLuaSide() { Require("binding.start"); }

void LuaState::PushPath(const std::string& path) {
  lua_pushvalue(L_, LUA_GLOBALSINDEX);
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!lua_istable(L_, -1)) {
      lua_pop(L_, 1);
      lua_pushnil(L_);
      return;
    }
    lua_pushlstring(L_, part.data(), part.size());
    lua_rawget(L_, -2);
    // A class table keeps its members behind it: follow __index while it is a table (never a
    // function, which could raise outside a protected call).
    while (lua_isnil(L_, -1) && lua_getmetatable(L_, -2)) {
      lua_getfield(L_, -1, "__index");
      lua_remove(L_, -2);
      if (!lua_istable(L_, -1)) {
        lua_pop(L_, 1);
        break;
      }
      lua_pushlstring(L_, part.data(), part.size());
      lua_rawget(L_, -2);
      lua_remove(L_, -3);  // the nil
      lua_remove(L_, -3);  // the table looked in before
    }
    lua_remove(L_, -2);
    if (dot == std::string::npos) return;
    start = dot + 1;
  }
}

LuaFunction LuaState::GetFunction(const std::string& path) {
  if (!L_) return {};
  PushPath(path);
  LuaFunction f;
  if (lua_isfunction(L_, -1)) f = LuaFunction(L_, -1);
  lua_pop(L_, 1);
  return f;
}

LuaRef LuaState::GetRef(const std::string& path) {
  if (!L_) return {};
  PushPath(path);
  LuaRef r(L_, -1);
  lua_pop(L_, 1);
  return r;
}

bool LuaState::HasGlobal(const std::string& path) {
  if (!L_) return false;
  PushPath(path);
  bool has = !lua_isnil(L_, -1);
  lua_pop(L_, 1);
  return has;
}

void LuaState::SetFileHook(ReadFn read, std::function<void()> dispose) {
  read_ = std::move(read);
  disposeHook_ = std::move(dispose);
}

std::optional<std::string> LuaState::ReadFile(const std::string& name) {
  if (read_) return read_(name);
  std::string path = FindFile(name);
  if (path.empty()) return std::nullopt;
  bool ok;
  std::string bytes = ReadWhole(path, &ok);
  if (!ok) return std::nullopt;
  return bytes;
}

void LuaState::AddSearchPath(const std::string& dir) { searchPaths_.push_back(dir); }

std::string LuaState::ChunkName(const std::string& name) const {
  if (fullPathChunkNames_) {
    std::string full = FindFile(name);
    if (!full.empty()) return "@" + full;
  }
  return "@" + name;
}

std::string LuaState::FindFile(const std::string& name) const {
  std::error_code ec;
  for (const auto& dir : searchPaths_) {
    for (const std::string& candidate : {name, name + ".lua"}) {
      std::filesystem::path p = std::filesystem::path(dir) / candidate;
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
  }
  return {};
}

void LuaState::ReleasePendingObjects() {
  // Destructors may let go of more objects; take the list first.
  while (!pending_.empty()) {
    std::vector<std::shared_ptr<void>> batch;
    batch.swap(pending_);
    batch.clear();
  }
}

size_t LuaState::LiveObjectCount() {
  if (!L_) return 0;
  size_t n = 0;
  lua_rawgeti(L_, LUA_REGISTRYINDEX, identityRef_);
  lua_pushnil(L_);
  while (lua_next(L_, -2)) {
    ++n;
    lua_pop(L_, 1);
  }
  lua_pop(L_, 1);
  return n;
}

void LuaState::PushModule(std::string_view ns) {
  lua_pushvalue(L_, LUA_GLOBALSINDEX);
  size_t start = 0;
  while (start < ns.size()) {
    size_t dot = ns.find('.', start);
    std::string part(ns.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    lua_getfield(L_, -1, part.c_str());
    if (!lua_istable(L_, -1)) {
      lua_pop(L_, 1);
      lua_newtable(L_);
      lua_pushvalue(L_, -1);
      lua_setfield(L_, -3, part.c_str());
    }
    lua_remove(L_, -2);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
}

ClassSlot* LuaState::FindSlot(const ClassInfo* cls) {
  auto it = slots_.find(cls);
  return it == slots_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// Class tables and their metamethods.
namespace {

// The accessor on top of the stack (a light userdata), or nullptr; drops `drop` values either way.
Accessor* TakeAccessor(lua_State* L, int drop) {
  Accessor* a = lua_islightuserdata(L, -1) ? static_cast<Accessor*>(lua_touserdata(L, -1)) : nullptr;
  lua_pop(L, drop);
  return a;
}

// Every property read and write runs through here, so a failure names the property.
int RunAccessor(lua_State* L, Accessor* a, bool set) {
  return Guarded(L, a->name, [L, a, set] { return set ? a->Set(L) : a->Get(L); });
}

int CannotSet(lua_State* L, const ClassSlot* slot) {
  const char* key = lua_tostring(L, 2);
  return luaL_error(L, "field or property %s of %s cannot be set", key ? key : "?", slot->info->name.c_str());
}

// Instance __index: upvalues (members, getters, class table). One look in the members table
// serves the class's own methods and properties; inherited ones go through the chains.
int InstanceIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  // Members are functions or light userdata (accessors); the accessor's result goes above it.
  // One API call tells an accessor (a property read, the costly path) from a method.
  if (auto* a = static_cast<Accessor*>(lua_touserdata(L, -1))) return RunAccessor(L, a, false);
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(2));
  if (Accessor* a = TakeAccessor(L, 1)) return RunAccessor(L, a, false);
  // Inherited methods and class fields, through the class table's own lookup.
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(3));
  return 1;
}

// Instance __newindex: upvalues (setters, slot).
int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_gettable(L, lua_upvalueindex(1));
  if (Accessor* a = TakeAccessor(L, 1)) return RunAccessor(L, a, true);
  return CannotSet(L, static_cast<ClassSlot*>(lua_touserdata(L, lua_upvalueindex(2))));
}

// Pushes what the registry table ref holds under the key at 2.
void PushEntry(lua_State* L, int ref) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
}

// Class table __index (behind its registered members): upvalue (slot). Static properties, then
// the base class table.
int StaticIndex(lua_State* L) {
  auto* slot = static_cast<ClassSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
  PushEntry(L, slot->staticGetters);
  if (Accessor* a = TakeAccessor(L, 2)) return RunAccessor(L, a, false);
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
  PushEntry(L, ref);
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
    PushEntry(L, s->staticSetters);
    if (Accessor* a = TakeAccessor(L, 2)) return RunAccessor(L, a, true);
    if (HasKey(L, s->contents) || HasKey(L, s->staticGetters)) return CannotSet(L, slot);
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

int NewTableRef(lua_State* L) {
  lua_newtable(L);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Sets field `key` of the table on top to a C closure over the light userdata p.
void SetClosure(lua_State* L, const char* key, lua_CFunction f, void* p) {
  lua_pushlightuserdata(L, p);
  lua_pushcclosure(L, f, 1);
  lua_setfield(L, -2, key);
}

// The registered members, looked up behind the class table (a table __index, so a method lookup
// runs no C function); statics and the base class behind them.
int NewContentsTable(lua_State* L, ClassSlot& slot) {
  lua_newtable(L);
  lua_newtable(L);
  SetClosure(L, "__index", StaticIndex, &slot);
  lua_setmetatable(L, -2);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The class table and its metatable: writes to it go through StaticNewIndex.
int NewClassTable(lua_State* L, ClassSlot& slot) {
  lua_newtable(L);
  lua_newtable(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.contents);
  lua_setfield(L, -2, "__index");
  SetClosure(L, "__newindex", StaticNewIndex, &slot);
  lua_setmetatable(L, -2);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The instances' __index function, kept aside until the class chain has properties.
int NewIndexFunction(lua_State* L, const ClassSlot& slot) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.members);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.getters);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.classTable);
  lua_pushcclosure(L, InstanceIndex, 3);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The instances' metatable; __index starts as the class table (see RefreshIndexModes).
int NewInstanceMetatable(lua_State* L, ClassSlot& slot, LuaState* owner) {
  lua_newtable(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.classTable);
  lua_setfield(L, -2, "__index");
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot.setters);
  lua_pushlightuserdata(L, &slot);
  lua_pushcclosure(L, InstanceNewIndex, 2);
  lua_setfield(L, -2, "__newindex");
  SetClosure(L, "__gc", BoxGc, owner);
  SetClosure(L, "__tostring", BoxToString, &slot);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(slot.info));
  lua_setfield(L, -2, "__class");
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

ClassSlot& LuaState::Slot(const ClassInfo* cls) {
  if (ClassSlot* s = FindSlot(cls)) return *s;
  ClassSlot& slot = slots_[cls];
  slot.info = cls;
  for (int* ref : {&slot.members, &slot.getters, &slot.setters, &slot.staticGetters, &slot.staticSetters})
    *ref = NewTableRef(L_);
  slot.contents = NewContentsTable(L_, slot);
  slot.classTable = NewClassTable(L_, slot);
  slot.indexFunction = NewIndexFunction(L_, slot);
  slot.metatable = NewInstanceMetatable(L_, slot, this);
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

Callable* LuaState::Own(std::unique_ptr<Callable> c) {
  callables_.push_back(std::move(c));
  return callables_.back().get();
}

Accessor* LuaState::Own(std::unique_ptr<Accessor> a) {
  accessors_.push_back(std::move(a));
  return accessors_.back().get();
}

void LuaState::InstallLoader() {
  // Our loader sits right after package.preload, ahead of the path searchers (which still find
  // the system's Lua files, e.g. luasocket's).
  lua_getglobal(L_, "package");
  lua_getfield(L_, -1, "loaders");
  int n = static_cast<int>(lua_objlen(L_, -1));
  for (int i = n; i >= 2; --i) {
    lua_rawgeti(L_, -1, i);
    lua_rawseti(L_, -2, i + 1);
  }
  lua_pushcfunction(L_, HookLoader);
  lua_rawseti(L_, -2, 2);
  lua_pop(L_, 1);
  // The system's Lua module folder, for luasocket's Lua half.
  lua_getfield(L_, -1, "path");
  std::string path = lua_tostring(L_, -1);
  lua_pop(L_, 1);
  if (path.find("/usr/share/lua/5.1/?.lua") == std::string::npos) path += ";/usr/share/lua/5.1/?.lua";
  lua_pushstring(L_, path.c_str());
  lua_setfield(L_, -2, "path");
  lua_pop(L_, 1);
  lua_pushcfunction(L_, HookDofile);
  lua_setglobal(L_, "dofile");
}

#ifndef NDEBUG
void StackGuard::Check(int nresults) const {
  int top = lua_gettop(L_);
  if (top != top_ + nresults) {
    throw std::logic_error("Lua stack unbalanced: " + std::to_string(top - top_) + " values left for " +
                           std::to_string(nresults) + " results");
  }
}
#endif

}  // namespace lua

namespace lua {

namespace {

int HostIsNull(lua_State* L) {
  bool null = IsNullValue(L, 1);
  if (!null)
    if (Box* b = ToBox(L, 1)) null = BoxIsNull(b);
  lua_pushboolean(L, null);
  return 1;
}

// The type object of a value: the class table of a bound object (a class table is its own).
int HostTypeof(lua_State* L) {
  if (Box* b = ToBox(L, 1)) {
    if (ClassSlot* slot = LuaState::From(L)->FindSlot(b->cls)) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, slot->classTable);
      return 1;
    }
  }
  if (lua_type(L, 1) == LUA_TSTRING) {
    LuaState::From(L)->PushPath(lua_tostring(L, 1));
    return 1;
  }
  if (lua_istable(L, 1)) {
    lua_pushvalue(L, 1);
    return 1;
  }
  lua_pushnil(L);
  return 1;
}

// Bytes as a Lua string: strings as they are, arrays of byte values packed, others printed.
int HostToLString(lua_State* L) {
  if (lua_type(L, 1) == LUA_TTABLE) {
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    size_t n = lua_objlen(L, 1);
    for (size_t i = 1; i <= n; ++i) {
      lua_rawgeti(L, 1, static_cast<int>(i));
      char c = static_cast<char>(static_cast<int>(lua_tonumber(L, -1)) & 0xff);
      lua_pop(L, 1);
      luaL_addchar(&b, c);
    }
    luaL_pushresult(&b);
    return 1;
  }
  if (lua_type(L, 1) == LUA_TSTRING) {
    lua_pushvalue(L, 1);
    return 1;
  }
  lua_getglobal(L, "tostring");
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  return 1;
}

// An array: the byte values of a string, or a copy of a table's array part.
int HostToArray(lua_State* L) {
  if (lua_type(L, 1) == LUA_TSTRING) {
    size_t n;
    const char* s = lua_tolstring(L, 1, &n);
    lua_createtable(L, static_cast<int>(n), 0);
    for (size_t i = 0; i < n; ++i) {
      lua_pushnumber(L, static_cast<unsigned char>(s[i]));
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
  }
  luaL_checktype(L, 1, LUA_TTABLE);
  size_t n = lua_objlen(L, 1);
  lua_createtable(L, static_cast<int>(n), 0);
  for (size_t i = 1; i <= n; ++i) {
    lua_rawgeti(L, 1, static_cast<int>(i));
    lua_rawseti(L, -2, static_cast<int>(i));
  }
  return 1;
}

}  // namespace

void LuaState::InstallHostlib() {
  lua_newtable(L_);
  const luaL_Reg fns[] = {{"isnull", HostIsNull},
                          {"typeof", HostTypeof},
                          {"tolstring", HostToLString},
                          {"toarray", HostToArray},
                          {nullptr, nullptr}};
  luaL_register(L_, nullptr, fns);
  lua_pushlightuserdata(L_, nullptr);
  lua_setfield(L_, -2, "null");
  lua_setglobal(L_, "hostlib");
}

}  // namespace lua
