/*
 * Runs real downloads from a loopback HTTP server into a temp folder and checks how each one ends.
 * The transfer works on the shared thread pool, so a test starts it, polls isDone and then reads
 * status, message, sizes and MD5. Status -1 stands for no result yet and 0 for success; the
 * failures seen here give 16 or 7. The target file and its ".temp" neighbour on disk are checked
 * as well.
 */
#include "content/asset_bundle_downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "content/download_test_support.h"
#include "content/loopback_http.h"
#include "content/md5_hex.h"
#include "content/thread_pool.h"
#include "support/temp_dir.h"

using VOVudu::Manager::AssetBundleDownloader;
namespace fs = std::filesystem;

namespace {

class AssetBundleDownloaderThreaded : public ::testing::Test {
 protected:
  // Release comes first so that a response still held back cannot keep a pool thread busy during
  // the wait. Waiting for the idle pool also means no worker is using server or dir when they are
  // destroyed after the test.
  void TearDown() override {
    server.Release();
    EXPECT_TRUE(qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(20)));
  }
  static bool WaitDone(const AssetBundleDownloader& d) {
    return qrva::test::RunUntil([] {}, [&] { return d.isDone(); });
  }

  qrva::test::LoopbackHttp server;
  qrva::test::TempDir dir;
};

TEST_F(AssetBundleDownloaderThreaded, SuccessMovesTheFileAndGivesItsMd5) {
  const std::string body = qrva::test::PatternBytes(700 * 1000, 3);
  server.Put("a.ab", body);
  // The folder "sub" does not exist beforehand, so the download has to create it before the
  // finished file can be moved there.
  fs::path target = dir / "sub/a.ab";
  AssetBundleDownloader d(server.Url("/files/a.ab"), target.string());
  EXPECT_EQ(d.StatusCode(), -1);
  EXPECT_FALSE(d.MD5().has_value());
  d.StartDownload();
  ASSERT_TRUE(WaitDone(d));
  EXPECT_EQ(d.StatusCode(), 0);
  EXPECT_EQ(d.ErrorMessage(), "");
  EXPECT_EQ(d.TotalSize(), static_cast<int32_t>(body.size()));
  EXPECT_EQ(d.DownloadedSize(), static_cast<int32_t>(body.size()));
  EXPECT_FLOAT_EQ(d.Progress(), 1.0f);
  ASSERT_TRUE(d.MD5().has_value());
  EXPECT_EQ(*d.MD5(), VOVudu::Update::Md5Hex(body));
  EXPECT_EQ(qrva::test::TempDir::Read(target), body);
  EXPECT_FALSE(fs::exists(target.string() + ".temp"));
}

TEST_F(AssetBundleDownloaderThreaded, EmptyOrUnsizedBodyIsAReadDataError) {
  server.Put("empty.ab", "");
  server.Put("c.ab", qrva::test::PatternBytes(50 * 1000));
  // Two different bodies lead to one error: the first has length zero, the second carries 50,000
  // bytes but is sent chunked, without a total size.
  for (const char* path : {"/files/empty.ab", "/chunked/c.ab"}) {
    fs::path target = dir / "out.ab";
    AssetBundleDownloader d(server.Url(path), target.string());
    d.StartDownload();
    ASSERT_TRUE(WaitDone(d)) << path;
    EXPECT_EQ(d.StatusCode(), 16) << path;
    EXPECT_EQ(d.ErrorMessage(), "Read Data Error.") << path;
    EXPECT_FALSE(fs::exists(target)) << path;
  }
}

// Once the body is in, a move that fails still ends the download, with 16 and its reason.
TEST_F(AssetBundleDownloaderThreaded, AFailedMoveEndsTheDownloadWith16) {
  server.Put("a.ab", qrva::test::PatternBytes(10 * 1000));
  // A folder that is not empty stands where the file should go, which makes the final move fail
  // although all the bytes arrived.
  dir.Write("folder.ab/inside", "x");
  fs::path target = dir / "folder.ab";
  AssetBundleDownloader d(server.Url("/files/a.ab"), target.string());
  d.StartDownload();
  ASSERT_TRUE(WaitDone(d));
  EXPECT_EQ(d.StatusCode(), 16);
  EXPECT_NE(d.ErrorMessage(), "");
  EXPECT_EQ(qrva::test::TempDir::Read(target / "inside"), "x");
  EXPECT_FALSE(fs::exists(target.string() + ".temp"));
}

TEST_F(AssetBundleDownloaderThreaded, HttpErrorGivesItsTransportStatus) {
  AssetBundleDownloader d(server.Url("/status/404"), (dir / "x.ab").string());
  d.StartDownload();
  ASSERT_TRUE(WaitDone(d));
  EXPECT_EQ(d.StatusCode(), 7);
  EXPECT_NE(d.ErrorMessage(), "");
}

TEST_F(AssetBundleDownloaderThreaded, DisposeEndsARunningDownloadWithoutAResult) {
  server.Put("held.ab", qrva::test::PatternBytes(600 * 1000));
  fs::path target = dir / "held.ab";
  AssetBundleDownloader d(server.Url("/held/held.ab"), target.string());
  d.StartDownload();
  // Waits for the first bytes, so that Dispose meets a transfer that is under way and not one
  // still waiting to start.
  ASSERT_TRUE(qrva::test::RunUntil([] {}, [&] { return d.DownloadedSize() > 0; }));
  d.Dispose();
  EXPECT_TRUE(d.isDone());
  // isDone is already true here, but a worker may still be running; only an idle pool shows that
  // it sets no status and leaves no file afterwards.
  ASSERT_TRUE(qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(20)));
  EXPECT_EQ(d.StatusCode(), -1);
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
