/*
 * Runs whole ClientApp instances against a tiny zip package in a temporary directory and checks
 * the exit status, the log and the engine's static state afterwards. The fixture writes the
 * package before each test, and Options points a client at it with a step of 0.02 s. SceneActingAt
 * supplies a first scene whose object calls back in one chosen frame, which lets a test end the
 * run from inside.
 */
#include "client/client_app.h"

#include <filesystem>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "support/engine_test.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace {

class ClientAppTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qrva::test::PackageBuilder().Add("assets/config.txt", "x").Write((dir / "app.zip").string());
  }
  ClientOptions Options(int64_t frames) {
    ClientOptions o;
    o.package = (dir / "app.zip").string();
    // Two directory levels that the fixture does not create, so the run has to make them itself.
    o.data = (dir / "data/nested").string();
    o.frames = frames;
    o.dt = 0.02;
    return o;
  }
  // A first scene whose object does `act` in the given frame.
  static std::function<void()> SceneActingAt(int64_t frame, std::function<void()> act) {
    // Captured by value because the scene function runs after this call has returned. A local
    // struct cannot use the captures, hence the copies into its fields below.
    return [frame, act] {
      struct Actor : engine::Component {
        int64_t at;
        std::function<void()> act;
        void Update() override {
          if (engine::Time::frameCount() == at) act();
        }
      };
      auto* a = engine::GameObject::Create("Actor")->AddComponent<Actor>();
      a->at = frame;
      a->act = act;
    };
  }
  qrva::test::TempDir dir;
};

TEST_F(ClientAppTest, ExitStatusFollowsHowTheRunEnded) {
  struct Row {
    const char* what;
    std::function<void()> act;
    int status;
  };
  std::vector<Row> rows = {
      {"frame limit", [] {}, 0},
      {"quit", [] { engine::Application::Quit(); }, 0},
      {"quit with a code", [] { engine::Application::Quit(4); }, 4},
      {"restart", [] { engine::Application::Restart(); }, ClientApp::kRestartExitCode},
  };
  for (auto& r : rows) {
    // The actor compares the static frame count with 3, so a row must not inherit the count of the
    // row before it.
    engine::Player::Reset();
    ClientApp app(Options(20));
    app.SetFirstScene(SceneActingAt(3, r.act));
    EXPECT_EQ(app.Run(), r.status) << r.what;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data/nested"));
  EXPECT_EQ(engine::Application::persistentDataPath(), std::filesystem::absolute(dir / "data/nested").string());
}

TEST_F(ClientAppTest, PlaceholderSceneReportsThePackage) {
  ClientApp app(Options(2));
  EXPECT_EQ(app.Run(), 0);
  bool sawConfig = false;
  for (auto& [type, line] : logged) sawConfig |= line.find("assets/config.txt present") != std::string::npos;
  EXPECT_TRUE(sawConfig);
}

TEST_F(ClientAppTest, AnUnreadablePackageFailsTheStart) {
  dir.Write("bad.zip", "not a zip");
  ClientOptions o = Options(2);
  o.package = (dir / "bad.zip").string();
  EXPECT_EQ(ClientApp(o).Run(), ClientApp::kStartFailedExitCode);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 1);
}

TEST_F(ClientAppTest, GameTimeLimit) {
  ClientOptions o = Options(-1);
  o.seconds = 0.2;
  EXPECT_EQ(ClientApp(o).Run(), 0);
  // With frames at -1 only the time limit ends the run: 0.2 s / 0.02 s = 10 frames.
  EXPECT_EQ(engine::Time::frameCount(), 10);
}

}  // namespace
