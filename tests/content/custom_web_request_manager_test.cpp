// The streaming content queue: MD5 on the fly, pooled buffers, the text answers, stalls.
#include "content/custom_web_request_manager.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "content/download_test_support.h"
#include "content/loopback_http.h"
#include "content/md5_hex.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Fixture that sends requests from the queue's singleton to a local HTTP server and keeps the
// files in a temporary folder. Transfers advance only while frames are stepped, so each test
// starts a request and then steps until a callback has left its mark.
class CustomWebRequestManagerThreaded : public qrva::test::EngineTest {
 protected:
  std::string Download(const std::string& path, const std::string& save, const std::string& md5, bool compare,
                       bool move, int timeout = 10000) {
    return DownloadUrl(http.Url(path), save, md5, compare, move, timeout);
  }
  std::string DownloadUrl(const std::string& url, const std::string& save, const std::string& md5, bool compare,
                          bool move, int timeout = 10000) {
    // The answer stays empty until the callback sets it. If the frames run out first, the empty
    // text is returned and matches no expected code, so a hung transfer shows up as a failed
    // comparison.
    std::string answer;
    CustomWebRequestManager::Instance()->LuaWebRequestDownload(url, save, md5, compare, move, timeout,
                                                               nullptr, [&](const std::string& t) { answer = t; });
    qrva::test::FramesUntil([&] { return !answer.empty(); });
    return answer;
  }
  qrva::test::LoopbackHttp http;
  qrva::test::TempDir dir;
};

TEST_F(CustomWebRequestManagerThreaded, AnswersAndFiles) {
  const std::string bytes = qrva::test::PatternBytes(700000);
  const std::string md5 = VOVudu::Update::Md5Hex(bytes);
  http.Put("big.bin", bytes);
  const std::string target = (dir / "t/big.bin").string();

  EXPECT_EQ(Download("/files/big.bin", target, md5, true, true), "200");
  EXPECT_EQ(qrva::test::TempDir::Read(target), bytes);
  EXPECT_FALSE(fs::exists(target + "_temp"));

  // A wrong MD5 leaves the target as it was and no temporary file.
  dir.Write("t/keep.bin", "old");
  const std::string keep = (dir / "t/keep.bin").string();
  // The transfer itself succeeds, but the failed comparison turns its 200 into -1.
  EXPECT_EQ(Download("/files/big.bin", keep, std::string(32, '0'), true, true), "-1");
  EXPECT_EQ(qrva::test::TempDir::Read(keep), "old");
  EXPECT_FALSE(fs::exists(keep + "_temp"));

  // Without the move the bytes stay in the temporary file.
  const std::string stay = (dir / "t/stay.bin").string();
  EXPECT_EQ(Download("/chunked/big.bin", stay, md5, true, false), "200");
  EXPECT_EQ(qrva::test::TempDir::Read(stay + "_temp"), bytes);
  EXPECT_FALSE(fs::exists(stay));

  // Any status other than 200 is handed back as it is, including 206 and 304, which are no errors
  // in HTTP. No MD5 is compared here, so nothing else can change the answer.
  for (const char* code : {"404", "206", "304"})
    EXPECT_EQ(Download(std::string("/status/") + code, (dir / "s.bin").string(), "", false, true), code);

  // Every buffer went back to the pool; steady use makes no new ones.
  EXPECT_EQ(CustomWebRequestManager::Instance()->PooledBuffers(), 1u);
}

// Whatever status came first, a transfer that did not end with the whole body in the target fails
// with -1 and leaves the target as it was.
TEST_F(CustomWebRequestManagerThreaded, IncompleteTransfersAndFailedMovesAnswerMinusOne) {
  qrva::test::IncompleteTransfers incomplete(http, dir, "_temp");
  dir.Write("folder.bin/inside", "x");  // the move cannot replace a folder
  auto rows = incomplete.rows;
  // This row differs from the incomplete ones: its bytes arrive, and it is the last step, the move
  // onto a non-empty folder, that fails.
  rows.push_back({http.Url("/files/big.bin"), (dir / "folder.bin").string()});
  for (const auto& r : rows) {
    EXPECT_EQ(DownloadUrl(r.url, r.save, "", false, true), "-1") << r.save;
    // Asks for a regular file instead of mere existence, because folder.bin is there all along as
    // a folder.
    EXPECT_FALSE(fs::is_regular_file(r.save)) << r.save;
    EXPECT_FALSE(fs::is_regular_file(r.save + "_temp")) << r.save;
  }
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "folder.bin/inside"), "x");
  EXPECT_TRUE(CustomWebRequestManager::Instance()->requests().empty());
}

// The callbacks run before the request is released, so they read how it ended.
TEST_F(CustomWebRequestManagerThreaded, CallbacksReadTheFinishedRequest) {
  http.Put("a.bin", "abc");
  auto* m = CustomWebRequestManager::Instance();
  struct Row {
    std::string md5;
    std::string seen;
  } rows[] = {
      {VOVudu::Update::Md5Hex("abc"), "success 200 done=1 error=0 msg="},
      {std::string(32, '0'), "error -1 done=1 error=1 msg=MD5 is not same"},
  };
  for (const auto& r : rows) {
    std::string seen;
    // Filled in only after the request has been queued. look reads it through a reference, which
    // works because the callbacks run from the frames stepped further down.
    std::shared_ptr<CustomWebRequest> req;
    auto look = [&](const char* how, int64_t code) {
      seen = std::string(how) + " " + std::to_string(code) + " done=" + std::to_string(req->isDone) +
             " error=" + std::to_string(req->isError) + " msg=" + req->errorMsg;
    };
    m->WebRequestDownload(http.Url("/files/a.bin"), (dir / "cb.bin").string(), r.md5, true, true, 10000, std::nullopt,
                          [&](int64_t c) { look("success", c); }, [&](int64_t c) { look("error", c); }, nullptr,
                          nullptr);
    ASSERT_EQ(m->requests().size(), 1u);
    // Holding a reference of its own lets the test look at the object after the manager has
    // dropped it.
    req = m->requests()[0];
    ASSERT_TRUE(qrva::test::RunUntil([] { engine::Player::Step(0.02); }, [&] { return !seen.empty(); }));
    EXPECT_EQ(seen, r.seen);
    // Released after the callback.
    EXPECT_FALSE(req->isDone);
    // The release resets the request's fields, so isDone is false again and the engine request is
    // gone. Code that needs the outcome has to read it inside the callback.
    EXPECT_EQ(req->webRequest, nullptr);
  }
  EXPECT_TRUE(m->requests().empty());
}

TEST_F(CustomWebRequestManagerThreaded, ProgressIsReportedOnlyWhenItRises) {
  const std::string bytes = qrva::test::PatternBytes(200000);
  http.Put("slow.bin", bytes);
  auto* m = CustomWebRequestManager::Instance();
  std::vector<float> seen;
  std::string answer;
  // The limit of 600000 milliseconds is ten minutes, so the half that the server holds back cannot
  // end the request as stalled.
  m->WebRequestDownload(http.Url("/held/slow.bin"), (dir / "slow.bin").string(), "", false, true, 600000,
                        std::nullopt, [&](int64_t c) { answer = std::to_string(c); },
                        [&](int64_t c) { answer = std::to_string(c); }, nullptr, [&](float p) { seen.push_back(p); });
  // The first half is in: the progress stands at one half while the server holds the rest.
  ASSERT_TRUE(qrva::test::RunUntil([] { engine::Player::Step(0.02); },
                                   [&] { return !seen.empty() && seen.back() >= 0.5f; }));
  const size_t before = seen.size();
  Frames(50);
  EXPECT_EQ(seen.size(), before);  // 50 physics steps without a rise, no call
  // Has to come before the next wait, since the second half is not sent until the server is
  // released.
  http.Release();
  ASSERT_TRUE(qrva::test::RunUntil([] { engine::Player::Step(0.02); }, [&] { return !answer.empty(); }));
  EXPECT_EQ(answer, "200");
  // Strictly greater: reporting the same value twice would fail here as well.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "slow.bin"), bytes);
}

TEST_F(CustomWebRequestManagerThreaded, AbortCallsNothingAndDropsThePool) {
  http.Put("slow.bin", std::string(64 << 10, 's'));
  auto* m = CustomWebRequestManager::Instance();
  int calls = 0;
  // All four callbacks of both requests raise one counter, so a single late call of any kind is
  // noticed.
  for (const char* name : {"a.bin", "b.bin"})
    m->WebRequestDownload(http.Url("/held/slow.bin"), (dir / name).string(), "", false, true, 600000, std::nullopt,
                          [&](int64_t) { ++calls; }, [&](int64_t) { ++calls; }, [&] { ++calls; },
                          [&](float) { ++calls; });
  ASSERT_TRUE(qrva::test::RunUntil([] { engine::Player::Step(0.02); }, [&] { return calls >= 2; }));
  // The server still holds the bodies, so neither request can have ended and the calls so far are
  // progress reports.
  const int progressCalls = calls;
  m->AbortWebRequest();
  EXPECT_TRUE(m->requests().empty());
  // An abort throws the buffers away, whereas a request that ends normally gives its buffer back
  // to the pool.
  EXPECT_EQ(m->PooledBuffers(), 0u);
  // Releasing the server only now gives late bytes a chance to arrive; the 50 frames after it must
  // bring no callback and no file.
  http.Release();
  Frames(50);
  EXPECT_EQ(calls, progressCalls);
  EXPECT_FALSE(fs::exists(dir / "a.bin"));
  EXPECT_FALSE(fs::exists(dir / "b.bin"));
}

TEST_F(CustomWebRequestManagerThreaded, ShortTimeOutStallsAtTheFirstStepWithoutBytes) {
  // The stall check runs on frame time: a limit under a second is zero whole seconds, so the
  // first step that brings no new bytes ends the request; a longer limit would wait its seconds.
  http.Put("slow.bin", std::string(64 << 10, 's'));
  double lastBytes = engine::Time::realtimeSinceStartup();  // the send counts as progress
  // Stays at -1 until the answer comes, so a callback that never ran would fail the comparison
  // with lastBytes.
  double answeredAt = -1;
  std::string answer;
  CustomWebRequestManager::Instance()->LuaWebRequestDownload(
      http.Url("/held/slow.bin"), (dir / "slow.bin").string(), "", false, true, 500,
      [&](float) { lastBytes = engine::Time::realtimeSinceStartup(); },
      [&](const std::string& t) {
        answer = t;
        answeredAt = engine::Time::realtimeSinceStartup();
      });
  ASSERT_TRUE(qrva::test::FramesUntil([&] { return !answer.empty(); }));
  // A stall has its own code, -2, so callers can tell it from the -1 of a failed transfer,
  // comparison or move.
  EXPECT_EQ(answer, "-2");
  EXPECT_GT(answeredAt, lastBytes);
  EXPECT_LE(answeredAt - lastBytes, 0.05) << "two fixed steps at most after the last bytes";
  http.Release();
  EXPECT_TRUE(CustomWebRequestManager::Instance()->requests().empty());
}

// Lua drives the queue, a hand-made request and a handler of its own on an engine request.
TEST_F(CustomWebRequestManagerThreaded, LuaFace) {
  const std::string bytes = qrva::test::PatternBytes(50000);
  const std::string md5 = VOVudu::Update::Md5Hex(bytes);
  http.Put("a.bin", bytes);
  qrva::test::LuaHarness lua(true);
  lua.Run("URL, DIR, MD5 = '" + http.Url("/files/a.bin") + "', '" + dir.path().string() + "', '" + md5 + "'");
  // Four transfers start in one chunk. The w.bin call leaves out the seventh argument, which the
  // q.bin call passes as nil, so a function in that place must be taken as the success callback.
  // The hand-made request r gets an MD5 that cannot match, and GetEngineWebRequest prepares it
  // without sending, so isDone is still false. The last one feeds a handler with a pooled buffer
  // to a plain engine request.
  EXPECT_EQ(lua.RunJoined(R"(
    local M = CustomWebRequestManager.Instance
    M:WebRequestDownload(URL, DIR .. "/q.bin", MD5, true, true, 10000, nil,
      function(code) QUEUED = tostring(code) end, function(code) QUEUED = "error " .. tostring(code) end, nil, nil)
    M:WebRequestDownload(URL, DIR .. "/w.bin", "", false, true, 10000,
      function(code) SHORT = tostring(code) end, nil, nil, nil)
    r = CustomWebRequest.New()
    r.url, r.savePath, r.tempSavePath = URL, DIR .. "/r.bin", DIR .. "/r.bin_temp"
    r.md5, r.isCompareMd5, r.timeout = "0", true, 10000
    r.errorCallback = function(code) SEEN = tostring(code) .. " " .. tostring(r.isDone) .. " " .. r.errorMsg end
    local prepared = r:GetEngineWebRequest()
    record(r.errorCallback ~= nil, r.successCallback, prepared.isDone, r.customDownloadFileHandler.savePath == r.tempSavePath)
    r:SendRequest()
    h = CustomDownloadFileHandler.New(M:PopCacheByteData(), DIR .. "/h.bin", true)
    own = WebRequest.Get(URL)
    own.downloadHandler = h
    own:SendWebRequest()
  )"),
            "true nil false true");
  // The condition is evaluated in Lua after the frames, so it can see only globals; that is why
  // the callbacks write to QUEUED, SHORT and SEEN.
  auto frames = [&](const std::string& done) {
    return qrva::test::RunUntil([] { engine::Player::Step(0.02); },
                                [&] { return lua.RunJoined("record(" + done + ")") == "true"; });
  };
  ASSERT_TRUE(frames("QUEUED ~= nil and SHORT ~= nil and SEEN ~= nil and own.isDone"));
  // The script closes the handler's stream itself, before h.bin is read back from disk below.
  EXPECT_EQ(lua.RunJoined("h:CloseStream() record(QUEUED, SHORT, SEEN, h.Md5 == MD5, h.IsComputeMd5)"),
            "200 200 -1 true MD5 is not same true true");
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "q.bin"), bytes);
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "h.bin"), bytes);
  // The bytes of r arrived, but the failed MD5 comparison kept them from being moved to r.bin.
  EXPECT_FALSE(fs::exists(dir / "r.bin"));
  // The script made this engine request, so the script disposes of it. Removing nil has to be
  // accepted without an error.
  lua.Run("own:Dispose() CustomWebRequestManager.Instance:RemoveWebRequest(nil)");
}

// Works on a manager component of its own, without the fixture, so it resets the player itself at
// both ends.
TEST(CustomWebRequestPool, PopsTheLastNodeAndZeroesReturnedBuffers) {
  engine::Player::Reset();
  auto* m = engine::GameObject::Create("CustomWebRequestManager")->AddComponent<CustomWebRequestManager>();
  // Set before the first pop, so that both new buffers come out 16 bytes long.
  m->SetBuffSize(16);
  auto a = m->PopCacheByteData();
  auto b = m->PopCacheByteData();
  EXPECT_EQ(a->byteCache.size(), 16u);
  // Leaves a mark that must be gone when the same buffer is handed out again.
  a->byteCache[3] = 7;
  m->PushByteData(a);
  m->PushByteData(b);
  // A null push is ignored: three pushes leave two buffers in the pool.
  m->PushByteData(nullptr);
  EXPECT_EQ(m->PooledBuffers(), 2u);
  // Last in, first out: b was pushed after a, so it comes back first. Then a returns as the very
  // same object, with byte 3 changed from 7 to 0.
  EXPECT_EQ(m->PopCacheByteData(), b);
  auto again = m->PopCacheByteData();
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->byteCache[3], 0);
  engine::Player::Reset();
}

}  // namespace
