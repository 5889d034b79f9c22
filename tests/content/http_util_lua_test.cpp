// The download classes as Lua scripts use them, against a loopback server.
#include <gtest/gtest.h>

#include "content/download_test_support.h"
#include "content/loopback_http.h"
#include "content/md5_hex.h"
#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

class DownloadLuaThreaded : public ::testing::Test {
 protected:
  void TearDown() override { server.Release(); }

  qrva::test::LoopbackHttp server;
  qrva::test::TempDir dir;
  qrva::test::DownloadWorld world;
  qrva::test::LuaHarness lua{true};
};

TEST_F(DownloadLuaThreaded, HttpUtilDeliversProgressAndTheResultToLuaFunctions) {
  const std::string body = qrva::test::PatternBytes(300 * 1000);
  server.Put("a.bin", body);
  lua.Run(R"(
    local HttpUtil = Assets.Code._Net.HttpUtil
    got, result = 0, nil
    HttpUtil.NewThreadDownloadFile(")" + (dir / "a.bin").string() + R"(", ")" + server.Url("/files/a.bin") + R"(", ")" +
          VOVudu::Update::Md5Hex(body) + R"(",
      function(n) got = got + n end, function(r) result = r end)
  )");
  ASSERT_TRUE(world.FramesUntil([&] { return lua.RunJoined("record(result ~= nil)") == "true"; }));
  EXPECT_EQ(lua.RunJoined("record(result, got, Assets.Code._Net.HttpUtil.IsStop)"),
            "0 " + std::to_string(body.size()) + " false");
}

TEST_F(DownloadLuaThreaded, AssetBundleDownloaderIsPolledFromLua) {
  server.Put("b.ab", "bundle bytes");
  lua.Run(R"(
    d = VOVudu.Manager.AssetBundleDownloader.New(")" + server.Url("/files/b.ab") + R"(", ")" +
          (dir / "b.ab").string() + R"(")
    record(d.StatusCode, d.MD5 == nil, d.Timeout)
    d.DownloadSpeedLimit = 1
    d:StartDownload()
  )");
  ASSERT_TRUE(world.FramesUntil([&] { return lua.RunJoined("record(d.isDone)") == "true"; }));
  EXPECT_EQ(lua.RunJoined("record(d.StatusCode, d.MD5, d.Progress, d.ErrorMessage == '') d:Dispose()"),
            "0 " + VOVudu::Update::Md5Hex("bundle bytes") + " 1 true");
}

}  // namespace
