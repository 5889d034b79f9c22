// Registration of C++ classes, enumerations and plain functions into Lua module tables, and the
// trampolines Lua calls through: arguments are converted, C++ exceptions become Lua errors that
// name the function, overloads are chosen by argument count and Lua type, out parameters come
// back as extra results. See src/lua/README.md for the pattern. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/component.h"
#include "lua/lua_state.h"
#include "lua/value_types.h"

namespace lua {

// Something Lua calls by name. Owned by the state that registered it.
struct Callable {
  virtual ~Callable() = default;
  // Arguments are at 1..top; pushes the results and returns how many.
  virtual int Call(lua_State* L) = 0;
  // Whether the arguments at 1..top fit this overload.
  virtual bool Match(lua_State*) const { return true; }
  std::string name;  // "Class.Function", for messages
};

// A property. Instance: (object, key[, value]) on the stack; static: (class table, key[, value]).
struct Accessor {
  virtual ~Accessor() = default;
  virtual int Get(lua_State* L) = 0;
  virtual int Set(lua_State* L) = 0;
  std::string name;
  bool canGet = true;
  bool canSet = true;
};

// The C function behind every registered Callable (upvalue 1: the Callable).
int CallTrampoline(lua_State* L);
// Pushes the trampoline closure of c.
void PushCallable(lua_State* L, Callable* c);

namespace detail {

// Formats the caught exception as "where name: what", records it on the state and pushes it.
int PushCaught(lua_State* L, const std::string& name, std::exception_ptr e);

template <class F>
int RunGuarded(lua_State* L, const std::string& name, F& body) {
  try {
    StackGuard guard(L);
    int n = body();
    guard.Check(n);
    return n;
  } catch (...) {
    std::exception_ptr e = std::current_exception();
    // An empty pointer means a foreign exception: a Lua error already on its way; let it go on.
    if (!e) throw;
    return PushCaught(L, name, std::move(e));
  }
}

}  // namespace detail

// Runs body (returning its result count) so that no C++ exception leaves it: a failure becomes a
// Lua error raised after every C++ object of the body is gone. For hand-written C functions.
template <class F>
int Guarded(lua_State* L, const std::string& name, F&& body) {
  int n = detail::RunGuarded(L, name, body);
  if (n < 0) return lua_error(L);
  return n;
}

// ---------------------------------------------------------------------------------------------
// Argument conversion by parameter type.
template <class... A>
struct Types {};

enum class ArgKind { State, Value, Out, Ptr, Ref };

template <class P>
constexpr ArgKind KindOf() {
  using V = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<V, lua_State*>) {
    return ArgKind::State;
  } else if constexpr (Stack<V>::kDefined) {
    if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>) return ArgKind::Out;
    else return ArgKind::Value;
  } else if constexpr (std::is_pointer_v<V>) {
    return ArgKind::Ptr;
  } else {
    static_assert(std::is_reference_v<P>, "bound classes are passed by pointer, reference or shared_ptr");
    return ArgKind::Ref;
  }
}

template <class P, ArgKind K = KindOf<P>()>
struct ArgImpl;

template <class P>
struct ArgImpl<P, ArgKind::State> {
  using Stored = lua_State*;
  static constexpr int kSlots = 0;
  static Stored Get(lua_State* L, int) { return L; }
  static bool Is(lua_State*, int) { return true; }
  static P Pass(Stored& s) { return s; }
  static int PushOut(lua_State*, Stored&) { return 0; }
};

template <class P>
struct ArgImpl<P, ArgKind::Value> {
  using V = std::remove_cvref_t<P>;
  using Stored = V;
  static constexpr int kSlots = 1;
  static Stored Get(lua_State* L, int i) { return Stack<V>::Get(L, i); }
  static bool Is(lua_State* L, int i) { return Stack<V>::Is(L, i); }
  static P Pass(Stored& s) {
    if constexpr (std::is_reference_v<P>) return static_cast<P>(s);
    else return std::move(s);
  }
  static int PushOut(lua_State*, Stored&) { return 0; }
};

// Out parameter: one placeholder argument from Lua, the value returned after the result.
template <class P>
struct ArgImpl<P, ArgKind::Out> {
  using V = std::remove_cvref_t<P>;
  using Stored = V;
  static constexpr int kSlots = 1;
  static Stored Get(lua_State*, int) { return V{}; }
  static bool Is(lua_State*, int) { return true; }
  static P Pass(Stored& s) { return s; }
  static int PushOut(lua_State* L, Stored& s) {
    Stack<V>::Push(L, s);
    return 1;
  }
};

template <class P>
struct ArgImpl<P, ArgKind::Ptr> {
  using T = std::remove_const_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
  using Stored = T*;
  static constexpr int kSlots = 1;
  static Stored Get(lua_State* L, int i) { return GetObject<T>(L, i, true); }
  static bool Is(lua_State* L, int i) { return IsObject<T>(L, i); }
  static P Pass(Stored& s) { return s; }
  static int PushOut(lua_State*, Stored&) { return 0; }
};

template <class P>
struct ArgImpl<P, ArgKind::Ref> {
  using T = std::remove_cvref_t<P>;
  using Stored = T*;
  static constexpr int kSlots = 1;
  static Stored Get(lua_State* L, int i) { return GetObject<T>(L, i, false); }
  static bool Is(lua_State* L, int i) { return !IsNullValue(L, i) && IsObject<T>(L, i); }
  static P Pass(Stored& s) { return static_cast<P>(*s); }
  static int PushOut(lua_State*, Stored&) { return 0; }
};

template <class... A>
constexpr std::array<int, sizeof...(A) + 1> Offsets(Types<A...>) {
  std::array<int, sizeof...(A) + 1> o{};
  int i = 0, acc = 0;
  ((o[i++] = acc, acc += ArgImpl<A>::kSlots), ...);
  o[sizeof...(A)] = acc;
  return o;
}

template <class R>
int PushResult(lua_State* L, R&& r) {
  using V = std::remove_cvref_t<R>;
  if constexpr (requires { std::tuple_size<V>::value; } && !Stack<V>::kDefined) {
    return std::apply([L](auto&&... e) { (Push(L, std::forward<decltype(e)>(e)), ...); return static_cast<int>(sizeof...(e)); },
                      std::forward<R>(r));
  } else {
    Push(L, std::forward<R>(r));
    return 1;
  }
}

template <class R, class F, class... A, size_t... I>
int InvokeWith(lua_State* L, [[maybe_unused]] int first, F& f, Types<A...>, std::index_sequence<I...>) {
  [[maybe_unused]] constexpr auto off = Offsets(Types<A...>{});
  std::tuple<typename ArgImpl<A>::Stored...> st{ArgImpl<A>::Get(L, first + off[I])...};
  int n = 0;
  if constexpr (std::is_void_v<R>) {
    f(ArgImpl<A>::Pass(std::get<I>(st))...);
  } else {
    n = PushResult(L, f(ArgImpl<A>::Pass(std::get<I>(st))...));
  }
  ((n += ArgImpl<A>::PushOut(L, std::get<I>(st))), ...);
  return n;
}

template <class... A, size_t... I>
bool MatchArgs(lua_State* L, [[maybe_unused]] int first, Types<A...>, std::index_sequence<I...>) {
  constexpr auto off = Offsets(Types<A...>{});
  if (lua_gettop(L) - first + 1 != off[sizeof...(A)]) return false;
  return (ArgImpl<A>::Is(L, first + off[I]) && ...);
}

// Signatures of function pointers, member function pointers and lambdas.
template <class F, class = void>
struct FnSig;
template <class R, class... A>
struct FnSig<R (*)(A...)> {
  using Ret = R;
  using Args = Types<A...>;
  static constexpr bool kMember = false;
  static constexpr size_t kArity = sizeof...(A);
};
template <class R, class... A>
struct FnSig<R (*)(A...) noexcept> : FnSig<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...)> {
  using Ret = R;
  using Args = Types<A...>;
  using Class = C;
  static constexpr bool kMember = true;
  static constexpr size_t kArity = sizeof...(A);
};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) const> : FnSig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) noexcept> : FnSig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnSig<R (C::*)(A...) const noexcept> : FnSig<R (C::*)(A...)> {};
template <class M>
struct LambdaSig;
template <class R, class C, class... A>
struct LambdaSig<R (C::*)(A...) const> : FnSig<R (*)(A...)> {};
template <class R, class C, class... A>
struct LambdaSig<R (C::*)(A...)> : FnSig<R (*)(A...)> {};
template <class R, class C, class... A>
struct LambdaSig<R (C::*)(A...) const noexcept> : FnSig<R (*)(A...)> {};
template <class F>
struct FnSig<F, std::void_t<decltype(&F::operator())>> : LambdaSig<decltype(&F::operator())> {};

template <class Ts>
struct SplitFirst;
template <class S, class... Rest>
struct SplitFirst<Types<S, Rest...>> {
  using Self = S;
  using Rest_ = Types<Rest...>;
};

template <class T>
T* GetSelf(lua_State* L, int idx) {
  return GetObject<T>(L, idx, false);
}

// The receiver as the first parameter of a free-standing method (T&, T*, shared_ptr<T>, Handle<T>).
template <class T, class S>
decltype(auto) SelfAs(lua_State* L, int idx) {
  using V = std::remove_cvref_t<S>;
  if constexpr (std::is_pointer_v<V>) return GetSelf<T>(L, idx);
  else if constexpr (Stack<V>::kDefined) return Stack<V>::Get(L, idx);
  else return static_cast<S>(*GetSelf<T>(L, idx));
}

// Calls a method with the receiver at selfIdx and its arguments from `first` on.
template <class T, class F>
int CallMethod(lua_State* L, F& f, int selfIdx, int first) {
  using S = FnSig<F>;
  if constexpr (S::kMember) {
    T* self = GetSelf<T>(L, selfIdx);
    auto call = [self, &f](auto&&... a) -> decltype(auto) { return (self->*f)(std::forward<decltype(a)>(a)...); };
    return InvokeWith<typename S::Ret>(L, first, call, typename S::Args{}, std::make_index_sequence<S::kArity>{});
  } else {
    using Split = SplitFirst<typename S::Args>;
    decltype(auto) self = SelfAs<T, typename Split::Self>(L, selfIdx);
    auto call = [&self, &f](auto&&... a) -> decltype(auto) {
      return f(static_cast<typename Split::Self>(self), std::forward<decltype(a)>(a)...);
    };
    return InvokeWith<typename S::Ret>(L, first, call, typename Split::Rest_{}, std::make_index_sequence<S::kArity - 1>{});
  }
}

template <class F>
struct FunctionCallable : Callable {
  explicit FunctionCallable(F fn) : f(std::move(fn)) {}
  int Call(lua_State* L) override {
    using S = FnSig<F>;
    return InvokeWith<typename S::Ret>(L, 1, f, typename S::Args{}, std::make_index_sequence<S::kArity>{});
  }
  bool Match(lua_State* L) const override {
    using S = FnSig<F>;
    return MatchArgs(L, 1, typename S::Args{}, std::make_index_sequence<S::kArity>{});
  }
  F f;
};

template <class T, class F>
struct MethodCallable : Callable {
  explicit MethodCallable(F fn) : f(std::move(fn)) {}
  int Call(lua_State* L) override { return CallMethod<T>(L, f, 1, 2); }
  bool Match(lua_State* L) const override {
    using S = FnSig<F>;
    if (!IsObject<T>(L, 1) || IsNullValue(L, 1)) return false;
    if constexpr (S::kMember) {
      return MatchArgs(L, 2, typename S::Args{}, std::make_index_sequence<S::kArity>{});
    } else {
      using Split = SplitFirst<typename S::Args>;
      return MatchArgs(L, 2, typename Split::Rest_{}, std::make_index_sequence<S::kArity - 1>{});
    }
  }
  F f;
};

// A hand-written C function: it receives the stack as Lua gave it and throws on errors
// (never calls lua_error itself).
struct RawCallable : Callable {
  explicit RawCallable(lua_CFunction fn) : f(fn) {}
  int Call(lua_State* L) override { return f(L); }
  lua_CFunction f;
};

struct OverloadSet : Callable {
  int Call(lua_State* L) override;
  std::vector<Callable*> items;
};

// Instance property from a data member, or from a getter and an optional setter (member
// functions, or callables taking the object first).
template <class T, class G, class S>
struct PropertyAccessor : Accessor {
  PropertyAccessor(G g, S s) : get(std::move(g)), set(std::move(s)) {
    canSet = !std::is_same_v<S, std::nullptr_t>;
    if constexpr (std::is_member_object_pointer_v<G>) {
      using M = std::remove_reference_t<decltype(std::declval<T&>().*get)>;
      canSet = !std::is_const_v<M>;
    }
  }
  int Get(lua_State* L) override {
    if constexpr (std::is_member_object_pointer_v<G>) {
      T* self = GetSelf<T>(L, 1);
      Push(L, self->*get);
      return 1;
    } else {
      return CallMethod<T>(L, get, 1, 2);
    }
  }
  int Set(lua_State* L) override {
    if constexpr (std::is_member_object_pointer_v<G>) {
      using M = std::remove_reference_t<decltype(std::declval<T&>().*get)>;
      if constexpr (!std::is_const_v<M>) {
        T* self = GetSelf<T>(L, 1);
        self->*get = ArgImpl<M>::Get(L, 3);
      }
      return 0;
    } else if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      return CallMethod<T>(L, set, 1, 3);
    } else {
      return 0;
    }
  }
  G get;
  S set;
};

// Static property from a pointer to a variable, or from getter/setter functions.
template <class G, class S>
struct StaticAccessor : Accessor {
  static constexpr bool kVariable = std::is_pointer_v<G> && !std::is_function_v<std::remove_pointer_t<G>>;
  StaticAccessor(G g, S s) : get(std::move(g)), set(std::move(s)) {
    if constexpr (kVariable) canSet = !std::is_const_v<std::remove_pointer_t<G>>;
    else canSet = !std::is_same_v<S, std::nullptr_t>;
  }
  int Get(lua_State* L) override {
    if constexpr (kVariable) {
      Push(L, *get);
      return 1;
    } else {
      using Sg = FnSig<G>;
      return InvokeWith<typename Sg::Ret>(L, 3, get, typename Sg::Args{}, std::make_index_sequence<Sg::kArity>{});
    }
  }
  int Set(lua_State* L) override {
    if constexpr (kVariable) {
      using V = std::remove_pointer_t<G>;
      if constexpr (!std::is_const_v<V>) *get = ArgImpl<V>::Get(L, 3);
      return 0;
    } else if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      using Ss = FnSig<S>;
      return InvokeWith<typename Ss::Ret>(L, 3, set, typename Ss::Args{}, std::make_index_sequence<Ss::kArity>{});
    } else {
      return 0;
    }
  }
  G get;
  S set;
};

namespace detail {
// Sets key of the table on top to the callable; a second callable under one key makes an
// overload set of the two.
void AddFunction(LuaState& s, std::unordered_map<std::string, Callable*>& functions, const std::string& key,
                 std::unique_ptr<Callable> c);
void PlaceClass(LuaState& s, ClassSlot& slot, const std::string& name, const std::string& ns);
void SetBase(LuaState& s, ClassSlot& slot, ClassSlot& base);
void AddAccessor(LuaState& s, int tableRef, const std::string& key, Accessor* a);
void CountGetter(LuaState& s, ClassSlot& slot);
}  // namespace detail

// ---------------------------------------------------------------------------------------------
template <class T>
class ClassBuilder {
 public:
  // An engine component gets the component face (gameObject, transform, enabled, GetComponent)
  // and any other engine object the object face, unless Inherits names a nearer base.
  ClassBuilder(LuaState& s, const std::string& name, const std::string& ns = "")
      : s_(s), slot_(s.Slot(&ClassOf<T>())), name_(name) {
    ClassOf<T>().name = name;
    detail::PlaceClass(s_, slot_, name, ns);
    if (slot_.baseClassTable == LUA_NOREF) {
      if constexpr (std::is_base_of_v<engine::Component, T> && !std::is_same_v<engine::Component, T>) {
        Inherits<engine::Component>();
      } else if constexpr (std::is_base_of_v<engine::Object, T> && !std::is_same_v<engine::Object, T>) {
        Inherits<engine::Object>();
      }
    }
  }

  template <class B>
  ClassBuilder& Inherits() {
    static_assert(std::is_base_of_v<B, T>);
    ClassInfo& info = ClassOf<T>();
    info.base = &ClassOf<B>();
    info.upcast = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    detail::SetBase(s_, slot_, s_.Slot(&ClassOf<B>()));
    return *this;
  }

  // `New(args...)` making a std::shared_ptr<T>.
  template <class... A>
  ClassBuilder& Constructor() {
    return StaticFunction("New", [](A... a) -> std::shared_ptr<T> { return std::make_shared<T>(std::move(a)...); });
  }
  // `New` from a factory (any callable returning something Lua can hold).
  template <class F>
  ClassBuilder& Constructor(F factory) {
    return StaticFunction("New", std::move(factory));
  }

  // Called with a colon: member functions, or callables taking the object first.
  template <class F>
  ClassBuilder& Method(const std::string& name, F f) {
    return Add(name, std::make_unique<MethodCallable<T, F>>(std::move(f)));
  }
  // Called with a dot.
  template <class F>
  ClassBuilder& StaticFunction(const std::string& name, F f) {
    return Add(name, std::make_unique<FunctionCallable<F>>(std::move(f)));
  }
  // A hand-written C function under the class table (instance or static, as it reads its stack).
  ClassBuilder& RawFunction(const std::string& name, lua_CFunction f) {
    return Add(name, std::make_unique<RawCallable>(f));
  }

  template <class G, class S = std::nullptr_t>
  ClassBuilder& Property(const std::string& name, G get, S set = nullptr) {
    auto a = std::make_unique<PropertyAccessor<T, G, S>>(std::move(get), std::move(set));
    a->name = name_ + "." + name;
    bool writable = a->canSet;
    Accessor* raw = s_.Own(std::move(a));
    detail::AddAccessor(s_, slot_.getters, name, raw);
    detail::AddAccessor(s_, slot_.members, name, raw);
    detail::CountGetter(s_, slot_);
    if (writable) detail::AddAccessor(s_, slot_.setters, name, raw);
    return *this;
  }

  template <class G, class S = std::nullptr_t>
  ClassBuilder& StaticProperty(const std::string& name, G get, S set = nullptr) {
    auto a = std::make_unique<StaticAccessor<G, S>>(std::move(get), std::move(set));
    a->name = name_ + "." + name;
    bool writable = a->canSet;
    Accessor* raw = s_.Own(std::move(a));
    detail::AddAccessor(s_, slot_.staticGetters, name, raw);
    if (writable) detail::AddAccessor(s_, slot_.staticSetters, name, raw);
    return *this;
  }

  // A constant field of the class table (enumeration values, fixed numbers).
  template <class V>
  ClassBuilder& Constant(const std::string& name, V value) {
    lua_State* L = s_.L();
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_.contents);
    Push(L, value);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
    return *this;
  }

 private:
  ClassBuilder& Add(const std::string& name, std::unique_ptr<Callable> c) {
    c->name = name_ + "." + name;
    lua_State* L = s_.L();
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_.contents);
    detail::AddFunction(s_, slot_.functions, name, std::move(c));
    // Instances find it in their members table too.
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_.members);
    lua_pushstring(L, name.c_str());
    lua_pushstring(L, name.c_str());
    lua_rawget(L, -4);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    return *this;
  }

  LuaState& s_;
  ClassSlot& slot_;
  std::string name_;
};

// An enumeration as a table of integer fields (`EventName.LoginStart`).
template <class E>
class EnumBuilder {
 public:
  EnumBuilder(LuaState& s, const std::string& name, const std::string& ns = "") : s_(s) {
    lua_State* L = s_.L();
    s_.PushModule(ns);
    lua_getfield(L, -1, name.c_str());
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -1);
      lua_setfield(L, -3, name.c_str());
    }
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
  }
  ~EnumBuilder() {
    if (s_.IsAlive()) luaL_unref(s_.L(), LUA_REGISTRYINDEX, ref_);
  }
  EnumBuilder(const EnumBuilder&) = delete;
  EnumBuilder& operator=(const EnumBuilder&) = delete;

  EnumBuilder& Value(const std::string& name, E v) {
    lua_State* L = s_.L();
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(v)));
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
    return *this;
  }

 private:
  LuaState& s_;
  int ref_ = LUA_NOREF;
};

// Plain functions and values in a module table (`hostlib`, `hostlib.Prefs`).
class ModuleBuilder {
 public:
  ModuleBuilder(LuaState& s, const std::string& ns);
  ~ModuleBuilder();
  ModuleBuilder(const ModuleBuilder&) = delete;
  ModuleBuilder& operator=(const ModuleBuilder&) = delete;

  template <class F>
  ModuleBuilder& Function(const std::string& name, F f) {
    return Add(name, std::make_unique<FunctionCallable<F>>(std::move(f)));
  }
  ModuleBuilder& RawFunction(const std::string& name, lua_CFunction f) {
    return Add(name, std::make_unique<RawCallable>(f));
  }
  template <class V>
  ModuleBuilder& Value(const std::string& name, V v) {
    lua_State* L = s_.L();
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    Push(L, v);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
    return *this;
  }

 private:
  ModuleBuilder& Add(const std::string& name, std::unique_ptr<Callable> c);

  LuaState& s_;
  std::string ns_;
  int ref_ = LUA_NOREF;
  std::unordered_map<std::string, Callable*> functions_;
};

}  // namespace lua
