// Lua face of LuaUtils' text, cipher and web operations (module Assets.Code._Manager).
#include "engine/web_request.h"
#include "engine/www.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

// nil reads as the empty text, for which the cipher answers none.
std::optional<std::string> Cipher(std::optional<std::string> (*op)(std::string_view, std::string_view),
                                  const std::optional<std::string>& str, const std::optional<std::string>& key) {
  return op(str.value_or(""), key.value_or(""));
}

void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("BytesToStr", [](const std::string& bytes) { return LuaUtils::BytesToStr(bytes); })
      .StaticFunction("StrToBytes", [](const std::string& str) { return LuaUtils::StrToBytes(str); })
      .StaticFunction("Base64Decode", [](const std::string& info, const std::string& code_type) {
        return LuaUtils::Base64Decode(info, code_type);
      })
      .StaticFunction("EncryptStr", [](const std::optional<std::string>& str, const std::optional<std::string>& key) {
        return Cipher(&LuaUtils::EncryptStr, str, key);
      })
      .StaticFunction("DecryptStr", [](const std::optional<std::string>& str, const std::optional<std::string>& key) {
        return Cipher(&LuaUtils::DecryptStr, str, key);
      })
      .StaticFunction("GetWWWObj", &LuaUtils::GetWWWObj)
      .StaticFunction("GetEngineWebRequestObj", &LuaUtils::GetEngineWebRequestObj);
}

lua::Registrar registrar("LuaUtilsText", Register);

}  // namespace
