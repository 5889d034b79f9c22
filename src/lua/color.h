// A colour as Lua sees it: the Color value (r, g, b, a). Parameters of this type accept only
// values with the Color metatable, so overloads can tell a colour from a vector.
#pragma once

#include <glm/glm.hpp>

#include "lua/value_types.h"

namespace lua {

struct Color {
  glm::vec4 rgba{1, 1, 1, 1};
};

template <>
struct Stack<Color> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const Color& c) {
    detail::PushValueTable(L, kColor, 4);
    detail::SetFieldNumber(L, "r", c.rgba.r);
    detail::SetFieldNumber(L, "g", c.rgba.g);
    detail::SetFieldNumber(L, "b", c.rgba.b);
    detail::SetFieldNumber(L, "a", c.rgba.a);
  }
  static Color Get(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) ThrowArgError(L, idx, "Color");
    return Color{glm::vec4(detail::FieldNumber(L, idx, "r"), detail::FieldNumber(L, idx, "g"),
                           detail::FieldNumber(L, idx, "b"), detail::FieldNumber(L, idx, "a"))};
  }
  static bool Is(lua_State* L, int idx) { return detail::IsKind(L, idx, kColor); }
};

}  // namespace lua
