// The Lua state of the binding layer: LuaJIT with the standard libraries (JIT off on 64-bit),
// `hostlib`, the value types, exact 64-bit integers, the object table, and a package loader and
// `dofile` that read through a replaceable file hook. Main thread only.
#pragma once

#include <lua.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lua/lua_ref.h"
#include "lua/stack.h"

namespace lua {

struct Callable;
struct Accessor;

// Per-state tables of one class (registry references).
struct ClassSlot {
  const ClassInfo* info = nullptr;
  int classTable = LUA_NOREF;     // what Lua sees by the class name; holds what scripts add to it
  int contents = LUA_NOREF;       // its registered members (methods, New, constants), read-only
  int metatable = LUA_NOREF;      // instances' metatable
  int members = LUA_NOREF;        // what instances find in one look: methods and getters (Accessor*)
  int getters = LUA_NOREF;        // key -> light userdata Accessor*, chained to the base's
  int setters = LUA_NOREF;
  int staticGetters = LUA_NOREF;
  int staticSetters = LUA_NOREF;
  int baseClassTable = LUA_NOREF; // where the class table looks for what it does not hold
  int indexFunction = LUA_NOREF;  // the instances' __index function (used once there are getters)
  int ownGetters = 0;
  std::unordered_map<std::string, Callable*> functions;  // by key, so a second entry makes an overload set
};

class LuaState {
 public:
  // Reads a Lua file by name (the name as `dofile` got it, or a module path with dots turned
  // into slashes); nullopt when there is no such file.
  using ReadFn = std::function<std::optional<std::string>(const std::string& name)>;

  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* L() const { return L_; }
  bool IsAlive() const { return L_ != nullptr; }
  const std::shared_ptr<StateLife>& Life() const { return life_; }
  // Closes Lua, then disposes the file hook and releases the objects Lua held. Idempotent.
  void Dispose();

  // The state that owns L (every lua_State made here knows its owner).
  static LuaState* From(lua_State* L);

  // Runs code; a Lua error comes back as LuaException with the stack as it was.
  void DoString(std::string_view code, const std::string& chunkName = "=(string)");
  // Runs a file read through the hook (Lua's own `dofile` goes the same way).
  void DoFile(const std::string& name);
  // `require(name)`; the module's value is discarded.
  void Require(const std::string& name);
  // Runs the binding layer's Lua side (its start script "binding.start", read through the hook):
  // the beat tables UpdateBeat, LateUpdateBeat, FixedUpdateBeat and the entries Update,
  // LateUpdate and FixedUpdate.
  void StartLuaSide();

  // A global by dotted path ("VOVudu.Manager.X"); empty when absent or not a function.
  LuaFunction GetFunction(const std::string& path);
  LuaRef GetRef(const std::string& path);
  bool HasGlobal(const std::string& path);
  template <class T>
  void SetGlobal(const std::string& name, T&& value) {
    Push(L_, std::forward<T>(value));
    lua_setglobal(L_, name.c_str());
  }
  // Pushes the value at a dotted path (nil when any part is missing).
  void PushPath(const std::string& path);

  // The file hook. Without one, files are looked up on disk in the search folders.
  void SetFileHook(ReadFn read, std::function<void()> dispose = {});
  std::optional<std::string> ReadFile(const std::string& name);
  void AddSearchPath(const std::string& dir);
  // When on, a chunk read through the hook is named by the file's full path under the search
  // folders when it is found there (what a debugger needs), else by the name it was asked for.
  void SetFullPathChunkNames(bool on) { fullPathChunkNames_ = on; }
  // The chunk name a file read through the hook gets ("@" + name or full path).
  std::string ChunkName(const std::string& name) const;
  // The full path of name under the search folders (name, then name + ".lua"); empty when absent.
  std::string FindFile(const std::string& name) const;

  // Program objects whose userdata Lua collected wait here until the frame driver releases them,
  // so no C++ destructor runs inside a garbage-collection step.
  void ReleasePendingObjects();
  size_t PendingObjectCount() const { return pending_.size(); }
  // How many boxes the object table holds now.
  size_t LiveObjectCount();

  // The last C++ exception a binding turned into a Lua error, with the error text it raised. It is
  // handed on with the LuaException of that error and cleared when any error reaches C++, so an
  // error Lua caught itself leaves nothing behind for a later, unrelated one.
  void RecordException(std::exception_ptr e, std::string errorText = {}) {
    lastException_ = std::move(e);
    lastErrorText_ = std::move(errorText);
  }
  std::exception_ptr TakeLastException() {
    lastErrorText_.clear();
    return std::exchange(lastException_, nullptr);
  }
  // The recorded exception when errorText is the error it raised (or carries it, as a traceback
  // does), else none; clears it either way.
  std::exception_ptr TakeExceptionFor(std::string_view errorText);

  // Pushes the traceback handler and returns its index: the start of a protected call.
  int PushErrorHandler();
  // Calls the function under nargs arguments above the handler at `handler`. On error restores
  // the stack to below the handler and throws LuaException; otherwise leaves nresults on top.
  void PCall(int handler, int nargs, int nresults);
  // Error text on top of the stack after a failed lua_pcall under the handler: builds the
  // exception (with the last program exception) after popping the error and the handler.
  LuaException PopError();

  // Module table of a namespace ("" is the global table, "VOVudu.Manager" nested tables); pushed.
  void PushModule(std::string_view ns);

  // The per-state tables of a class, created on first use.
  ClassSlot& Slot(const ClassInfo* cls);
  ClassSlot* FindSlot(const ClassInfo* cls);
  // Instances look methods up by table while no class in their chain has properties, and through
  // the __index function (which also serves properties) once one has.
  void RefreshIndexModes();
  Callable* Own(std::unique_ptr<Callable> c);
  Accessor* Own(std::unique_ptr<Accessor> a);

  // Internal: the object table, and the hand-over of collected objects.
  int identityTable() const { return identityRef_; }
  void DeferRelease(std::shared_ptr<void> p) { pending_.push_back(std::move(p)); }

 private:
  void InstallLoader();
  void InstallHostlib();

  lua_State* L_ = nullptr;
  std::shared_ptr<StateLife> life_;
  ReadFn read_;
  std::function<void()> disposeHook_;
  std::vector<std::string> searchPaths_;
  bool fullPathChunkNames_ = false;
  std::vector<std::shared_ptr<void>> pending_;
  std::exception_ptr lastException_;
  std::string lastErrorText_;
  std::unordered_map<const ClassInfo*, ClassSlot> slots_;
  std::vector<std::unique_ptr<Callable>> callables_;
  std::vector<std::unique_ptr<Accessor>> accessors_;
  int tracebackRef_ = LUA_NOREF;
  int identityRef_ = LUA_NOREF;
};

// Lua stack depth check for bindings (debug and sanitizer builds): the function must leave
// exactly the values it reports as results above what it was called with.
class StackGuard {
 public:
#ifndef NDEBUG
  explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  void Check(int nresults) const;
#else
  explicit StackGuard(lua_State*) {}
  void Check(int) const {}
#endif

 private:
#ifndef NDEBUG
  lua_State* L_;
  int top_;
#endif
};

}  // namespace lua
