// Lua face of StringEncrypt (module Assets.Plugins.Scripts).
#include "content/string_encrypt.h"
#include "lua/class_builder.h"
#include "lua/registry.h"

namespace {

using Assets::Plugins::Scripts::StringEncrypt;

// nil for none, else the text.
lua::LuaRef Text(lua_State* L, const std::optional<std::string>& v) {
  if (!v) return lua::LuaRef();
  lua_pushlstring(L, v->data(), v->size());
  lua::LuaRef ref(L, -1);
  lua_pop(L, 1);
  return ref;
}

void Register(lua::LuaState& s) {
  lua::ClassBuilder<StringEncrypt>(s, "StringEncrypt", "Assets.Plugins.Scripts")
      .StaticFunction("Encrypt", [](lua_State* L, const std::string& word, const std::string& key) {
        return Text(L, StringEncrypt::Encrypt(word, key));
      })
      .StaticFunction("Encrypt", [](lua_State* L, const std::string& word, const std::string& key, const std::string& ext) {
        return Text(L, StringEncrypt::Encrypt(word, key, ext));
      })
      .StaticFunction("EncryptRandomWord", [](lua_State* L, const std::string& word, const std::string& key) {
        return Text(L, StringEncrypt::EncryptRandomWord(word, key));
      })
      .StaticFunction("ReadObconfuseFile", [] { StringEncrypt::ReadObconfuseFile(); })
      .StaticFunction("Decode", [](const std::string& word, const std::string& key) { return StringEncrypt::Decode(word, key); })
      .StaticFunction("EncryptStr", [](lua_State* L, const std::string& str, const std::string& key) {
        return Text(L, StringEncrypt::EncryptStr(str, key));
      })
      .StaticFunction("DecryptStr", [](lua_State* L, const std::string& str, const std::string& key) {
        return Text(L, StringEncrypt::DecryptStr(str, key));
      })
      .StaticFunction("GetAssetNameByObfucation", [](const std::string& assetName, const std::string& md5Path) {
        return StringEncrypt::GetAssetNameByObfucation(assetName, md5Path);
      })
      .StaticFunction("Base64Decode", [](const std::string& info, const std::string& codeType) {
        return StringEncrypt::Base64Decode(info, codeType);
      })
      .StaticFunction("Base64Encode", [](const std::string& info, const std::string& codeType) {
        return StringEncrypt::Base64Encode(info, codeType);
      })
      .StaticFunction("GetTransferAssetName", [](const std::string& name) { return StringEncrypt::GetTransferAssetName(name); })
      .StaticProperty("fileNameToRandomWordFile", &StringEncrypt::fileNameToRandomWordFile);
}

lua::Registrar registrar("StringEncrypt", Register);

}  // namespace
