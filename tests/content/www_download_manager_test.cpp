// The one-shot download of Lua: the written file and the texts it answers.
#include "content/www_download_manager.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "content/loopback_http.h"
#include "engine/game_object.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/temp_dir.h"

using Assets::Code::_Net::WwwDownLoadManager;

namespace {

class WwwDownLoadManagerThreaded : public qrva::test::EngineTest {
 protected:
  // Returns the text handed to the callback: empty means the file was written, other text is an
  // error, and nullopt means that no answer came in time. The optional keeps success apart from
  // silence.
  std::optional<std::string> Fetch(const std::string& path, const std::string& file) {
    std::optional<std::string> answer;
    WwwDownLoadManager::Instance()->DownloadFile(file, http.Url(path), nullptr, [&](const std::string& t) { answer = t; });
    qrva::test::FramesUntil([&] { return answer.has_value(); });
    return answer;
  }
  qrva::test::LoopbackHttp http;
  qrva::test::TempDir dir;
};

TEST_F(WwwDownLoadManagerThreaded, WritesTheBytesOrAnswersTheError) {
  EXPECT_EQ(WwwDownLoadManager::Instance(), nullptr);  // no "MainScritp" object
  // Fetch calls through Instance(), so this object has to exist before its first use.
  engine::GameObject::Create("MainScritp");
  http.Put("a.txt", "hello");
  EXPECT_EQ(Fetch("/files/a.txt", (dir / "a.txt").string()), std::optional<std::string>(""));
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "a.txt"), "hello");
  auto error = Fetch("/status/404", (dir / "b.txt").string());
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->empty());
  http.Put("slow.bin", std::string(64 << 10, 's'));
  EXPECT_EQ(Fetch("/held/slow.bin", (dir / "slow.bin").string()), std::optional<std::string>("Time out"));
  // Released only after the time-out; earlier, the body could arrive and the answer would be the
  // empty text of a success.
  http.Release();
}

TEST_F(WwwDownLoadManagerThreaded, AFailedWriteIsAnError) {
  engine::GameObject::Create("MainScritp");
  http.Put("a.txt", "hello");
  // The file inside keeps the folder from being empty, so a plain remove cannot clear the way, and
  // its text shows afterwards that nothing was lost.
  dir.Write("folder.txt/inside", "x");  // a folder where the file should go
  auto error = Fetch("/files/a.txt", (dir / "folder.txt").string());
  ASSERT_TRUE(error);
  EXPECT_NE(*error, "");
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "folder.txt/inside"), "x");
  EXPECT_GE(CountLogged(engine::LogType::Error), 1);
}

}  // namespace
