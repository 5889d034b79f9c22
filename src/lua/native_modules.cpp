#include "lua/native_modules.h"

namespace lua {

void OpenModule(lua_State* L, const char* name, lua_CFunction open) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaded");
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 1);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
}

void OpenNativeModules(lua_State* L, bool openSocket) {
  OpenModule(L, "pb", luaopen_pb);
  OpenModule(L, "struct", luaopen_struct);
  OpenModule(L, "lpeg", luaopen_lpeg);
  if (openSocket) {
    PreloadModule(L, "socket.core", luaopen_socket_core);
    PreloadModule(L, "mime.core", luaopen_mime_core);
  }
  OpenModule(L, "cjson", luaopen_cjson);
  OpenModule(L, "cjson.safe", luaopen_cjson_safe);
}

void PreloadModule(lua_State* L, const char* name, lua_CFunction open) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, open);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
}

}  // namespace lua
