// Lua face of GameSetting (a global table): every field readable and writable by its name.
#include "core/game_setting.h"
#include "engine/texture.h"
#include "lua/class_builder.h"
#include "lua/registry.h"

namespace {

// The quoted names are what scripts use, so a C++ field can be renamed without touching Lua as
// long as its string stays. A new GameSetting field is out of reach for scripts until it has a
// line here.
void Register(lua::LuaState& s) {
  // The members are static, so &GameSetting::Develop is a plain int*, not a pointer to member: it
  // addresses the one process-wide variable, and no GameSetting object is needed. The field types
  // still set the limits: EncryptOffset is a uint8_t and holds only 0 to 255. For loadingTexture
  // the full Texture type comes from engine/texture.h, as game_setting.h only forward-declares it.
  lua::ClassBuilder<GameSetting>(s, "GameSetting")
      .StaticProperty("Develop", &GameSetting::Develop)
      .StaticProperty("DevelopEnv", &GameSetting::DevelopEnv)
      .StaticProperty("version", &GameSetting::version)
      .StaticProperty("OS", &GameSetting::OS)
      .StaticProperty("type", &GameSetting::type)
      .StaticProperty("language", &GameSetting::language)
      .StaticProperty("channel", &GameSetting::channel)
      .StaticProperty("name", &GameSetting::name)
      .StaticProperty("versionCode", &GameSetting::versionCode)
      .StaticProperty("bundleId", &GameSetting::bundleId)
      .StaticProperty("region", &GameSetting::region)
      .StaticProperty("assetNameKey", &GameSetting::assetNameKey)
      .StaticProperty("EncryptOffset", &GameSetting::EncryptOffset)
      .StaticProperty("verifyDate", &GameSetting::verifyDate)
      .StaticProperty("verifyTotalHour", &GameSetting::verifyTotalHour)
      .StaticProperty("loadingTexture", &GameSetting::loadingTexture)
      .StaticProperty("isMicroend", &GameSetting::isMicroend)
      .StaticProperty("isPublishEXE", &GameSetting::isPublishEXE)
      .StaticProperty("isUpdate", &GameSetting::isUpdate)
      .StaticProperty("showLog", &GameSetting::showLog)
      .StaticProperty("showFPS", &GameSetting::showFPS)
      .StaticProperty("showReporter", &GameSetting::showReporter)
      .StaticProperty("payOpenUrl", &GameSetting::payOpenUrl)
      .StaticProperty("isOnlyObfuAssetName", &GameSetting::isOnlyObfuAssetName)
      .StaticProperty("loadUWAPlugin", &GameSetting::loadUWAPlugin)
      .StaticProperty("isChangeAssetRoot", &GameSetting::isChangeAssetRoot)
      .StaticProperty("isFullPack", &GameSetting::isFullPack)
      .StaticProperty("showUserCenter", &GameSetting::showUserCenter)
      .StaticProperty("showVideo", &GameSetting::showVideo)
      .StaticProperty("isUseRandomWord", &GameSetting::isUseRandomWord)
      .StaticProperty("isGameLuaSDK", &GameSetting::isGameLuaSDK)
      .StaticProperty("isUseAPM", &GameSetting::isUseAPM)
      .StaticProperty("isNewGVoice", &GameSetting::isNewGVoice)
      .StaticProperty("isUseRopeGame", &GameSetting::isUseRopeGame)
      .StaticProperty("isSmallPackage", &GameSetting::isSmallPackage)
      .StaticProperty("isNormalSmallPackage", &GameSetting::isNormalSmallPackage)
      .StaticProperty("isH5SmallPackage", &GameSetting::isH5SmallPackage)
      .StaticProperty("unUseMatch", &GameSetting::unUseMatch)
      .StaticProperty("openFixedUpdate", &GameSetting::openFixedUpdate)
      .StaticProperty("isUseLoadingMatch", &GameSetting::isUseLoadingMatch)
      .StaticProperty("isCombineClient", &GameSetting::isCombineClient)
      .StaticProperty("otherChannel", &GameSetting::otherChannel)
      .StaticProperty("combineClientDefaultType", &GameSetting::combineClientDefaultType);
}

// Constructed during static initialisation, with just a name and a function pointer; Register
// itself needs a Lua state to run. The order of such objects across source files is unspecified,
// so nothing here may rely on another file's registrar existing already.
lua::Registrar registrar("GameSetting", Register);

}  // namespace
