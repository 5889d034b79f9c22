// The download classes as Lua scripts use them, against a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/download_test_support.h"
#include "content/http_util.h"
#include "content/loopback_http.h"
#include "content/md5_hex.h"
#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

class DownloadLuaThreaded : public ::testing::Test {
 protected:
  // A transfer the server still holds would keep the pool busy. Releasing it here lets the world's
  // destructor, which waits for the pool, finish quickly; the server and folder are declared
  // before the world and so outlive that wait.
  void TearDown() override { server.Release(); }

  qrva::test::LoopbackHttp server;
  qrva::test::TempDir dir;
  qrva::test::DownloadWorld world;
  qrva::test::LuaHarness lua{true};
};

TEST_F(DownloadLuaThreaded, HttpUtilDeliversProgressAndTheResultToLuaFunctions) {
  const std::string body = qrva::test::PatternBytes(300 * 1000);
  server.Put("a.bin", body);
  // The script leaves its results in globals, because later scripts read them while the frames are
  // stepped.
  lua.Run(R"(
    local HttpUtil = Assets.Code._Net.HttpUtil
    got, result = 0, nil
    HttpUtil.NewThreadDownloadFile(")" + (dir / "a.bin").string() + R"(", ")" + server.Url("/files/a.bin") + R"(", ")" +
          VOVudu::Update::Md5Hex(body) + R"(",
      function(n) got = got + n end, function(r) result = r end)
  )");
  ASSERT_TRUE(world.FramesUntil([&] { return lua.RunJoined("record(result ~= nil)") == "true"; }));
  // The progress function receives increments, not totals, so their sum must equal the body's
  // 300000 bytes.
  EXPECT_EQ(lua.RunJoined("record(result, got, Assets.Code._Net.HttpUtil.IsStop)"),
            "0 " + std::to_string(body.size()) + " false");
}

// From Lua the work item's body is queued like any download: the call does not wait for the transfer.
TEST_F(DownloadLuaThreaded, LuaDownloadFileQueuesTheTransfer) {
  const std::string body = qrva::test::PatternBytes(100 * 1000);
  server.Put("held.bin", body);
  const auto target = dir / "held.bin";
  lua.Run("Assets.Code._Net.HttpUtil.LuaDownloadFile('" + target.string() + "', '" + server.Url("/held/held.bin") +
          "', '" + VOVudu::Update::Md5Hex(body) + "', nil, function(r) RESULT = r end)");
  // The server still holds the second half, so a transfer run inside the call could not have ended.
  EXPECT_FALSE(std::filesystem::exists(target));
  // No frame has been stepped yet, so the result function cannot have been called either.
  EXPECT_EQ(lua.RunJoined("record(RESULT)"), "nil");
  server.Release();
  ASSERT_TRUE(world.FramesUntil([&] { return lua.RunJoined("record(RESULT ~= nil)") == "true"; }));
  EXPECT_EQ(lua.RunJoined("record(RESULT)"), "0");
  EXPECT_EQ(qrva::test::TempDir::Read(target), body);
}

TEST_F(DownloadLuaThreaded, RecordsPoolAndTransferFromLua) {
  server.Put("c.bin", "chunk");
  // Taken before the script pops and pushes a node. From 0 the pop needs a fresh node and the push
  // leaves 1; from 3 the count goes to 2 and back to 3.
  const int pooled = Assets::Code::_Net::HttpUtil::PooledByteDataCount();
  // The record starts with 5 and the update adds 7, hence Param 12 while its function has not run
  // yet. An update on nil is accepted without an error. The time limits are static, so the script
  // sets them back after the request has taken 1234 and 5678.
  EXPECT_EQ(lua.RunJoined(R"(
    local H = Assets.Code._Net.HttpUtil
    rec = H.CreateThreadCallBack(0, function(v) GOT = (GOT or 0) + v end, 5)
    H.UpdateProgressCallback(rec, 0, 7, false)
    H.UpdateProgressCallback(nil, 0, 7, false)
    record(rec.State, rec.Param, rec.CallBack ~= nil)
    local node = H.PopByteData()
    record(#node.byteCache, node.pre)
    H.PushByteData(node)
    H.PushByteData(node)
    record(H.curByteDataCache.byteCache == "")
    local request = Assets.Code._Net.HttpTransferSettings.New("http://127.0.0.1/")
    H.TimeOut, H.ReadWriteTimeOut = 1234, 5678
    H.InitRequestInfo(request)
    H.TimeOut, H.ReadWriteTimeOut = 15000, 30000
    record(request.timeoutMs, request.readWriteTimeoutMs, request.connectionLimit)
  )"),
            "0 12 true 204800 nil true 1234 5678 100");
  // The node went back once, even though it was pushed twice.
  EXPECT_EQ(Assets::Code::_Net::HttpUtil::PooledByteDataCount(), std::max(pooled, 1));
  // The frame hands the gathered 12 to the Lua function and sets Param back to 0, so later
  // progress is not counted twice.
  world.Frame();
  EXPECT_EQ(lua.RunJoined("record(GOT, rec.Param)"), "12 0");
  // State 1 ends the record: its last 3 bring the sum from 12 to 15, and the second frame must add
  // nothing.
  lua.Run("Assets.Code._Net.HttpUtil.UpdateProgressCallback(rec, 1, 3, false)");
  world.Frame();
  world.Frame();
  EXPECT_EQ(lua.RunJoined("record(GOT)"), "15");  // the final state is delivered once

  // Unlike the queued downloads, ReceiveData transfers inside the call: it returns 0 and the file
  // is complete without a frame being stepped.
  const auto temp = dir / "c.bin_temp";
  EXPECT_EQ(lua.RunJoined("record(Assets.Code._Net.HttpUtil.ReceiveData('" + server.Url("/files/c.bin") + "', '" +
                          temp.string() + "', nil))"),
            "0");
  EXPECT_EQ(qrva::test::TempDir::Read(temp), "chunk");
}

TEST_F(DownloadLuaThreaded, AssetBundleDownloaderIsPolledFromLua) {
  server.Put("b.ab", "bundle bytes");
  // The downloader takes no callbacks. It is kept in a global so that each later script can poll
  // the same object.
  lua.Run(R"(
    d = VOVudu.Manager.AssetBundleDownloader.New(")" + server.Url("/files/b.ab") + R"(", ")" +
          (dir / "b.ab").string() + R"(")
    record(d.StatusCode, d.MD5 == nil, d.Timeout)
    d.DownloadSpeedLimit = 1
    d:StartDownload()
  )");
  ASSERT_TRUE(world.FramesUntil([&] { return lua.RunJoined("record(d.isDone)") == "true"; }));
  // Everything is read before Dispose, which comes last in the same script.
  EXPECT_EQ(lua.RunJoined("record(d.StatusCode, d.MD5, d.Progress, d.ErrorMessage == '') d:Dispose()"),
            "0 " + VOVudu::Update::Md5Hex("bundle bytes") + " 1 true");
}

}  // namespace
