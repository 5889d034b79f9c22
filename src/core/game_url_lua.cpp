// Lua face of GameURL (a global table): every field readable and writable by its name. The two
// JSON documents read as Lua tables (objects keyed by name, arrays from 1, null as nil) and take a
// table, a JSON text or nil when written.
#include "core/game_url.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

using Json = GameURL::Json;

void PushJson(lua_State* L, const Json& j) {
  switch (j.type()) {
    case Json::value_t::object:
      lua_createtable(L, 0, static_cast<int>(j.size()));
      for (auto it = j.begin(); it != j.end(); ++it) {
        PushJson(L, it.value());
        lua_setfield(L, -2, it.key().c_str());
      }
      break;
    case Json::value_t::array: {
      lua_createtable(L, static_cast<int>(j.size()), 0);
      int i = 1;
      for (const auto& e : j) {
        PushJson(L, e);
        lua_rawseti(L, -2, i++);
      }
      break;
    }
    case Json::value_t::string: {
      const auto& s = j.get_ref<const std::string&>();
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case Json::value_t::boolean:
      lua_pushboolean(L, j.get<bool>());
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      lua_pushnumber(L, j.get<double>());
      break;
    default:
      lua_pushnil(L);
      break;
  }
}

Json ToJson(lua_State* L, int idx, int depth = 0) {
  if (depth > 64) throw std::runtime_error("GameURL: table nested too deeply");
  idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
  switch (lua_type(L, idx)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(L, idx) != 0;
    case LUA_TNUMBER: {
      double d = lua_tonumber(L, idx);
      if (d == static_cast<double>(static_cast<long long>(d))) return static_cast<long long>(d);
      return d;
    }
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      return std::string(s, n);
    }
    case LUA_TTABLE: {
      size_t n = lua_objlen(L, idx);
      if (n > 0) {
        Json arr = Json::array();
        for (size_t i = 1; i <= n; ++i) {
          lua_rawgeti(L, idx, static_cast<int>(i));
          arr.push_back(ToJson(L, -1, depth + 1));
          lua_pop(L, 1);
        }
        return arr;
      }
      Json obj = Json::object();
      lua_pushnil(L);
      while (lua_next(L, idx) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) obj[lua_tostring(L, -2)] = ToJson(L, -1, depth + 1);
        lua_pop(L, 1);
      }
      return obj;
    }
    default:
      return nullptr;
  }
}

lua::LuaRef Read(lua_State* L, const Json& j) {
  PushJson(L, j);
  lua::LuaRef ref(L, -1);
  lua_pop(L, 1);
  return ref;
}

// A JSON text is parsed; a table is converted; nil clears the document.
Json Write(lua_State* L, const lua::LuaRef& v) {
  v.Push(L);
  Json out;
  if (lua_type(L, -1) == LUA_TSTRING) {
    out = Json::parse(lua_tostring(L, -1), nullptr, false);
    if (out.is_discarded()) out = nullptr;
  } else {
    out = ToJson(L, -1);
  }
  lua_pop(L, 1);
  return out;
}

void Register(lua::LuaState& s) {
  lua::ClassBuilder<GameURL>(s, "GameURL")
      .StaticProperty("data", [](lua_State* L) { return Read(L, GameURL::data); },
                      [](lua_State* L, lua::LuaRef v) { GameURL::data = Write(L, v); })
      .StaticProperty("pcData", [](lua_State* L) { return Read(L, GameURL::pcData); },
                      [](lua_State* L, lua::LuaRef v) { GameURL::pcData = Write(L, v); })
      .StaticProperty("getURL", &GameURL::getURL)
      .StaticProperty("getINITIP", &GameURL::getINITIP)
      .StaticProperty("gameId", &GameURL::gameId)
      .StaticProperty("getURL2", &GameURL::getURL2)
      .StaticProperty("inNet", &GameURL::inNet)
      .StaticProperty("inApk", &GameURL::inApk)
      .StaticProperty("outNet", &GameURL::outNet)
      .StaticProperty("outApk", &GameURL::outApk)
      .StaticProperty("outNet_wd", &GameURL::outNet_wd)
      .StaticProperty("outApk_wd", &GameURL::outApk_wd)
      .StaticProperty("outNet_wd2", &GameURL::outNet_wd2)
      .StaticProperty("outApk_wd2", &GameURL::outApk_wd2)
      .StaticProperty("cdn", &GameURL::cdn)
      .StaticProperty("apk", &GameURL::apk)
      .StaticProperty("phpLossURL", &GameURL::phpLossURL)
      .StaticProperty("getVerifyInit", &GameURL::getVerifyInit)
      .StaticProperty("isVerify", &GameURL::isVerify);
}

lua::Registrar registrar("GameURL", Register);

}  // namespace
