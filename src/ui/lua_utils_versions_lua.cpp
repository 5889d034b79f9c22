// Lua face of LuaUtils' asset versions and in-game asset list (module Assets.Code._Manager).
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

// The Lua callback of a file read; nil reads the file and calls nothing.
std::function<void(const std::string&)> TextCallback(lua::LuaFunction callback) {
  if (!callback) return {};
  return [callback = std::move(callback)](const std::string& text) { callback(text); };
}

void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("GetAssetMD5", [](const std::string& assetName) { return LuaUtils::GetAssetMD5(assetName); })
      .StaticFunction("ChangeAssetPath", [](const std::string& name) { return LuaUtils::ChangeAssetPath(name); })
      .StaticFunction("GetVersionCode", &LuaUtils::GetVersionCode)
      .StaticFunction("GetPackInfo", &LuaUtils::GetPackInfo)
      .StaticFunction("GetCdnUrl", &LuaUtils::GetCdnUrl)
      .StaticFunction("GetStreamingAssetObfuName", &LuaUtils::GetStreamingAssetObfuName)
      .StaticFunction("UpdateAssetInfos", &LuaUtils::UpdateAssetInfos)
      .StaticFunction("SetLocalAssetInfos", &LuaUtils::SetLocalAssetInfos)
      .StaticFunction("WriteAssetInfoImmediately", &LuaUtils::WriteAssetInfoImmediately)
      .StaticFunction("SetWriteAssetInfoSizeLimit", &LuaUtils::SetWriteAssetInfoSizeLimit)
      .StaticFunction("SetWriteAssetInfoCount", &LuaUtils::SetWriteAssetInfoCount)
      .StaticFunction("ReadFile", [](const std::string& path, lua::LuaFunction callback) {
        LuaUtils::ReadFile(path, TextCallback(std::move(callback)));
      })
      .StaticFunction("ReadPackFile", [](const std::string& path, lua::LuaFunction callback) {
        LuaUtils::ReadPackFile(path, TextCallback(std::move(callback)));
      })
      .StaticFunction("ClearServerAssetInfoFile", &LuaUtils::ClearServerAssetInfoFile);
}

lua::Registrar registrar("LuaUtilsVersions", Register);

}  // namespace
