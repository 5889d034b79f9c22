#include "content/http_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "content/download_test_support.h"
#include "content/loopback_http.h"
#include "content/thread_pool.h"
#include "content/www_download_file.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using Assets::Code::_Net::HttpUtil;
using Assets::Code::_Net::WwwDownLoadFile;
namespace fs = std::filesystem;

namespace {

// MD5 of "hello world".
constexpr const char* kHelloMd5 = "5eb63bbbe01eeed093cb22bb8f5acdc3";

class HttpUtilThreaded : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpUtil::SetIsStop(false);
    server.Put("hello.txt", "hello world");
  }
  void TearDown() override {
    server.Release();
    EXPECT_TRUE(qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(20)));
    world.Frame();
    HttpUtil::SetIsStop(false);
  }

  // Downloads one file and pumps until its result arrives.
  std::optional<int32_t> Download(const std::string& url, const fs::path& target, const std::string& md5) {
    std::optional<int32_t> result;
    HttpUtil::NewThreadDownloadFile(target.string(), url, md5, nullptr, [&](int32_t r) { result = r; });
    world.FramesUntil([&] { return result.has_value(); });
    return result;
  }

  qrva::test::LoopbackHttp server;
  qrva::test::TempDir dir;
  qrva::test::DownloadWorld world;
};

TEST_F(HttpUtilThreaded, ExpectedMd5IsComparedAsExactText) {
  struct Case {
    std::string md5;
    int32_t result;
  };
  std::string upper = kHelloMd5;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const Case cases[] = {{"", 0}, {kHelloMd5, 0}, {upper, 16}, {"00000000000000000000000000000000", 16}};
  int n = 0;
  for (const auto& c : cases) {
    fs::path target = dir / ("out/" + std::to_string(n++) + "/hello.txt");
    auto result = Download(server.Url("/files/hello.txt"), target, c.md5);
    ASSERT_TRUE(result.has_value()) << c.md5;
    EXPECT_EQ(*result, c.result) << c.md5;
    EXPECT_EQ(fs::exists(target), c.result == 0) << c.md5;
    EXPECT_FALSE(fs::exists(target.string() + "_temp")) << c.md5;
    if (c.result == 0) {
      EXPECT_EQ(qrva::test::TempDir::Read(target), "hello world");
    }
  }
}

// A damaged download never replaces the good copy: the check comes before the move.
TEST_F(HttpUtilThreaded, AMismatchLeavesTheOldFileAndNoNewOne) {
  fs::path target = dir / "keep/hello.txt";
  dir.Write("keep/hello.txt", "the good copy");
  qrva::test::LogCapture log;
  auto result = Download(server.Url("/files/hello.txt"), target, "00000000000000000000000000000000");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 16);
  EXPECT_EQ(qrva::test::TempDir::Read(target), "the good copy");
  EXPECT_FALSE(fs::exists(target.string() + "_temp"));
  EXPECT_TRUE(log.Contains("assetMd5 no same :" + target.string()));

  EXPECT_EQ(Download(server.Url("/files/hello.txt"), target, kHelloMd5), std::optional<int32_t>(0));
  EXPECT_EQ(qrva::test::TempDir::Read(target), "hello world");
}

TEST_F(HttpUtilThreaded, NotFoundGivesProtocolErrorAndLogs) {
  qrva::test::LogCapture log;
  auto result = Download(server.Url("/status/404"), dir / "missing.bin", "");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 7);
  EXPECT_TRUE(log.Contains(server.Url("/status/404") + " 下载出错："));
  EXPECT_FALSE(fs::exists(dir / "missing.bin"));
}

TEST_F(HttpUtilThreaded, AddressThatIsNotHttpGives16WithoutALogLine) {
  qrva::test::LogCapture log;
  auto result = Download("ftp://127.0.0.1:1/file.bin", dir / "file.bin", "");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 16);
  EXPECT_FALSE(log.Contains("下载出错"));
}

TEST_F(HttpUtilThreaded, RefusedConnectionGivesConnectFailure) {
  // A port that was just free: nothing listens there.
  int port = qrva::test::UnusedLocalPort();
  auto result = Download("http://127.0.0.1:" + std::to_string(port) + "/x", dir / "x", "");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 2);
}

TEST_F(HttpUtilThreaded, ABodyThatStallsLongerThanTheReadTimeOutGivesTimeout) {
  server.Put("held.bin", qrva::test::PatternBytes(100 * 1000));
  HttpUtil::SetReadWriteTimeOut(300);
  auto result = Download(server.Url("/held/held.bin"), dir / "held.bin", "");
  HttpUtil::SetReadWriteTimeOut(30000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 14);
  EXPECT_FALSE(fs::exists(dir / "held.bin"));
}

TEST_F(HttpUtilThreaded, ProgressAddsUpToTheFileSizeAndTheResultComesLast) {
  const std::string body = qrva::test::PatternBytes(1500 * 1000);
  server.Put("big.bin", body);
  std::vector<std::pair<char, int32_t>> events;  // 'p' progress, 'r' result
  HttpUtil::ThreadDownloadFile((dir / "big.bin").string(), server.Url("/files/big.bin"),
                               [&](int32_t n) { events.push_back({'p', n}); },
                               [&](int32_t r) { events.push_back({'r', r}); });
  ASSERT_TRUE(world.FramesUntil(
      [&] { return !events.empty() && events.back().first == 'r'; }));
  int64_t sum = 0;
  for (std::size_t i = 0; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].first, 'p');
    sum += events[i].second;
  }
  EXPECT_EQ(sum, static_cast<int64_t>(body.size()));
  EXPECT_EQ(events.back().second, 0);
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "big.bin"), body);
  EXPECT_EQ(world.service->PendingThreadCallBacks(), 0u);
}

TEST_F(HttpUtilThreaded, StopEndsRunningTransfersWithoutAResultEvenAfterANewRequest) {
  server.Put("held.bin", qrva::test::PatternBytes(600 * 1000));
  int32_t heldBytes = 0;
  bool heldResult = false;
  HttpUtil::ThreadDownloadFile((dir / "held.bin").string(), server.Url("/held/held.bin"),
                               [&](int32_t n) { heldBytes += n; }, [&](int32_t) { heldResult = true; });
  ASSERT_TRUE(world.FramesUntil([&] { return heldBytes > 0; }));

  HttpUtil::StopLuaDownloadThread();
  EXPECT_TRUE(HttpUtil::IsStop());
  EXPECT_EQ(HttpUtil::PooledByteDataCount(), 0);

  // A new request clears the flag, but the transfer that was running when the stop came stays stopped.
  auto result = Download(server.Url("/files/hello.txt"), dir / "after.txt", "");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 0);
  EXPECT_FALSE(HttpUtil::IsStop());
  server.Release();
  ASSERT_TRUE(qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(20)));
  for (int i = 0; i < 3; ++i) world.Frame();
  EXPECT_FALSE(heldResult);
  EXPECT_FALSE(fs::exists(dir / "held.bin"));
  EXPECT_EQ(world.service->PendingThreadCallBacks(), 0u);
}

TEST_F(HttpUtilThreaded, StopWithNothingRequestedAfterItLeavesThePoolEmpty) {
  server.Put("held.bin", qrva::test::PatternBytes(600 * 1000));
  int32_t bytes = 0;
  bool gotResult = false;
  HttpUtil::ThreadDownloadFile((dir / "held.bin").string(), server.Url("/held/held.bin"),
                               [&](int32_t n) { bytes += n; }, [&](int32_t) { gotResult = true; });
  ASSERT_TRUE(world.FramesUntil([&] { return bytes > 0; }));
  HttpUtil::StopLuaDownloadThread();
  server.Release();
  ASSERT_TRUE(qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(20)));
  for (int i = 0; i < 3; ++i) world.Frame();
  EXPECT_FALSE(gotResult);
  EXPECT_EQ(HttpUtil::PooledByteDataCount(), 0);  // the stopped transfer's buffer was dropped

  // The next request creates a buffer again.
  int32_t created = HttpUtil::CurByteDataCount();
  auto result = Download(server.Url("/files/hello.txt"), dir / "again.txt", "");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 0);
  EXPECT_EQ(HttpUtil::CurByteDataCount(), created + 1);
  EXPECT_EQ(HttpUtil::PooledByteDataCount(), 1);
}

TEST(HttpUtilPool, MostRecentlyReturnedBufferComesOutFirstZeroed) {
  HttpUtil::SetIsStop(false);
  auto a = HttpUtil::PopByteData();
  auto b = HttpUtil::PopByteData();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->byteCache.size(), 204800u);
  a->byteCache[0] = 7;
  auto* rawA = a.get();
  HttpUtil::PushByteData(std::move(b));
  HttpUtil::PushByteData(std::move(a));
  auto again = HttpUtil::PopByteData();
  EXPECT_EQ(again.get(), rawA);
  EXPECT_EQ(again->byteCache[0], 0);
  HttpUtil::PushByteData(std::move(again));
  HttpUtil::SetIsStop(true);
  EXPECT_EQ(HttpUtil::PopByteData(), nullptr);
  HttpUtil::SetIsStop(false);
}

}  // namespace

namespace {

// At exit the pool's workers are joined; a download still running is cancelled rather than waited for.
TEST(HttpUtilExitThreaded, ExitCancelsRunningDownloads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        engine::Log::ResetSink();
        qrva::test::TempDir dir;
        auto* server = new qrva::test::LoopbackHttp;  // left running: the process ends below
        server->Put("held.bin", qrva::test::PatternBytes(600 * 1000));
        qrva::test::DownloadWorld world;
        int32_t bytes = 0;
        HttpUtil::ThreadDownloadFile((dir / "held.bin").string(), server->Url("/held/held.bin"),
                                     [&](int32_t n) { bytes += n; }, nullptr);
        world.FramesUntil([&] { return bytes > 0; });
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "下载出错：The request was canceled: the process is exiting");
}

}  // namespace
