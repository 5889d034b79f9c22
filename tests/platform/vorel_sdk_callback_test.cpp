/*
 * Checks the way back from the SDK to the game. A message sent by the Java side waits until the
 * next Frame(), where VorelSdkCallback decodes it and raises an event. SetCallBack() connects the
 * facade's handlers to those events, and the handlers pass a string, or no text, to the facade's
 * slots. Tests therefore fill the slots and send before they run the frame, then compare the
 * recorded texts, the log and the quit flag.
 */
#include "platform/vorel_sdk_callback.h"

#include <gtest/gtest.h>

#include "platform/vorel_sdk_agent.h"
#include "sdk_fixture.h"

namespace {

using device::VorelSdkBridge;
using Texts = std::vector<std::optional<std::string>>;

// Connects the facade once for every test of this class. Tests that need an unconnected facade use
// the plain fixture under another name.
class VorelSdkCallbackTest : public qrva::test::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    manager->SetCallBack();
  }
};

TEST_F(VorelSdkCallbackTest, LoginSuccessReachesTheSlotInALaterFrameWithTheTokenInNoLogLine) {
  Texts got;
  manager->loginCallbackEvent = Recorder(got);
  sdk->AnswerWith("login", {VorelSdkBridge::LoginSuccess("u1", "TOKEN-5e3f9a", "acc", "SIGN-77")});
  manager->vlsdk_login();
  EXPECT_TRUE(got.empty());  // never inside the call
  Frame();
  // The slot gets "0", uid, token and account joined by commas. The sign is not handed on, and the
  // log lines carry only uid and account.
  EXPECT_EQ(got, Texts{"0,u1,TOKEN-5e3f9a,acc"});
  EXPECT_TRUE(log.Has("uid = u1, account = acc"));
  EXPECT_TRUE(log.Has("loginSucc, uid = u1, uname = acc"));
  EXPECT_FALSE(log.Contains("TOKEN-5e3f9a"));
  EXPECT_FALSE(log.Contains("SIGN-77"));
}

// Each row names a slot by member pointer. In the expected lists {std::nullopt} means the slot was
// called once without text, while {} means it was not called at all. A login failure carries a
// leading "1", the code and the message, but a pay failure carries only its message, so the code 3
// is dropped.
TEST_F(VorelSdkCallbackTest, ResultsBecomeTheStringsLuaIsHanded) {
  struct Row {
    std::string message;
    PlatformSdkManager::CallBackEvent PlatformSdkManager::*slot;
    Texts expected;
  };
  std::vector<Row> rows = {
      {VorelSdkBridge::Failure(2, 1005, "busy"), &PlatformSdkManager::loginCallbackEvent, {"1,1005,busy"}},
      {VorelSdkBridge::PaySuccess(), &PlatformSdkManager::payCallback, {"ok"}},
      {VorelSdkBridge::Failure(4, 3, "余额不足"), &PlatformSdkManager::payCallback, {"余额不足"}},
      {VorelSdkBridge::LogoutSuccess(), &PlatformSdkManager::logOutCallbackEvent, {std::nullopt}},
      {VorelSdkBridge::BackKey(), &PlatformSdkManager::pressBackKeyCallEvent, {std::nullopt}},
      {VorelSdkBridge::Compat(R"({"k":1})"), &PlatformSdkManager::callBackWithJson, {R"({"k":1})"}},
      // Failures that are ignored.
      {VorelSdkBridge::Failure(3, 1, "x"), &PlatformSdkManager::logOutCallbackEvent, {}},
      {VorelSdkBridge::Failure(8, 1, "x"), &PlatformSdkManager::pressBackKeyCallEvent, {}},
  };
  for (const auto& row : rows) {
    // The recorder keeps a reference to this row's list, so the slot is emptied again before the
    // list goes out of scope.
    Texts got;
    (*manager).*row.slot = Recorder(got);
    VorelSdkBridge::Send(row.message);
    Frame();
    EXPECT_EQ(got, row.expected) << row.message;
    (*manager).*row.slot = nullptr;
  }
}

TEST_F(VorelSdkCallbackTest, UnknownActionsTouchNoSlot) {
  Texts got;
  using Slot = PlatformSdkManager::CallBackEvent PlatformSdkManager::*;
  for (Slot slot : {&PlatformSdkManager::loginCallbackEvent, &PlatformSdkManager::payCallback,
                    &PlatformSdkManager::logOutCallbackEvent, &PlatformSdkManager::callBackWithJson,
                    &PlatformSdkManager::pressBackKeyCallEvent}) {
    (*manager).*slot = Recorder(got);
  }
  // An action code of 0, one of 10 and a message with no action code at all are treated alike: no
  // slot is called and no quit is requested.
  VorelSdkBridge::Send(R"({"action_code":0,"result_code":0})");
  VorelSdkBridge::Send(R"({"action_code":10,"result_code":0})");
  VorelSdkBridge::Send(R"({"result_code":0})");
  Frame();
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(engine::Application::quitRequested());
}

// Of the three exit codes only 2 ends the application; 1 is logged, and 3 leaves it running as
// well. The quitting case comes last so that the checks before it see the flag still unset.
TEST_F(VorelSdkCallbackTest, ChannelExitQuitsAndGameExitOnlyLogs) {
  VorelSdkBridge::Send(VorelSdkBridge::Exit(1));
  Frame();
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_TRUE(log.Has("onGameExit"));
  VorelSdkBridge::Send(VorelSdkBridge::Exit(3));
  Frame();
  EXPECT_FALSE(engine::Application::quitRequested());
  sdk->AnswerWith("exit", {VorelSdkBridge::Exit(2)});
  manager->vlsdk_Quit();
  Frame();
  EXPECT_TRUE(engine::Application::quitRequested());
}

// SetUp has already connected the handlers once. A second call adds another set and does not
// replace the first, so one message fills the slot twice.
TEST_F(VorelSdkCallbackTest, TwoSetCallBackCallsGiveTwoCallbacksForOneLogin) {
  manager->SetCallBack();
  Texts got;
  manager->loginCallbackEvent = Recorder(got);
  VorelSdkBridge::Send(VorelSdkBridge::LoginSuccess("u1", "t", "acc"));
  Frame();
  EXPECT_EQ(got, (Texts{"0,u1,t,acc", "0,u1,t,acc"}));
}

// The token takes two frames. The first delivers the init success, whose handler calls
// getPushToken; the answer to that call is queued and arrives in the second. That is why the token
// is still empty in between.
TEST_F(VorelSdkCallbackTest, InitSuccessAsksForThePushTokenWhichIsKeptButNeverLogged) {
  sdk->AnswerWith("getPushToken", {VorelSdkBridge::PushToken("PUSH-abc123")});
  VorelSdkAgent::GetInstance()->init();
  Frame();  // init success: the handler asks for the token
  EXPECT_TRUE(log.Has("initSucc"));
  ASSERT_EQ(sdk->CallsOf("getPushToken").size(), 1u);
  EXPECT_EQ(manager->GetNotificationToken(), "");
  Frame();  // the token arrives
  EXPECT_EQ(manager->GetNotificationToken(), "PUSH-abc123");
  EXPECT_FALSE(log.Contains("PUSH-abc123"));
}

// No callBackWithJson slot is set here: the text is kept in jsonParams and logged whether or not
// anyone listens.
TEST_F(VorelSdkCallbackTest, CompatResultIsKeptAndLogged) {
  VorelSdkBridge::Send(VorelSdkBridge::Compat("{\"a\":2}"));
  Frame();
  EXPECT_EQ(manager->jsonParams, "{\"a\":2}");
  EXPECT_TRUE(log.Has("jsonParams = {\"a\":2}"));
}

TEST_F(VorelSdkCallbackTest, MessageThatIsNotJsonIsLoggedWithoutItsContent) {
  Texts got;
  manager->loginCallbackEvent = Recorder(got);
  // The closing brace is missing, so parsing fails although the fields look complete. The log line
  // gives only the length, because a damaged message may still hold a token.
  const std::string broken = R"({"action_code":2,"result_code":0,"token":"SECRET-TOKEN")";
  VorelSdkBridge::Send(broken);
  Frame();
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(log.Has("onVorelMessageCallback: result message is not valid JSON (length " +
                      std::to_string(broken.size()) + ")"));
  EXPECT_FALSE(log.Contains("SECRET"));
}

// Both messages are delivered in the same frame. The failures are logged even though no slot is
// set to take them.
TEST_F(VorelSdkCallbackTest, FailuresAreLoggedWithCodeAndMessage) {
  VorelSdkBridge::Send(VorelSdkBridge::Failure(1, 7, "no network"));
  VorelSdkBridge::Send(VorelSdkBridge::Failure(4, 9, "cancel"));
  Frame();
  EXPECT_TRUE(log.Has("initFailure, errorCode = 7, errorMsg = no network"));
  EXPECT_TRUE(log.Has("payFailure, errorCode = 9, errorMsg = cancel"));
}

// Every slot of the facade, for the checks that a message reaches none of them.
constexpr PlatformSdkManager::CallBackEvent PlatformSdkManager::* kAllSlots[] = {
    &PlatformSdkManager::loginCallbackEvent,   &PlatformSdkManager::payCallback,
    &PlatformSdkManager::getPhotoCallback,     &PlatformSdkManager::customCallBack,
    &PlatformSdkManager::publicCallBack,       &PlatformSdkManager::callBackWithJson,
    &PlatformSdkManager::logOutCallbackEvent,  &PlatformSdkManager::initSuccessCallEvent,
    &PlatformSdkManager::pressBackKeyCallEvent, &PlatformSdkManager::appQuitCallback,
    &PlatformSdkManager::engineIAPCallback,    &PlatformSdkManager::purlCallbackEvent,
};

TEST_F(VorelSdkCallbackTest, PurlResultIsRaisedButNoSlotOfTheFacadeTakesIt) {
  Texts slots;
  for (auto slot : kAllSlots) (*manager).*slot = Recorder(slots);
  std::vector<std::string> raised;
  // Empty slots alone would also fit a message that was never decoded. A handler on the receiver's
  // own event shows that it did arrive.
  callback->PRULCallbackEvent.Add([&](const std::string& info) { raised.push_back(info); });
  VorelSdkBridge::Send(VorelSdkBridge::Purl("info"));
  Frame();
  EXPECT_EQ(raised, std::vector<std::string>{"info"});  // the message was read as a purl result
  EXPECT_TRUE(slots.empty());
}

// Without SetCallBack the facade has no handler on the receiver: results are decoded and dropped.
using VorelSdkCallbackUnset = qrva::test::SdkFixture;

TEST_F(VorelSdkCallbackUnset, ResultsBeforeSetCallBackFindNoHandler) {
  Texts got;
  // One list serves all the slots, so a call to any of them would show up in it.
  for (auto slot : kAllSlots) (*manager).*slot = Recorder(got);
  VorelSdkBridge::Send(VorelSdkBridge::LoginSuccess("u", "t", "a"));
  VorelSdkBridge::Send(VorelSdkBridge::PaySuccess());
  VorelSdkBridge::Send(VorelSdkBridge::LogoutSuccess());
  Frame();
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(log.Contains("loginSucc"));

  // The three earlier results are not kept for later: after connecting, the list holds just the
  // one new login.
  manager->SetCallBack();
  VorelSdkBridge::Send(VorelSdkBridge::LoginSuccess("u", "t", "a"));
  Frame();
  EXPECT_EQ(got, Texts{"0,u,t,a"});
}

// These messages go straight to methods of the startup object by name and do not pass through
// VorelSdkCallback. vlsdkCallBack feeds two slots, custom before public, while each of the other
// three methods feeds one.
TEST_F(VorelSdkCallbackTest, StringTargetsOfTheStartupObjectReachTheirSlots) {
  Texts custom, pub, json, photo;
  std::vector<std::string> config;
  manager->customCallBack = [&](const std::optional<std::string>& s) {
    custom.push_back(s);
    EXPECT_TRUE(pub.empty());  // custom first
  };
  manager->publicCallBack = Recorder(pub);
  manager->callBackWithJson = Recorder(json);
  manager->getPhotoCallback = Recorder(photo);
  manager->SetOnConfigurationChangedCallback([&](const std::string& s) { config.push_back(s); });
  for (auto [method, arg] : std::vector<std::pair<std::string, std::string>>{
           {"vlsdkCallBack", "quit"}, {"vlsdkCallBackWithJson", "{}"}, {"getPhoto_Callback", "/p.png"},
           {"OnConfigurationChanged", "fold"}}) {
    device::JavaRuntime::SendMessage(kStartupObject, method, arg);
  }
  // The photo answer comes back as a message to the object named here, so the name must be that of
  // the facade's object. It is sent after "/p.png", and the slot receives the two in that order.
  activity->photoAnswerObject = kStartupObject;
  activity->photoAnswer = "/taken.png";
  manager->getPhoto("head");
  Frame();
  EXPECT_EQ(custom, Texts{"quit"});
  EXPECT_EQ(pub, Texts{"quit"});
  EXPECT_EQ(json, Texts{"{}"});
  EXPECT_EQ(photo, (Texts{"/p.png", "/taken.png"}));
  EXPECT_EQ(config, std::vector<std::string>{"fold"});
}

}  // namespace
