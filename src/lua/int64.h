// Exact signed and unsigned 64-bit integers for Lua: userdata values with arithmetic, comparison
// and printing, reachable as the globals `int64` and `uint64` (new, tostring, tonumber, equals).
#pragma once

#include <lua.hpp>

namespace lua {

void OpenInt64(lua_State* L);

}  // namespace lua
