#include "device/vorel_sdk_bridge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/main_thread.h"

namespace {

using device::VorelSdkBridge;

class VorelSdkBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::JavaRuntime::Reset();
    engine::MainThread::Clear();
    bridge = VorelSdkBridge::Install();
    device::JavaRuntime::SetReceiver([this](const std::string& o, const std::string& m, const std::string& s) {
      EXPECT_EQ(o, "VorelSdkCallback");
      EXPECT_EQ(m, "onVorelMessageCallback");
      messages.push_back(nlohmann::json::parse(s));
    });
  }
  void TearDown() override {
    device::JavaRuntime::ResetReceiver();
    device::JavaRuntime::Reset();
    engine::MainThread::Clear();
  }
  std::shared_ptr<VorelSdkBridge> bridge;
  std::vector<nlohmann::json> messages;
};

TEST_F(VorelSdkBridgeTest, DefaultReactionsAnswerWithSuccessInALaterFrame) {
  device::AndroidJavaClass cls(VorelSdkBridge::kClassName);
  for (const char* m : {"init", "login", "pay", "logout", "getPushToken"}) cls.CallStatic(m, "{}");
  cls.CallStatic("vorelInvokeMethod", "initialize", "");
  EXPECT_TRUE(messages.empty());
  engine::MainThread::Drain();
  ASSERT_EQ(messages.size(), 5u);
  std::vector<int> actions;
  for (const auto& m : messages) {
    actions.push_back(m["action_code"].get<int>());
    EXPECT_EQ(m["result_code"], 0);
  }
  EXPECT_EQ(actions, (std::vector<int>{1, 2, 4, 3, 6}));
  EXPECT_FALSE(messages[1]["token"].get<std::string>().empty());
  EXPECT_EQ(bridge->calls.size(), 6u);
  EXPECT_EQ(bridge->CallsOf("vorelInvokeMethod").at(0).args.at(0).AsString(), "initialize");
}

TEST_F(VorelSdkBridgeTest, ScriptedReactionReplacesTheDefault) {
  bridge->AnswerWith("login", {VorelSdkBridge::Failure(2, 1005, "busy")});
  bridge->SetReaction("pay", nullptr);
  device::AndroidJavaClass cls(VorelSdkBridge::kClassName);
  cls.CallStatic("login");
  cls.CallStatic("pay", "{}");
  engine::MainThread::Drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].dump(), R"({"action_code":2,"error_code":1005,"error_msg":"busy","result_code":1})");
}

}  // namespace
