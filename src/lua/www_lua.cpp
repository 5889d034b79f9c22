// Lua face of the older download object: WWW.New(url) gets; WWW.New(url, postData[, headers]) posts
// the bytes with the header table ({name = value}, nil for none). Then isDone, text, bytes, error
// (nil unless the download failed) and url.
#include <algorithm>

#include "engine/www.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"
#include "lua/lua_ref.h"

namespace lua {

namespace {

using engine::WWW;

// The table's pairs, sorted by name: a Lua table has no order, and every run should send alike.
WWW::Headers HeaderTable(lua_State* L, const LuaRef& table) {
  WWW::Headers out;
  if (!table) return out;
  table.Push(L);
  struct Pop {
    lua_State* L;
    int top;
    ~Pop() { lua_settop(L, top); }
  } pop{L, lua_gettop(L) - 1};
  if (!lua_istable(L, -1)) throw ArgError("bad argument #3 to 'WWW.New' (table of header names and values expected)");
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) != LUA_TSTRING || lua_type(L, -1) != LUA_TSTRING)
      throw ArgError("bad argument #3 to 'WWW.New' (header names and values must be strings)");
    size_t n = 0, m = 0;
    const char* name = lua_tolstring(L, -2, &n);
    const char* value = lua_tolstring(L, -1, &m);
    out.emplace_back(std::string(name, n), std::string(value, m));
    lua_pop(L, 1);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

void RegisterWwwClass(LuaState& s) {
  ClassBuilder<WWW>(s, "WWW")
      .Constructor([](const std::string& url) { return std::make_shared<WWW>(url); })
      .Constructor([](const std::string& url, const std::string& postData) { return std::make_shared<WWW>(url, postData); })
      .Constructor([](lua_State* L, const std::string& url, const std::string& postData, const LuaRef& headers) {
        return std::make_shared<WWW>(url, postData, HeaderTable(L, headers));
      })
      .Property("url", &WWW::url)
      .Property("isDone", &WWW::isDone)
      .Property("text", &WWW::text)
      .Property("bytes", [](const WWW& w) { return w.bytes(); })
      .Property("error", &WWW::error);
}

}  // namespace lua
