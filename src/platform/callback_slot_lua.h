// Callback slots as Lua sees them: a Lua function assigned to a slot becomes a C++ callable, and
// reading a slot gives back that function (or a callable over a slot C++ filled). Main thread.
#pragma once

#include <string>
#include <vector>

#include "lua/lua_ref.h"
#include "platform/platform_sdk_manager.h"

namespace platform_lua {

// Calls the Lua function with the text, or with nothing (nil in Lua) when there is none.
PlatformSdkManager::CallBackEvent TextSlot(lua::LuaFunction fn);
// Calls the Lua function with the text.
std::function<void(const std::string&)> StringSlot(lua::LuaFunction fn);
// Calls the Lua function with the texts as an array.
std::function<void(const std::vector<std::string>&)> StringsSlot(lua::LuaFunction fn);

// The slot as a Lua value: its Lua function, a function calling a C++ slot, or nil when empty.
lua::LuaRef SlotValue(lua_State* L, const PlatformSdkManager::CallBackEvent& slot);

// The Lua function a slot was made from (empty when it holds none).
template <class Fn>
lua::LuaRef LuaFunctionOf(lua_State* L, const Fn& slot);

}  // namespace platform_lua
