/*
 * Drives the static application state and the player loop through the engine fixture: which URLs
 * are opened, how paths derive from the package and the data folder, and what ends a run. A quit
 * request stays set until Player::Reset, so a test that runs the player again resets it first.
 */
#include "engine/application.h"

#include "engine/time.h"
#include "support/engine_test.h"

namespace {

using engine::Application;

using ApplicationTest = qrva::test::EngineTest;

TEST_F(ApplicationTest, OpenURLTakesOnlyHttpAndHttps) {
  for (const char* u : {"http://a.example/x", "https://b.example/", "file:///etc/passwd", "javascript:alert(1)",
                        "tel:123", "HTTP2://x"})
    Application::OpenURL(u);
  EXPECT_EQ(Application::openedURLs(), (std::vector<std::string>{"http://a.example/x", "https://b.example/"}));
  // Four of the six are refused with a warning each. "HTTP2" is among them, so a scheme that
  // merely begins with http isn't enough.
  EXPECT_EQ(CountLogged(engine::LogType::Warning), 4);
}

TEST_F(ApplicationTest, PathsFollowThePackageAndTheDataFolder) {
  EXPECT_EQ(Application::platform(), engine::RuntimePlatform::Android);
  Application::SetDataPath("/apps/game.zip");
  Application::SetPersistentDataPath("/data/files");
  EXPECT_EQ(Application::streamingAssetsPath(), "jar:file:///apps/game.zip!/assets");
  EXPECT_EQ(Application::temporaryCachePath(), "/data/files/cache");
  // A path set by hand wins over the derived one, even when the data path changes afterwards.
  Application::SetStreamingAssetsPath("/elsewhere");
  Application::SetDataPath("/apps/other.zip");
  EXPECT_EQ(Application::streamingAssetsPath(), "/elsewhere");
}

TEST_F(ApplicationTest, TheFirstQuitDecidesTheExit) {
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit(3);
  Application::Restart();
  Application::Quit(5);
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_FALSE(Application::restartRequested());
  EXPECT_EQ(Application::exitCode(), 3);
  engine::Player::Reset();
  Application::Restart();
  EXPECT_TRUE(Application::restartRequested());
}

TEST_F(ApplicationTest, RunStopsAtItsLimitsOrAtQuit) {
  using R = engine::RunResult::Reason;
  auto r = engine::Player::Run({.frames = 3, .seconds = -1, .fixedDt = 0.01});
  EXPECT_EQ(r.reason, R::FrameLimit);
  EXPECT_EQ(r.frames, 3);
  engine::Player::Reset();
  // A limit of -1 is off, so only time counts here: 0.5 s in steps of 0.1 s gives five frames.
  r = engine::Player::Run({.frames = -1, .seconds = 0.5, .fixedDt = 0.1});
  EXPECT_EQ(r.reason, R::TimeLimit);
  EXPECT_EQ(r.frames, 5);
  engine::Player::Reset();
  int hook = engine::Player::AddHook(engine::FramePhase::Update, [] {
    // The frame that asks to quit still counts, so the run reports two frames.
    if (engine::Time::frameCount() == 2) Application::Quit(9);
  });
  (void)hook;
  r = engine::Player::Run({.frames = 100, .seconds = -1, .fixedDt = 0.1});
  EXPECT_EQ(r.reason, R::Quit);
  EXPECT_EQ(r.exitCode, 9);
  EXPECT_EQ(r.frames, 2);
}

TEST_F(ApplicationTest, RealTimeRunKeepsTheTargetFrameRate) {
  Application::SetTargetFrameRate(100);
  auto r = engine::Player::Run({.frames = 5, .seconds = -1, .fixedDt = 0});
  EXPECT_EQ(r.frames, 5);
  EXPECT_GE(engine::Time::realtimeSinceStartup(), 0.035);  // five frames of about 10 ms
}

}  // namespace
