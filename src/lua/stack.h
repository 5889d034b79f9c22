// How C++ values cross the Lua stack: `Stack<T>` converts numbers, strings, exact 64-bit integers
// and references; bound classes travel as boxes (program objects owned, engine objects weak).
// Main thread only, like the state that uses it.
#pragma once

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/object.h"
#include "lua/lua_exception.h"

namespace lua {

// ---------------------------------------------------------------------------------------------
// Classes known to the binding layer. One ClassInfo per C++ type, shared by every state.
struct ClassInfo {
  explicit ClassInfo(std::type_index t) : type(t) {}
  std::type_index type;
  std::string name;                                 // Lua name, set when the class is registered
  const ClassInfo* base = nullptr;                  // set by ClassBuilder::Inherits
  void* (*upcast)(void*) = nullptr;                 // this class's pointer to the base's pointer
  bool engineObject = false;                        // derives from engine::Object: held weakly
  void* (*fromObject)(engine::Object*) = nullptr;   // checked downcast for engine objects
};

const ClassInfo* FindClassByType(std::type_index type);
void AddClassType(ClassInfo* info);

template <class T>
ClassInfo& ClassOf() {
  static ClassInfo* info = [] {
    auto* i = new ClassInfo(typeid(T));  // lives for the whole program, like the type itself
    i->name = typeid(T).name();
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      i->engineObject = true;
      i->fromObject = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
    }
    AddClassType(i);
    return i;
  }();
  return *info;
}

// The userdata behind every bound object.
inline constexpr uint64_t kBoxMagic = 0x71727661626f7831ull;
struct Box {
  uint64_t magic = kBoxMagic;
  const ClassInfo* cls = nullptr;      // the registered class the metatable belongs to
  void* ptr = nullptr;                 // program objects: pointer as cls; engine objects: Object*
  std::shared_ptr<void> strong;        // program objects: kept alive while Lua holds the box
  std::weak_ptr<engine::Object> weak;  // engine objects: read as null once destroyed
};

// The box at idx, or nullptr when the value is not one of ours. Inline: every bound call reads
// its receiver through it.
inline Box* ToBox(lua_State* L, int idx) {
  // Only userdata have an address; light userdata have length 0.
  auto* b = static_cast<Box*>(lua_touserdata(L, idx));
  if (!b || lua_objlen(L, idx) != sizeof(Box)) return nullptr;
  return b->magic == kBoxMagic ? b : nullptr;
}
// BoxCast past its fast path: engine objects and base classes.
void* BoxCastChain(const Box* box, const ClassInfo* target);
// The pointer as `target` (walking the base chain), or nullptr when the box is not a target or
// holds a destroyed engine object.
inline void* BoxCast(const Box* box, const ClassInfo* target) {
  // The common case, a program object of exactly the class asked for, needs no walk.
  if (box->cls == target && !target->engineObject) return box->strong ? box->ptr : nullptr;
  return BoxCastChain(box, target);
}
bool BoxIsNull(const Box* box);
// The class behind a class table (what hostlib.typeof gives), or nullptr.
const ClassInfo* ClassOfTypeObject(lua_State* L, int idx);
// Whether the object's run-time type is exactly cls (a derived type is not).
bool IsExactType(const Box* box, const ClassInfo* cls);
// Lua's name for the value's type ("number", a class name, ...), for messages.
std::string TypeNameAt(lua_State* L, int idx);
[[noreturn]] void ThrowArgError(lua_State* L, int idx, std::string_view expected);

void PushProgramObject(lua_State* L, std::shared_ptr<void> owner, void* ptr, const ClassInfo* cls, void* identity);
void PushEngineObject(lua_State* L, engine::Object* obj, const ClassInfo* staticCls);

// The binding layer's null value (hostlib.null): a light userdata holding nullptr.
inline bool IsNullValue(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  return t == LUA_TNIL || t == LUA_TNONE || (t == LUA_TLIGHTUSERDATA && lua_touserdata(L, idx) == nullptr);
}

template <class T>
void PushShared(lua_State* L, const std::shared_ptr<T>& sp) {
  if (!sp) {
    lua_pushnil(L);
    return;
  }
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    PushEngineObject(L, sp.get(), &ClassOf<T>());
  } else {
    const ClassInfo* cls = &ClassOf<T>();
    void* ptr = const_cast<std::remove_const_t<T>*>(sp.get());
    void* identity = ptr;
    if constexpr (std::is_polymorphic_v<T>) {
      // Push with the most derived registered class, so a base pointer keeps its real methods.
      identity = dynamic_cast<void*>(const_cast<std::remove_const_t<T>*>(sp.get()));
      if (const ClassInfo* dyn = FindClassByType(typeid(*sp)); dyn && dyn != cls) {
        cls = dyn;
        ptr = identity;
      }
    }
    PushProgramObject(L, std::shared_ptr<void>(sp, ptr), ptr, cls, identity);
  }
}

template <class T>
T* GetObject(lua_State* L, int idx, bool allowNull) {
  if (Box* box = ToBox(L, idx)) {
    if (void* p = BoxCast(box, &ClassOf<T>())) return static_cast<T*>(p);
    if (!BoxIsNull(box)) ThrowArgError(L, idx, ClassOf<T>().name);
    if (allowNull) return nullptr;
    throw ArgError("bad argument #" + std::to_string(idx) + " (" + ClassOf<T>().name + " expected, got a destroyed object)");
  }
  if (allowNull && IsNullValue(L, idx)) return nullptr;
  ThrowArgError(L, idx, ClassOf<T>().name);
}

template <class T>
bool IsObject(lua_State* L, int idx) {
  if (IsNullValue(L, idx)) return true;
  Box* box = ToBox(L, idx);
  return box && (BoxCast(box, &ClassOf<T>()) || BoxIsNull(box));
}

// ---------------------------------------------------------------------------------------------
// Exact 64-bit integers: userdata with their own metatables (globals `int64` and `uint64`).
void PushInt64(lua_State* L, int64_t v);
void PushUInt64(lua_State* L, uint64_t v);
// Numbers (integral and in range), int64/uint64 values and decimal strings.
bool ToInt64(lua_State* L, int idx, int64_t* out);
bool ToUInt64(lua_State* L, int idx, uint64_t* out);
bool IsInt64Value(lua_State* L, int idx);

// ---------------------------------------------------------------------------------------------
class LuaRef;
class LuaFunction;

// Value conversions. A specialisation defines Push, Get (throws ArgError) and Is (overload match).
template <class T, class Enable = void>
struct Stack {
  static constexpr bool kDefined = false;
};

// Booleans only (a missing argument or nil reads as false); a number or a string is an error.
template <>
struct Stack<bool> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static bool Get(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TBOOLEAN) return lua_toboolean(L, idx) != 0;
    if (t == LUA_TNIL || t == LUA_TNONE) return false;
    ThrowArgError(L, idx, "boolean");
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN || lua_isnoneornil(L, idx); }
};

// Numbers for integer parameters: a fractional part is dropped (toward zero); a number that then
// does not fit the type, NaN and the infinities are errors naming the argument.
[[noreturn]] void ThrowRangeError(lua_State* L, int idx, std::string_view type);

template <class I>
bool NumberFits(lua_Number d, I* out) {
  static_assert(std::is_integral_v<I> && sizeof(I) < 8);
  if (!(d > static_cast<lua_Number>(std::numeric_limits<I>::min()) - 1) ||
      !(d < static_cast<lua_Number>(std::numeric_limits<I>::max()) + 1))
    return false;  // also NaN
  *out = static_cast<I>(d);
  return true;
}

template <class T>
struct Stack<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) < 8) || std::is_enum_v<T>>> {
  static constexpr bool kDefined = true;
  using I = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T Get(lua_State* L, int idx) {
    if constexpr (sizeof(I) < 8) {
      I v;
      // One API call for the common case; zero needs a second look (it is also "not a number").
      lua_Number d = lua_tonumber(L, idx);
      if (d != 0 || lua_isnumber(L, idx)) {
        if (!NumberFits(d, &v)) ThrowRangeError(L, idx, TypeName());
        return static_cast<T>(v);
      }
      int64_t wide;
      if (IsInt64Value(L, idx) && ToInt64(L, idx, &wide)) {
        if (wide < static_cast<int64_t>(std::numeric_limits<I>::min()) || wide > static_cast<int64_t>(std::numeric_limits<I>::max()))
          ThrowRangeError(L, idx, TypeName());
        return static_cast<T>(wide);
      }
      if (IsInt64Value(L, idx)) ThrowRangeError(L, idx, TypeName());
      ThrowArgError(L, idx, "number");
    } else {
      return static_cast<T>(Stack<I>::Get(L, idx));
    }
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER || IsInt64Value(L, idx); }
  static std::string TypeName() { return (std::is_signed_v<I> ? "int" : "uint") + std::to_string(sizeof(I) * 8); }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && sizeof(T) == 8>> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, T v) {
    if constexpr (std::is_signed_v<T>) PushInt64(L, v);
    else PushUInt64(L, v);
  }
  static T Get(lua_State* L, int idx) {
    if constexpr (std::is_signed_v<T>) {
      int64_t v;
      if (ToInt64(L, idx, &v)) return static_cast<T>(v);
      ThrowArgError(L, idx, "int64");
    } else {
      uint64_t v;
      if (ToUInt64(L, idx, &v)) return static_cast<T>(v);
      ThrowArgError(L, idx, "uint64");
    }
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER || IsInt64Value(L, idx); }
};

// Numbers for float parameters: NaN and the infinities pass; a finite number beyond the type's
// range is an error naming the argument.
template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T Get(lua_State* L, int idx) {
    lua_Number d = lua_tonumber(L, idx);
    int64_t v;
    if (d != 0 || lua_isnumber(L, idx)) {
      // a number or a numeric string
    } else if (IsInt64Value(L, idx) && ToInt64(L, idx, &v)) {
      d = static_cast<lua_Number>(v);
    } else {
      ThrowArgError(L, idx, "number");
    }
    if constexpr (sizeof(T) < sizeof(lua_Number)) {
      if (std::isfinite(d) && std::fabs(d) > static_cast<lua_Number>(std::numeric_limits<T>::max()))
        ThrowRangeError(L, idx, "float");
    }
    return static_cast<T>(d);
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
};

// Strings are bytes both ways (embedded zeros kept). A view is valid for the length of the call
// that received it.
template <>
struct Stack<std::string_view> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
  static std::string_view Get(lua_State* L, int idx) {
    size_t n;
    int t = lua_type(L, idx);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) ThrowArgError(L, idx, "string");
    const char* s = lua_tolstring(L, idx, &n);
    return std::string_view(s, n);
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
};

template <>
struct Stack<std::string> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const std::string& v) { Stack<std::string_view>::Push(L, v); }
  static std::string Get(lua_State* L, int idx) { return std::string(Stack<std::string_view>::Get(L, idx)); }
  static bool Is(lua_State* L, int idx) { return Stack<std::string_view>::Is(L, idx); }
};

template <>
struct Stack<const char*> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
  }
  static const char* Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return nullptr;
    int t = lua_type(L, idx);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) ThrowArgError(L, idx, "string");
    return lua_tostring(L, idx);
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING || lua_isnoneornil(L, idx); }
};

// A nullable string: nil, a missing argument or hostlib.null is nullopt, and nullopt pushes nil.
// The parameter form for strings the caller may leave out.
template <>
struct Stack<std::optional<std::string>> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const std::optional<std::string>& v) {
    if (v) lua_pushlstring(L, v->data(), v->size());
    else lua_pushnil(L);
  }
  static std::optional<std::string> Get(lua_State* L, int idx) {
    if (IsNullValue(L, idx)) return std::nullopt;
    int t = lua_type(L, idx);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) ThrowArgError(L, idx, "string or nil");
    size_t n;
    const char* s = lua_tolstring(L, idx, &n);
    return std::string(s, n);
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING || IsNullValue(L, idx); }
};

// Byte buffers read and write as Lua strings.
template <>
struct Stack<std::vector<uint8_t>> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const std::vector<uint8_t>& v) {
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
  }
  static std::vector<uint8_t> Get(lua_State* L, int idx) {
    auto s = Stack<std::string_view>::Get(L, idx);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
};

// Other vectors are Lua arrays (1-based).
template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t> && Stack<T>::kDefined>> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const std::vector<T>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (size_t i = 0; i < v.size(); ++i) {
      Stack<T>::Push(L, v[i]);
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
  }
  static std::vector<T> Get(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) ThrowArgError(L, idx, "table");
    int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    std::vector<T> out;
    size_t n = lua_objlen(L, abs);
    out.reserve(n);
    for (size_t i = 1; i <= n; ++i) {
      lua_rawgeti(L, abs, static_cast<int>(i));
      try {
        out.push_back(Stack<T>::Get(L, -1));
      } catch (...) {
        lua_pop(L, 1);
        throw;
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const std::shared_ptr<T>& v) { PushShared(L, v); }
  static std::shared_ptr<T> Get(lua_State* L, int idx) {
    T* p = GetObject<T>(L, idx, true);
    if (!p) return nullptr;
    Box* box = ToBox(L, idx);
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      return std::shared_ptr<T>(box->weak.lock(), p);
    } else {
      return std::shared_ptr<T>(box->strong, p);
    }
  }
  static bool Is(lua_State* L, int idx) { return IsObject<T>(L, idx); }
};

template <class T>
struct Stack<engine::Handle<T>> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const engine::Handle<T>& h) {
    if (T* p = h.get()) PushEngineObject(L, p, &ClassOf<T>());
    else lua_pushnil(L);
  }
  static engine::Handle<T> Get(lua_State* L, int idx) {
    T* p = GetObject<T>(L, idx, true);
    if (!p) return {};
    return engine::Handle<T>(std::shared_ptr<T>(ToBox(L, idx)->weak.lock(), p));
  }
  static bool Is(lua_State* L, int idx) { return IsObject<T>(L, idx); }
};

// Raw pointers: engine objects, or program objects that can give out their owner.
template <class T>
concept SharesFromThis = requires(T* p) { p->weak_from_this(); };

template <class T>
void PushPointer(lua_State* L, T* p) {
  if (!p) {
    lua_pushnil(L);
  } else if constexpr (std::is_base_of_v<engine::Object, T>) {
    PushEngineObject(L, const_cast<std::remove_const_t<T>*>(p), &ClassOf<std::remove_const_t<T>>());
  } else if constexpr (SharesFromThis<T>) {
    auto sp = std::const_pointer_cast<std::remove_const_t<T>>(
        std::static_pointer_cast<T>(p->weak_from_this().lock()));
    if (!sp) throw std::logic_error("a program object pushed to Lua has no owner");
    PushShared(L, sp);
  } else {
    static_assert(SharesFromThis<T>, "return std::shared_ptr<T> (or derive from enable_shared_from_this) for program objects");
  }
}

// Pushes any value the binding layer knows (used for results and for call arguments).
template <class T>
void Push(lua_State* L, T&& v) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_pointer_v<V> && !std::is_same_v<V, const char*> && !std::is_same_v<V, char*>) {
    PushPointer(L, v);
  } else if constexpr (std::is_same_v<V, char*>) {
    Stack<const char*>::Push(L, v);
  } else if constexpr (std::is_array_v<std::remove_reference_t<T>>) {
    Stack<const char*>::Push(L, v);
  } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
    lua_pushnil(L);
  } else if constexpr (Stack<V>::kDefined) {
    Stack<V>::Push(L, v);
  } else {
    // A bound class by reference: engine objects and shared program objects only.
    PushPointer(L, &v);
  }
}

}  // namespace lua
