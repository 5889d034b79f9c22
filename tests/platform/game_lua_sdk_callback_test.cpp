#include "platform/game_lua_sdk_callback.h"

#include <gtest/gtest.h>

#include "platform/platform_sdk_manager.h"
#include "support/log_capture.h"

namespace {

class ThrowingFacade : public PlatformSdkManager {
 public:
  void CallBackEngine_iapStart(const std::string&) override { throw std::runtime_error("iap broke"); }
  void CallDeviceInfosCallback(const std::string& info) override { seen.push_back(info); }
  std::vector<std::string> seen;
};

TEST(GameLuaSDKCallback, HandsResultsToTheFacadeAndLogsItsErrors) {
  qrva::test::LogCapture log;
  GameLuaSDKCallback cb;
  EXPECT_TRUE(cb.OnMessage("WebSdkDevice_InfoFinish", "x"));  // no facade yet
  EXPECT_TRUE(log.Has("CallDeviceInfosCallback error :no platform facade"));
  auto facade = std::make_shared<ThrowingFacade>();
  facade->Awake();
  EXPECT_TRUE(cb.OnMessage("WebSdkIapFinish", "{}"));
  EXPECT_TRUE(cb.OnMessage("WebSdkDevice_InfoFinish", "{\"m\":1}"));
  EXPECT_FALSE(cb.OnMessage("Other", ""));
  EXPECT_TRUE(log.Has("iap broke"));
  EXPECT_EQ(facade->seen, std::vector<std::string>{"{\"m\":1}"});
  PlatformSdkManager::Instance.reset();
}

}  // namespace
