/*
 * Checks the statistics post of phpSdkManager: the machine text, the signature, the form sent to
 * GameURL::phpLossURL and the callback that gets the answer. The fixture pins every input, from
 * device values to channel and salt, so the expected strings can be written out in full. The
 * posting tests step the engine until the routine ends, one against a local HTTP server and one
 * against an unused port.
 */
#include "platform/php_sdk_manager.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "device/system_info.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/web_request.h"
#include "platform/platform_sdk_manager.h"
#include "core/build_secrets.h"
#include "core/game_setting.h"
#include "core/game_url.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/http_server.h"

namespace {

class StatisticsPostTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device::SystemInfoValues info;
    info.deviceUniqueIdentifier = "dev-1";
    info.operatingSystem = "Android OS 13";
    info.processorType = "ARM64";
    info.processorCount = 8;
    info.systemMemorySize = 7680;
    info.graphicsDeviceName = "Mali-G710";
    info.graphicsMemorySize = 2048;
    device::SystemInfo::Set(info);
    engine::Application::SetDeviceModel("Pixel 7");
    engine::Screen::SetResolution(2400, 1080);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    facade = engine::GameObject::Create("Launch")->AddComponent<PlatformSdkManager>();
    phpSdkManager::platformSdkManager = engine::HandleOf(facade);
    BuildSecrets::signSalt = "salt-of-fifteen";
    GameSetting::channel = "vorel_test";
  }
  void TearDown() override {
    // These settings are static and would carry over into later tests. They are undone before the
    // engine itself goes down.
    device::SystemInfo::Reset();
    phpSdkManager::platformSdkManager.reset();
    BuildSecrets::Reset();
    GameSetting::Reset();
    GameURL::Reset();
    EngineTest::TearDown();
  }
  // Runs frames until the post has ended (bounded).
  void RunUntilEnded(const engine::RoutineHandle& h, std::source_location where = std::source_location::current()) {
    // The request takes real time, so the number of frames is not known in advance; the 20 second
    // limit stops a post that never ends from hanging the run.
    qrva::test::StepUntil([this] { Frames(1); }, [&] { return !h.IsRunning(); }, std::chrono::seconds(20),
                          std::chrono::milliseconds(2), where);
  }
  int Logged(const std::string& line) const {
    int n = 0;
    // The comparison adds 1 for a line that equals the text in full; a partial match does not
    // count.
    for (const auto& [t, l] : logged) n += l == line;
    return n;
  }

  PlatformSdkManager* facade = nullptr;
  phpSdkManager& post = phpSdkManager::StatisticsPost();
};

TEST_F(StatisticsPostTest, MachineInfoJoinsTheDevicePartsInOrder) {
  // Nine parts are joined by "+-+". Processor type and core count share one part, and so do screen
  // width and height.
  EXPECT_EQ(phpSdkManager::GetInfo(),
            "Pixel 7+-+dev-1+-+Android OS 13+-+ARM64 8核+-+7680+-+Mali-G710+-+2048+-+2400x1080+-+1");
}

TEST_F(StatisticsPostTest, SignIsTheMd5OfDeviceTypeAndSalt) {
  EXPECT_EQ(phpSdkManager::Sign("dev-1", 3, "salt-of-fifteen"), "e5208802b0ac81f7c22832e2bfd0178f");
}

using StatisticsPostThreaded = StatisticsPostTest;

TEST_F(StatisticsPostThreaded, FormIsPostedWithItsFieldsInOrderAndTheAnswerReachesTheCallback) {
  // Replaces the local network set by the fixture, and the form then ends in net_type=0.
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  qrva::test::HttpServer server;
  server.Post("/loss", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"code\":200}", "text/plain");
  });
  server.Start();
  GameURL::phpLossURL = server.Url("/loss");

  std::vector<std::string> answers;
  RunUntilEnded(post.sendStatistics("player 1", 3, [&](const std::string& text) { answers.push_back(text); }));
  EXPECT_EQ(answers, std::vector<std::string>{"{\"code\":200}"});
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The signature equals the one in the test above because device, type and salt are the same. The
  // machine text must be encoded: its separators hold plus signs, which a form decoder reads as
  // spaces.
  EXPECT_EQ(requests[0].body, "channel=vorel_test&account=player%201&device=dev-1&type=3&"
                              "sign=e5208802b0ac81f7c22832e2bfd0178f&machine=" +
                                  engine::UrlEncode(phpSdkManager::GetInfo()) + "&net_type=0");
  EXPECT_EQ(Logged("postURL:" + GameURL::phpLossURL), 1);
  EXPECT_EQ(Logged("postURL return:{\"code\":200}"), 1);
  // The salt goes into the signature and must not show up in any log line.
  for (const auto& [t, l] : logged) EXPECT_EQ(l.find("salt-of-fifteen"), std::string::npos) << l;
}

TEST_F(StatisticsPostThreaded, NetworkErrorCallsNothing) {
  GameURL::phpLossURL = "http://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort()) + "/loss";
  bool called = false;
  // The routine has to end after a network error too, or the wait would run into its limit.
  RunUntilEnded(post.sendStatistics("a", 1, [&](const std::string&) { called = true; }));
  EXPECT_FALSE(called);
  for (const auto& [t, l] : logged) EXPECT_EQ(l.find("postURL return:"), std::string::npos);
}

}  // namespace
