#include "platform/platform_components.h"

#include "engine/component_registry.h"
#include "platform/android_sdk_manager.h"
#include "platform/game_center_sdk.h"
#include "platform/game_lua_sdk_callback.h"
#include "platform/steam_manager.h"
#include "platform/vorel_sdk_callback.h"

void RegisterPlatformComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<PlatformSdkManager>("PlatformSdkManager");
  ComponentRegistry::Register<AndroidSdkManager>("AndroidSdkManager");
  ComponentRegistry::Register<SteamManager>("SteamManager");
  ComponentRegistry::Register<VorelSdkCallback>("VorelSdkCallback");
  ComponentRegistry::Register<GameLuaSDKCallback>("GameLuaSDKCallback");
  ComponentRegistry::Register<GameCenterSDK>("GameCenterSDK");
}
