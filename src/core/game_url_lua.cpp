// Lua face of GameURL (a global table): every field readable and writable by its name. The two
// JSON documents read as Lua tables (objects keyed by name, arrays from 1, null as nil) and take a
// table, a JSON text or nil when written. Each document is one Lua table for as long as C++ does
// not replace it: fields Lua writes into it stay, and C++ reads them through GameURL::Data().
#include <cmath>

#include "core/bounded_json.h"
#include "core/game_url.h"
#include "engine/log.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

using Json = GameURL::Json;

constexpr int kMaxLevels = BoundedJson::kMaxDepth;

// Recurses once per level: the depth is bounded and the stack checked at each level, so a deep
// document is a Lua error, never a crash.
void PushJson(lua_State* L, const Json& j, int level) {
  if (!lua_checkstack(L, 3)) throw std::runtime_error("GameURL: no Lua stack left for the document");
  if ((j.is_object() || j.is_array()) && level > kMaxLevels)
    throw std::runtime_error("GameURL: document nested deeper than " + std::to_string(kMaxLevels) + " levels");
  switch (j.type()) {
    case Json::value_t::object:
      lua_createtable(L, 0, static_cast<int>(j.size()));
      for (auto it = j.begin(); it != j.end(); ++it) {
        PushJson(L, it.value(), level + 1);
        lua_setfield(L, -2, it.key().c_str());
      }
      break;
    case Json::value_t::array: {
      lua_createtable(L, static_cast<int>(j.size()), 0);
      int i = 1;
      for (const auto& e : j) {
        PushJson(L, e, level + 1);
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

// Whole numbers inside the 64-bit range become JSON integers; other finite numbers stay floating
// point; NaN and the infinities have no JSON form and become null.
Json NumberJson(double d) {
  if (!std::isfinite(d)) return nullptr;
  if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<long long>(d);
  return d;
}

Json ToJson(lua_State* L, int idx, int level = 1) {
  idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
  switch (lua_type(L, idx)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(L, idx) != 0;
    case LUA_TNUMBER:
      return NumberJson(lua_tonumber(L, idx));
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      return std::string(s, n);
    }
    case LUA_TTABLE: {
      if (level > kMaxLevels) throw std::runtime_error("GameURL: table nested too deeply");
      if (!lua_checkstack(L, 3)) throw std::runtime_error("GameURL: no Lua stack left for the table");
      size_t n = lua_objlen(L, idx);
      if (n > 0) {
        Json arr = Json::array();
        for (size_t i = 1; i <= n; ++i) {
          lua_rawgeti(L, idx, static_cast<int>(i));
          arr.push_back(ToJson(L, -1, level + 1));
          lua_pop(L, 1);
        }
        return arr;
      }
      Json obj = Json::object();
      lua_pushnil(L);
      while (lua_next(L, idx) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) obj[lua_tostring(L, -2)] = ToJson(L, -1, level + 1);
        lua_pop(L, 1);
      }
      return obj;
    }
    default:
      return nullptr;
  }
}

// The table Lua holds for one document, and the document as that table was made from it (or last
// read back from it). A document that no longer equals its snapshot was replaced by C++.
struct Mirror {
  lua::LuaRef table;
  std::shared_ptr<lua::StateLife> life;
  Json snapshot;

  bool Holds(lua_State* L, const Json& doc) const {
    return table.IsValid() && life == lua::LifeOf(L) && doc == snapshot;
  }
};

Mirror& MirrorOf(const Json& doc) {
  static Mirror data, pcData;
  return &doc == &GameURL::data ? data : pcData;
}

lua::LuaRef Read(lua_State* L, const Json& doc) {
  Mirror& m = MirrorOf(doc);
  if (m.Holds(L, doc)) return m.table;
  int top = lua_gettop(L);
  try {
    PushJson(L, doc, 1);
  } catch (...) {
    lua_settop(L, top);
    throw;
  }
  m.table = lua::LuaRef(L, -1);
  m.life = lua::LifeOf(L);
  m.snapshot = doc;
  lua_settop(L, top);
  return m.table;
}

// A JSON text is parsed; a table is converted and becomes the document's table; nil clears it.
void Write(lua_State* L, Json& doc, const lua::LuaRef& v) {
  Mirror& m = MirrorOf(doc);
  v.Push(L);
  Json out;
  bool isTable = lua_type(L, -1) == LUA_TTABLE;
  try {
    if (lua_type(L, -1) == LUA_TSTRING) {
      size_t n = 0;
      const char* s = lua_tolstring(L, -1, &n);
      out = BoundedJson::Parse<Json>(std::string_view(s, n));
      if (out.is_discarded()) out = nullptr;
    } else {
      out = ToJson(L, -1);
    }
  } catch (...) {
    lua_pop(L, 1);
    throw;
  }
  lua_pop(L, 1);
  doc = std::move(out);
  m.table = isTable ? v : lua::LuaRef();
  m.life = isTable ? lua::LifeOf(L) : nullptr;
  m.snapshot = doc;
}

// Lua tables have no member order: members read back keep the order they had in ref, and new
// ones follow.
Json InOrderOf(Json now, const Json& ref) {
  if (now.is_object() && ref.is_object()) {
    Json out = Json::object();
    for (auto it = ref.begin(); it != ref.end(); ++it) {
      auto found = now.find(it.key());
      if (found == now.end()) continue;
      out[it.key()] = InOrderOf(std::move(*found), it.value());
      now.erase(found);
    }
    for (auto it = now.begin(); it != now.end(); ++it) out[it.key()] = std::move(it.value());
    return out;
  }
  if (now.is_array() && ref.is_array()) {
    for (size_t i = 0; i < now.size() && i < ref.size(); ++i) now[i] = InOrderOf(std::move(now[i]), ref[i]);
  }
  return now;
}

// Before C++ reads a document: what Lua wrote into its table since it was made comes back.
void Pull(Json& doc) {
  Mirror& m = MirrorOf(doc);
  if (!m.table.IsValid() || doc != m.snapshot) return;
  lua_State* L = m.table.L();
  int top = lua_gettop(L);
  try {
    m.table.Push(L);
    Json now = InOrderOf(ToJson(L, -1), m.snapshot);
    if (now != m.snapshot) {
      doc = now;
      m.snapshot = std::move(now);
    }
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("GameURL: Lua's table is not read back: ") + e.what());
  }
  lua_settop(L, top);
}

void Register(lua::LuaState& s) {
  GameURL::syncFromLua = &Pull;
  lua::ClassBuilder<GameURL>(s, "GameURL")
      .StaticProperty("data", [](lua_State* L) { return Read(L, GameURL::data); },
                      [](lua_State* L, lua::LuaRef v) { Write(L, GameURL::data, v); })
      .StaticProperty("pcData", [](lua_State* L) { return Read(L, GameURL::pcData); },
                      [](lua_State* L, lua::LuaRef v) { Write(L, GameURL::pcData, v); })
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
