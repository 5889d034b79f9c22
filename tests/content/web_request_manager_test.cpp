// The start-up download queue and its text answers, against a loopback server.
#include "content/web_request_manager.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "content/loopback_http.h"
#include "support/engine_test.h"
#include "engine/time.h"
#include "support/frames.h"
#include "support/lua_harness.h"
#include "support/temp_dir.h"

using VOVudu::Update::WebRequestManager;

namespace {

// GoogleTest builds the fixture afresh for each test, so every test gets its own loopback server
// and temporary folder, while the manager is reached through Instance().
class WebRequestManagerThreaded : public qrva::test::EngineTest {
 protected:
  // The default for where is evaluated at the call site, so it holds the position of the test that
  // waits and not of this helper.
  bool RunUntil(const std::function<bool()>& pred, int seconds = 20,
                std::source_location where = std::source_location::current()) {
    return qrva::test::FramesUntil(pred, std::chrono::seconds(seconds), where);
  }
  qrva::test::LoopbackHttp http;
  qrva::test::TempDir dir;
};

TEST_F(WebRequestManagerThreaded, LuaFormAnswersTheCodeAndMovesTheFile) {
  http.Put("a.bin", "abc");
  struct Row {
    std::string path;
    std::string save;
    std::string answer;
  } rows[] = {
      {"/files/a.bin", (dir / "out/a.bin").string(), "200"},
      {"/files/a.bin", "", "16"},  // nowhere to move the file to
      {"/status/404", (dir / "b.bin").string(), "404"},
  };
  for (const auto& r : rows) {
    std::string answer;
    // The callback writes to answer by reference, so the wait below has to end before the next
    // turn of the loop destroys the string.
    WebRequestManager::Instance()->LuaWebRequestDownload(http.Url(r.path), r.save, nullptr,
                                                         [&](const std::string& t) { answer = t; });
    // None of the expected answers is empty, so an empty string can stand for "not answered yet".
    ASSERT_TRUE(RunUntil([&] { return !answer.empty(); })) << r.path;
    EXPECT_EQ(answer, r.answer) << r.path << " " << r.save;
  }
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/a.bin"), "abc");
  EXPECT_FALSE(std::filesystem::exists(dir / "out/a.bin_Temp"));
  // A finished request leaves the list whether it succeeded or failed.
  EXPECT_TRUE(WebRequestManager::Instance()->requests().empty());
}

// A transfer that did not put the whole body into the file is a failure, whatever status came first.
TEST_F(WebRequestManagerThreaded, LuaFormNeverAnswers200ForAnIncompleteTransfer) {
  qrva::test::IncompleteTransfers incomplete(http, dir, "_Temp");
  for (const auto& r : incomplete.rows) {
    std::string answer;
    WebRequestManager::Instance()->LuaWebRequestDownload(r.url, r.save, nullptr,
                                                         [&](const std::string& t) { answer = t; });
    ASSERT_TRUE(RunUntil([&] { return !answer.empty(); })) << r.save;
    // An empty save path in the test above gives 16 too, so the text alone does not tell the two
    // cases apart.
    EXPECT_EQ(answer, "16") << r.save;
    // Nothing may lie under the final name, since a later reader would take a partial file for a
    // whole one.
    EXPECT_FALSE(std::filesystem::exists(r.save)) << r.save;
  }
  EXPECT_TRUE(WebRequestManager::Instance()->requests().empty());
}

TEST_F(WebRequestManagerThreaded, ErrorCallbackComesATenthOfASecondAfterTheFailure) {
  int64_t code = 0;
  // -1 marks a moment not seen yet; the predicate below fills failedAt once and ends as soon as
  // calledAt is set.
  double failedAt = -1, calledAt = -1;
  WebRequestManager::Instance()->WebRequestDownload(
      http.Url("/status/500"), "", [](engine::WebRequest&) {}, [&](int64_t c) {
        code = c;
        calledAt = engine::Time::time();
      },
      nullptr, nullptr);
  // The loader leaves the list when the failure is seen; the callback waits 0.1 s after that.
  ASSERT_TRUE(RunUntil([&] {
    // Taken in the first frame that finds the list empty; taking it again later would shorten the
    // measured wait.
    if (failedAt < 0 && WebRequestManager::Instance()->requests().empty()) failedAt = engine::Time::time();
    return calledAt >= 0;
  }));
  EXPECT_EQ(code, 500);
  ASSERT_GE(failedAt, 0);
  // Both moments are engine time, and 1e-6 absorbs floating-point rounding. With the failure seen
  // at 2.0 s, the callback has to come from 2.1 s on and before 2.2 s.
  EXPECT_GE(calledAt - failedAt, 0.1 - 1e-6);
  EXPECT_LT(calledAt - failedAt, 0.2);
}

TEST_F(WebRequestManagerThreaded, LuaFormAnswers14OnAStall) {
  http.Put("slow.bin", std::string(64 << 10, 's'));
  std::string answer;
  const auto save = dir / "slow.bin";
  // Each answer is appended with a semicolon, so a second one would show as 14;14; instead of
  // being overwritten unseen.
  WebRequestManager::Instance()->LuaWebRequestDownload(http.Url("/held/slow.bin"), save.string(), nullptr,
                                                       [&](const std::string& t) { answer += t + ";"; });
  // Long frames: 10 s of game time pass in a few dozen frames, well inside the server's hold.
  qrva::test::StepUntil([] { engine::Player::Step(0.25); }, [&] { return !answer.empty(); }, std::chrono::seconds(20),
                        std::chrono::milliseconds(0));
  // The body is let go only after the stall was answered, and the frames that follow give a late
  // second answer the chance to show.
  http.Release();
  Frames(20);
  EXPECT_EQ(answer, "14;");
  EXPECT_FALSE(std::filesystem::exists(save));
}

TEST_F(WebRequestManagerThreaded, LuaFace) {
  http.Put("a.txt", "hello");
  qrva::test::LuaHarness lua(true);
  lua.Run("BASE = '" + http.Url("") + "'");
  // The first call passes seven arguments, with a nil before the success callback; the second
  // passes six, in the order success, error, time-out, progress. The closing RemoveWebRequest(nil)
  // must leave both downloads alone, as their results are awaited below.
  lua.Run(R"(
    local M = VOVudu.Update.WebRequestManager.Instance
    M:WebRequestDownload(BASE .. "/files/a.txt", "", nil,
      function(req) TEXT = req.downloadHandler.text .. " " .. req.responseCode end, nil, nil, nil)
    M:WebRequestDownload(BASE .. "/status/404", "",
      function(req) TEXT = "wrong" end, function(code) ERR = tostring(code) end, nil, function(p) STEPS = (STEPS or 0) + 1 end)
    M:RemoveWebRequest(nil)
  )");
  ASSERT_TRUE(RunUntil([&] { return lua.RunJoined("record(TEXT ~= nil and ERR ~= nil)") == "true"; }));
  EXPECT_EQ(lua.RunJoined("record(TEXT, ERR, STEPS ~= nil)"), "hello 200 404 true");
}

TEST_F(WebRequestManagerThreaded, StallGivesOneTimeOutAndNoError) {
  http.Put("slow.bin", std::string(64 << 10, 's'));
  int timeOuts = 0, errors = 0, successes = 0, progressCalls = 0;
  WebRequestManager::Instance()->WebRequestDownload(
      http.Url("/held/slow.bin"), (dir / "slow.bin").string(), [&](engine::WebRequest&) { ++successes; },
      [&](int64_t) { ++errors; }, [&] { ++timeOuts; }, [&](float) { ++progressCalls; });
  // 10 s of frame time without new bytes.
  ASSERT_TRUE(RunUntil([&] { return timeOuts > 0; }));
  http.Release();
  // Fifty steps of 0.02 s are 1 s of engine time, in which the released body could still bring a
  // success, an error or a second time-out.
  for (int i = 0; i < 50; ++i) engine::Player::Step(0.02);
  EXPECT_EQ(timeOuts, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(successes, 0);
  // Steps of 0.02 s would make 500 calls in 10 s, so the bound of 400 leaves some slack.
  EXPECT_GE(progressCalls, 400);  // every physics step, changed or not
  EXPECT_TRUE(WebRequestManager::Instance()->requests().empty());
}

TEST_F(WebRequestManagerThreaded, AbortCallsNothing) {
  http.Put("slow.bin", std::string(64 << 10, 's'));
  int calls = 0;
  WebRequestManager::Instance()->WebRequestDownload(
      http.Url("/held/slow.bin"), "", [&](engine::WebRequest&) { ++calls; }, [&](int64_t) { ++calls; },
      [&] { ++calls; }, nullptr);
  // A few frames first, so that the abort comes after the queue has had time to start the request.
  Frames(5);
  WebRequestManager::Instance()->AbortWebRequest();
  http.Release();
  // The released body gets time to come in here; a handler that was still attached would raise the
  // count.
  Frames(30);
  EXPECT_EQ(calls, 0);
}

}  // namespace
