/*
 * Checks that GameLuaSDKCallback maps message names to calls on the platform facade and logs what
 * goes wrong there, so that no exception reaches the sender.
 */
#include "platform/game_lua_sdk_callback.h"

#include <gtest/gtest.h>

#include "device/java_bridge.h"
#include "platform/platform_sdk_manager.h"
#include "support/log_capture.h"
#include "engine/game_object.h"
#include "support/engine_test.h"

namespace {

// One override throws and the other records, which covers both paths through a handler.
class ThrowingFacade : public PlatformSdkManager {
 public:
  void CallBackEngine_iapStart(const std::string&) override { throw std::runtime_error("iap broke"); }
  void CallDeviceInfosCallback(const std::string& info) override { seen.push_back(info); }
  std::vector<std::string> seen;
};

using GameLuaSDKCallbackTest = qrva::test::EngineTest;

TEST_F(GameLuaSDKCallbackTest, HandsResultsToTheFacadeAndLogsItsErrors) {
  qrva::test::LogCapture log;
  // The object's name matters: SendMessage finds its target by it further down.
  auto* go = engine::GameObject::Create("GameLuaSDKCallback").get();
  auto& cb = *go->AddComponent<GameLuaSDKCallback>();
  // True means that the name is known, not that the call succeeded.
  EXPECT_TRUE(cb.OnMessage("WebSdkDevice_InfoFinish", "x"));  // no facade yet
  EXPECT_TRUE(log.Has("CallDeviceInfosCallback error :no platform facade"));
  auto* facade = go->AddComponent<ThrowingFacade>();
  EXPECT_TRUE(cb.OnMessage("WebSdkIapFinish", "{}"));
  EXPECT_TRUE(cb.OnMessage("WebSdkDevice_InfoFinish", "{\"m\":1}"));
  EXPECT_FALSE(cb.OnMessage("Other", ""));
  EXPECT_TRUE(log.Has("iap broke"));
  EXPECT_EQ(facade->seen, std::vector<std::string>{"{\"m\":1}"});
  // Delivered by name from the Java side, in a later frame.
  device::JavaRuntime::SendMessage("GameLuaSDKCallback", "WebSdkDevice_InfoFinish", "later");
  // The count is still 1 because the message waits for the next engine step.
  EXPECT_EQ(facade->seen.size(), 1u);
  engine::Player::Step(0.02);
  EXPECT_EQ(facade->seen.back(), "later");
}

}  // namespace
