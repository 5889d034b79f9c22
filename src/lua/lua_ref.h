// Lua values held by C++: `LuaRef` (any value), `LuaFunction` (called as a protected call, errors
// come back as LuaException) and `Delegate<Sig>` (a typed function; the same Lua function gives
// equal delegates). Releases check that the state is still alive. Main thread only.
#pragma once

#include <lua.hpp>

#include <memory>
#include <utility>

#include "lua/lua_exception.h"
#include "lua/stack.h"

namespace lua {

// Shared with every reference; L is cleared before the state closes.
class LuaState;
struct StateLife {
  lua_State* L = nullptr;
  LuaState* owner = nullptr;
  int tracebackRef = LUA_NOREF;  // the protected calls' error handler
};

std::shared_ptr<StateLife> LifeOf(lua_State* L);

namespace detail {
int PushErrorHandler(lua_State* L);
void PCall(lua_State* L, int handler, int nargs, int nresults);
// After a failed lua_pcall under the handler: restores the stack below the handler and throws.
[[noreturn]] void ThrowCallError(const StateLife& life, int handler);
}  // namespace detail

class LuaRef {
 public:
  LuaRef() = default;
  // References the value at idx (nil gives an empty reference).
  LuaRef(lua_State* L, int idx);

  // Holds a value and its state is still open.
  bool IsValid() const { return ref_ && ref_->life->L != nullptr; }
  explicit operator bool() const { return IsValid(); }
  lua_State* L() const { return ref_ ? ref_->life->L : nullptr; }
  // Pushes the value (nil when empty or the state is closed).
  void Push(lua_State* L) const;
  int Type() const;
  // Drops this holder's share; the registry slot goes when the last share goes. Nothing is
  // touched once the state is closed.
  void Release() { ref_.reset(); }
  // Same state and the same Lua value.
  bool operator==(const LuaRef& o) const;
  // Address of the referenced table/function/userdata (for hashing).
  const void* Id() const { return ref_ ? ref_->id : nullptr; }

 protected:
  struct Slot {
    std::shared_ptr<StateLife> life;
    int ref = LUA_NOREF;
    const void* id = nullptr;
    ~Slot();
  };
  std::shared_ptr<Slot> ref_;
};

class LuaFunction : public LuaRef {
 public:
  LuaFunction() = default;
  // idx must hold a function (or nil for an empty one); anything else throws ArgError.
  LuaFunction(lua_State* L, int idx);

  // A protected call with a traceback. R = void discards the results. The stack is as it was on
  // every way out: a Lua error, an argument that cannot be pushed, a result that does not convert.
  template <class R = void, class... A>
  R Call(A&&... args) const {
    lua_State* L = RequireState();
    const StateLife& life = *ref_->life;
    if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 2)) throw LuaException("Lua stack overflow calling a function");
    struct Restore {
      const StateLife& life;
      int top;
      ~Restore() {
        if (life.L) lua_settop(life.L, top);
      }
    } restore{life, lua_gettop(L)};
    lua_rawgeti(L, LUA_REGISTRYINDEX, life.tracebackRef);
    int handler = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->ref);
    (lua::Push(L, std::forward<A>(args)), ...);
    if (lua_pcall(L, sizeof...(A), std::is_void_v<R> ? 0 : 1, handler) != 0) detail::ThrowCallError(life, handler);
    if constexpr (!std::is_void_v<R>) return Stack<std::remove_cvref_t<R>>::Get(L, -1);
  }
  template <class... A>
  void operator()(A&&... args) const {
    Call<void>(std::forward<A>(args)...);
  }

 private:
  lua_State* RequireState() const;
};

template <class Sig>
class Delegate;

// A C++ callable made from a Lua function. Two delegates of the same function are equal.
template <class R, class... A>
class Delegate<R(A...)> {
 public:
  Delegate() = default;
  explicit Delegate(LuaFunction f) : fn_(std::move(f)) {}
  R operator()(A... args) const { return fn_.template Call<R>(std::forward<A>(args)...); }
  bool operator==(const Delegate& o) const { return fn_ == o.fn_; }
  explicit operator bool() const { return fn_.IsValid(); }
  const LuaFunction& Function() const { return fn_; }
  void Release() { fn_.Release(); }

 private:
  LuaFunction fn_;
};

template <>
struct Stack<LuaRef> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
  static LuaRef Get(lua_State* L, int idx) { return LuaRef(L, idx); }
  static bool Is(lua_State*, int) { return true; }
};

template <>
struct Stack<LuaFunction> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const LuaFunction& v) { v.Push(L); }
  static LuaFunction Get(lua_State* L, int idx) { return LuaFunction(L, idx); }
  static bool Is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
};

template <class Sig>
struct Stack<Delegate<Sig>> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const Delegate<Sig>& v) { v.Function().Push(L); }
  static Delegate<Sig> Get(lua_State* L, int idx) { return Delegate<Sig>(LuaFunction(L, idx)); }
  static bool Is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
};

}  // namespace lua
