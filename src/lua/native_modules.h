// The native Lua modules: the Debian builds of lua-cjson, lpeg and luasocket (linked directly,
// their entry points declared here since their headers lack C linkage), and our own "struct" and
// "pb". Plus the two ways the host opens them: at once, or as preloaded modules.
#pragma once

#include <lua.hpp>

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace lua {

// struct.pack(fmt, ...), struct.unpack(fmt, s [, pos]), struct.size(fmt). Format:
//   < little endian, > big endian, = native, !n maximum alignment (n omitted: native)
//   b/B 8-bit, h/H 16-bit, i/I[n] n-byte integer (4 by default), l/L 64-bit, T size_t
//   f float, d double, x one zero byte of padding, s zero-terminated string,
//   c[n] n bytes (c0: pack the whole string; unpack a length read by the item before it)
// Upper case is unsigned. 64-bit values read back as numbers when a double holds them exactly,
// else as int64/uint64 values; they may be given as int64/uint64 values too.
int luaopen_struct(lua_State* L);

// pb.load(descriptorSetBytes) -> true: adds the message types of a compiled FileDescriptorSet.
// pb.encode(typeName, table) -> bytes; pb.decode(typeName, bytes) -> table.
// Nested messages are tables, repeated fields arrays, maps tables, enums numbers (names accepted
// when encoding), 64-bit fields numbers or int64/uint64 values as in "struct". Errors are Lua errors.
int luaopen_pb(lua_State* L);

// Calls open(name) and stores its result as package.loaded[name] (and returns nothing).
void OpenModule(lua_State* L, const char* name, lua_CFunction open);
// Makes `require(name)` open the module on first use.
void PreloadModule(lua_State* L, const char* name, lua_CFunction open);

// The host's set: "pb", "struct" and "lpeg" opened; "socket.core" and "mime.core" preloaded when
// openSocket is on; "cjson" and "cjson.safe" opened and stored under those names.
void OpenNativeModules(lua_State* L, bool openSocket);

}  // namespace lua
