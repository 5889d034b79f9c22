// The start-up download queue and its text answers, against a loopback server.
#include "content/web_request_manager.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "content/loopback_http.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/temp_dir.h"

using VOVudu::Update::WebRequestManager;

namespace {

class WebRequestManagerThreaded : public qrva::test::EngineTest {
 protected:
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
    WebRequestManager::Instance()->LuaWebRequestDownload(http.Url(r.path), r.save, nullptr,
                                                         [&](const std::string& t) { answer = t; });
    ASSERT_TRUE(RunUntil([&] { return !answer.empty(); })) << r.path;
    EXPECT_EQ(answer, r.answer) << r.path << " " << r.save;
  }
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/a.bin"), "abc");
  EXPECT_FALSE(std::filesystem::exists(dir / "out/a.bin_Temp"));
  EXPECT_TRUE(WebRequestManager::Instance()->requests().empty());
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
  for (int i = 0; i < 50; ++i) engine::Player::Step(0.02);
  EXPECT_EQ(timeOuts, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(successes, 0);
  EXPECT_GE(progressCalls, 400);  // every physics step, changed or not
  EXPECT_TRUE(WebRequestManager::Instance()->requests().empty());
}

TEST_F(WebRequestManagerThreaded, AbortCallsNothing) {
  http.Put("slow.bin", std::string(64 << 10, 's'));
  int calls = 0;
  WebRequestManager::Instance()->WebRequestDownload(
      http.Url("/held/slow.bin"), "", [&](engine::WebRequest&) { ++calls; }, [&](int64_t) { ++calls; },
      [&] { ++calls; }, nullptr);
  Frames(5);
  WebRequestManager::Instance()->AbortWebRequest();
  http.Release();
  Frames(30);
  EXPECT_EQ(calls, 0);
}

}  // namespace
