#include "platform/php_sdk_manager.h"

#include <chrono>

#include <gtest/gtest.h>

#include "device/system_info.h"
#include "engine/main_thread.h"
#include "engine/web_request.h"
#include "platform/platform_sdk_manager.h"
#include "platform/sdk_settings.h"
#include "platform/statistics_sender.h"
#include "support/http_server.h"
#include "support/log_capture.h"

namespace {

class StatisticsPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::SystemInfoValues info;
    info.deviceUniqueIdentifier = "dev-1";
    info.deviceModel = "Pixel 7";
    info.operatingSystem = "Android OS 13";
    info.processorType = "ARM64";
    info.processorCount = 8;
    info.systemMemorySize = 7680;
    info.graphicsDeviceName = "Mali-G710";
    info.graphicsMemorySize = 2048;
    info.screenWidth = 2400;
    info.screenHeight = 1080;
    info.localAreaNetwork = true;
    device::SystemInfo::Set(info);
    facade = std::make_shared<PlatformSdkManager>();
    facade->Awake();
    phpSdkManager::platformSdkManager = facade;
    SdkSettings::Current().signSalt = "salt-of-fifteen";
    post.channel = "vorel_test";
  }
  void TearDown() override {
    device::SystemInfo::Reset();
    phpSdkManager::platformSdkManager.reset();
    PlatformSdkManager::Instance.reset();
    SdkSettings::Current() = SdkSettings{};
    engine::MainThread::Clear();
  }

  std::shared_ptr<PlatformSdkManager> facade;
  phpSdkManager& post = phpSdkManager::StatisticsPost();
};

TEST_F(StatisticsPostTest, MachineInfoJoinsTheDevicePartsInOrder) {
  EXPECT_EQ(phpSdkManager::GetInfo(),
            "Pixel 7+-+dev-1+-+Android OS 13+-+ARM64 8核+-+7680+-+Mali-G710+-+2048+-+2400x1080+-+1");
}

TEST_F(StatisticsPostTest, SignIsTheMd5OfDeviceTypeAndSalt) {
  EXPECT_EQ(phpSdkManager::Sign("dev-1", 3, "salt-of-fifteen"), "e5208802b0ac81f7c22832e2bfd0178f");
}

TEST(StatisticsPostThreaded, FormIsPostedWithItsFieldsInOrderAndTheAnswerReachesTheCallback) {
  device::SystemInfoValues info = device::SystemInfo::Get();
  info.deviceUniqueIdentifier = "dev-1";
  info.localAreaNetwork = false;
  device::SystemInfo::Set(info);
  SdkSettings::Current().signSalt = "salt-of-fifteen";
  auto& post = phpSdkManager::StatisticsPost();
  post.channel = "vorel_test";
  qrva::test::LogCapture log;

  qrva::test::HttpServer server;
  server.Post("/loss", [](const httplib::Request&, httplib::Response& res) { res.set_content("{\"code\":200}", "text/plain"); });
  server.Start();
  post.url = server.Url("/loss");

  std::string answer;
  bool answered = false;
  post.sendStatistics("player 1", 3, [&](const std::string& text) {
    answer = text;
    answered = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    engine::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(answered);
  EXPECT_EQ(answer, "{\"code\":200}");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  std::string expected = "channel=vorel_test&account=player%201&device=dev-1&type=3&sign=e5208802b0ac81f7c22832e2bfd0178f&machine=" +
                         engine::UrlEncode(phpSdkManager::GetInfo()) + "&net_type=0";
  EXPECT_EQ(requests[0].body, expected);
  EXPECT_TRUE(log.Has("postURL:" + post.url));
  EXPECT_TRUE(log.Has("postURL return:{\"code\":200}"));
  EXPECT_FALSE(log.Contains("salt-of-fifteen"));
  device::SystemInfo::Reset();
  SdkSettings::Current() = SdkSettings{};
}

TEST(StatisticsPostThreaded, SenderReportsAnUnreachableServerAsANetworkError) {
  std::string url = "http://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort()) + "/loss";
  std::optional<bool> networkError;
  StatisticsSender::Send(url, {{"a", "1"}}, [&](bool error, const std::string&) { networkError = error; });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!networkError && std::chrono::steady_clock::now() < deadline) {
    engine::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(networkError.has_value());
  EXPECT_TRUE(*networkError);
}

}  // namespace
