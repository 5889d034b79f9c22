/*
 * Drives the GameCenterSDK component against the shared device::SocialPlatform, where the tests
 * set the user, the outcomes and the achievement lists. Requests go to that service and their
 * answers return as text through callback slots on the component, normally in a later frame.
 * Reports made with no signed-in user are the exception and answer at once. The last test repeats
 * the main calls with slots filled from Lua.
 */
#include "platform/game_center_sdk.h"

#include <gtest/gtest.h>

#include "device/social_platform.h"
#include "engine/game_object.h"
#include "support/engine_test.h"

namespace {

class GameCenterSDKTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The service is shared between tests, so a signed-in user left over from one would change how
    // reports answer in the next.
    social().Reset();
    sdk = engine::GameObject::Create("GameCenter")->AddComponent<GameCenterSDK>();
    // Each slot fills its own vector, so a test can tell an answer on the wrong slot from a
    // missing one.
    sdk->loginCallbackEvent = [this](const std::string& s) { logins.push_back(s); };
    sdk->reportScoreCallBackEvent = [this](const std::string& s) { scores.push_back(s); };
    sdk->reportProgressCallbackEvent = [this](const std::string& s) { progress.push_back(s); };
  }
  void TearDown() override {
    social().Reset();
    EngineTest::TearDown();
  }
  static device::SocialPlatform& social() { return device::SocialPlatform::Get(); }
  void Frame() { Frames(1); }
  // Running the frame inside means the answer, success or failure, has arrived when this returns.
  void SignIn() {
    sdk->InitGameCenter();
    Frame();
  }

  // Not owned here: the component belongs to its game object, and one test destroys it, after
  // which the pointer must not be used.
  GameCenterSDK* sdk = nullptr;
  std::vector<std::string> logins, scores, progress;
};

TEST_F(GameCenterSDKTest, SuccessfulSignInHandsTheUserInALaterFrame) {
  social().userId = "G:42";
  social().userName = "玩家";
  social().userUnderage = true;
  sdk->InitGameCenter();
  EXPECT_TRUE(logins.empty());
  Frame();
  // The parts are result code, user id, underage flag and name. Code 0 is success, and the flag is
  // written with a capital letter.
  EXPECT_EQ(logins, std::vector<std::string>{"0,G:42,True,玩家"});
  EXPECT_TRUE(sdk->GameCenterState);
}

TEST_F(GameCenterSDKTest, FailedSignInHandsTheFixedFailureText) {
  // Starting from true shows that a failed sign-in clears the state and does not just leave it
  // alone.
  sdk->GameCenterState = true;
  social().authenticateSucceeds = false;
  SignIn();
  EXPECT_EQ(logins, std::vector<std::string>{"1,101,登录失败"});
  EXPECT_FALSE(sdk->GameCenterState);
}

TEST_F(GameCenterSDKTest, ReportsWithoutASignedInUserAnswerZeroAtOnceOnTheirOwnSlot) {
  sdk->ReportProgress(50.0f, "ach.first");
  // No frame has run since the call, so the answer came from inside ReportProgress.
  EXPECT_EQ(progress, std::vector<std::string>{"0"});
  EXPECT_TRUE(scores.empty());
  sdk->ReportScore(1200, "rank.level");
  EXPECT_EQ(scores, std::vector<std::string>{"0"});
  // The score was turned away before the service, which has no record of it.
  EXPECT_TRUE(social().scores.empty());
}

TEST_F(GameCenterSDKTest, ReportsOfASignedInUserAnswerTheServiceOutcome) {
  SignIn();
  sdk->ReportScore(1200, "rank.level");
  EXPECT_TRUE(scores.empty());
  Frame();
  // Changed only after the score's answer has arrived, so the score succeeds and the progress
  // fails.
  social().reportSucceeds = false;
  sdk->ReportProgress(75.5f, "ach.first");
  Frame();
  // Reports use "1" for success and "0" for failure, the reverse of the leading code in the login
  // text.
  EXPECT_EQ(scores, std::vector<std::string>{"1"});
  EXPECT_EQ(progress, std::vector<std::string>{"0"});
  ASSERT_EQ(social().scores.size(), 1u);
  EXPECT_EQ(social().scores[0].board, "rank.level");
  // The service records a report it then refuses, so the entry exists although the answer was "0".
  EXPECT_EQ(social().progress[0].achievement, "ach.first");
  // 75.5 has an exact float value, so widening it to double loses nothing.
  EXPECT_DOUBLE_EQ(social().progress[0].progress, 75.5);
}

TEST_F(GameCenterSDKTest, AchievementLoadsHandOneTextPerEntryInOrder) {
  // The optional separates a callback that never ran from one that was handed an empty list.
  std::optional<std::vector<std::string>> got, des;
  sdk->achievementsLoadCallbackEvent = [&](const std::vector<std::string>& a) { got = a; };
  sdk->achievementsDesLoadCallbackEvent = [&](const std::vector<std::string>& a) { des = a; };
  sdk->LoadAchievements();
  Frame();
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->empty());  // no achievements: an empty array, still a call
  social().achievements = {{"a1", 100, true, false}, {"a2", 20, false, false}};
  social().descriptions = {{"a1", "First", "done", "todo", false, 10}};
  sdk->LoadAchievements();
  sdk->LoadAchievementDes();
  Frame();
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0], social().achievements[0].ToString());
  EXPECT_EQ((*got)[1], social().achievements[1].ToString());
  ASSERT_EQ(des->size(), 1u);
  EXPECT_EQ((*des)[0], social().descriptions[0].ToString());
}

TEST_F(GameCenterSDKTest, EmptySlotsAndADestroyedComponentAreSkipped) {
  social().userId = "G:7";
  sdk->loginCallbackEvent = nullptr;
  SignIn();  // nothing to call, the rest of the answer still applies
  EXPECT_TRUE(sdk->GameCenterState);

  // A destroyed component's answer calls nothing; a live one's, asked in the same frame, arrives.
  int destroyedCalls = 0;
  std::optional<std::vector<std::string>> live;
  sdk->achievementsLoadCallbackEvent = [&](const std::vector<std::string>&) { ++destroyedCalls; };
  auto* other = engine::GameObject::Create("Other")->AddComponent<GameCenterSDK>();
  other->achievementsLoadCallbackEvent = [&](const std::vector<std::string>& a) { live = a; };
  sdk->LoadAchievements();
  other->LoadAchievements();
  // The request is still pending at this point; its answer must not reach a slot of the destroyed
  // component.
  engine::GameObject::DestroyImmediate(sdk);
  Frame();
  EXPECT_EQ(destroyedCalls, 0);
  EXPECT_TRUE(live.has_value());
}

TEST_F(GameCenterSDKTest, ScreensAreShownByTheService) {
  sdk->ShowAchievementsUI();
  sdk->ShowLeaderboardUI();
  // The counts are already 1 without a frame, since these calls go straight through.
  EXPECT_EQ(social().achievementsUIShown, 1);
  EXPECT_EQ(social().leaderboardUIShown, 1);
}

}  // namespace

#include "support/lua_harness.h"

namespace {

TEST_F(GameCenterSDKTest, LuaSetsTheSlotsAndHearsTheAnswers) {
  qrva::test::LuaHarness lua(true);
  social().authenticateSucceeds = false;
  // Lua finds the component on its object; here it is handed over directly.
  lua::Push(lua.L(), engine::HandleOf(sdk));
  // This also takes the pushed value off the Lua stack again.
  lua_setglobal(lua.L(), "gc");
  // Sign-in is set to fail, so the score finds no user and answers "0", and with no achievements
  // in the service the list has length 0.
  lua.Run(R"(
    gc.loginCallbackEvent = function(s) login = s end
    gc.achievementsLoadCallbackEvent = function(list) count = #list end
    gc.reportScoreCallBackEvent = function(s) score = s end
    gc:InitGameCenter()
    gc:LoadAchievements()
    gc:ReportScore(10, "rank")
  )");
  Frame();
  EXPECT_EQ(lua.RunJoined("record(login, count, score, gc.GameCenterState, gc.loginCallbackEvent ~= nil)"),
            "1,101,登录失败 0 0 false true");
}

}  // namespace
