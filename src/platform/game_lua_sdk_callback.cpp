#include "platform/game_lua_sdk_callback.h"

#include <stdexcept>

#include "engine/log.h"
#include "platform/platform_sdk_manager.h"

namespace {
PlatformSdkManager& Facade() {
  auto* m = PlatformSdkManager::getInstance();
  if (!m) throw std::runtime_error("no platform facade");
  return *m;
}
}  // namespace

void GameLuaSDKCallback::WebSdkIapFinish(const std::string& info) {
  try {
    Facade().CallBackEngine_iapStart(info);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

void GameLuaSDKCallback::WebSdkDevice_InfoFinish(const std::string& info) {
  try {
    Facade().CallDeviceInfosCallback(info);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("CallDeviceInfosCallback error :") + e.what());
  }
}

bool GameLuaSDKCallback::OnMessage(const std::string& method, const std::string& arg) {
  if (method == "WebSdkIapFinish") {
    WebSdkIapFinish(arg);
  } else if (method == "WebSdkDevice_InfoFinish") {
    WebSdkDevice_InfoFinish(arg);
  } else {
    return false;
  }
  return true;
}
