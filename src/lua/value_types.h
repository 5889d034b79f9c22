// The engine's value types as Lua values: tables with the binding layer's metatables (Vector2,
// Vector3, Vector4, Quaternion, Color, Ray, RaycastHit), made and read by the conversions here.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics.h"
#include "lua/stack.h"

namespace lua {

// Names of the value metatables in the registry (and of the Lua globals that hold them).
enum ValueKind { kVector2, kVector3, kVector4, kQuaternion, kColor, kRay, kRaycastHit, kValueKinds };
const char* ValueTypeName(ValueKind k);

// Sets up the value types in a new state (their Lua side and metatables).
void OpenValueTypes(lua_State* L);

namespace detail {
void PushValueTable(lua_State* L, ValueKind kind, int fields);  // new table with the metatable
float FieldNumber(lua_State* L, int idx, const char* key);
void SetFieldNumber(lua_State* L, const char* key, double v);  // on the table on top
// Whether the value at idx is a table with the metatable of `kind`.
bool IsKind(lua_State* L, int idx, ValueKind kind);
}  // namespace detail

template <int N, ValueKind K>
struct VecStack {
  using V = glm::vec<N, float, glm::defaultp>;
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const V& v) {
    static const char* const names[] = {"x", "y", "z", "w"};
    detail::PushValueTable(L, K, N);
    for (int i = 0; i < N; ++i) detail::SetFieldNumber(L, names[i], v[i]);
  }
  static V Get(lua_State* L, int idx) {
    static const char* const names[] = {"x", "y", "z", "w"};
    if (!lua_istable(L, idx)) ThrowArgError(L, idx, ValueTypeName(K));
    V v;
    // Colours are four-component vectors on the C++ side: a Color value passed for one is read
    // by its own names, not as zeros.
    if constexpr (N == 4) {
      if (detail::IsKind(L, idx, kColor)) {
        static const char* const rgba[] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) v[i] = detail::FieldNumber(L, idx, rgba[i]);
        return v;
      }
    }
    for (int i = 0; i < N; ++i) v[i] = detail::FieldNumber(L, idx, names[i]);
    return v;
  }
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
};

template <>
struct Stack<glm::vec2> : VecStack<2, kVector2> {};
template <>
struct Stack<glm::vec3> : VecStack<3, kVector3> {};
template <>
struct Stack<glm::vec4> : VecStack<4, kVector4> {};

template <>
struct Stack<glm::quat> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const glm::quat& q) {
    detail::PushValueTable(L, kQuaternion, 4);
    detail::SetFieldNumber(L, "x", q.x);
    detail::SetFieldNumber(L, "y", q.y);
    detail::SetFieldNumber(L, "z", q.z);
    detail::SetFieldNumber(L, "w", q.w);
  }
  static glm::quat Get(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) ThrowArgError(L, idx, "Quaternion");
    return glm::quat(detail::FieldNumber(L, idx, "w"), detail::FieldNumber(L, idx, "x"), detail::FieldNumber(L, idx, "y"),
                     detail::FieldNumber(L, idx, "z"));
  }
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
};

template <>
struct Stack<engine::Ray> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const engine::Ray& r);
  static engine::Ray Get(lua_State* L, int idx);
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
};

template <>
struct Stack<engine::RaycastHit> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const engine::RaycastHit& h);
  static engine::RaycastHit Get(lua_State* L, int idx);
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
};

}  // namespace lua
