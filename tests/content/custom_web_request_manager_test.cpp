// The streaming content queue: MD5 on the fly, pooled buffers, the text answers, stalls.
#include "content/custom_web_request_manager.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "content/loopback_http.h"
#include "content/md5_hex.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class CustomWebRequestManagerThreaded : public qrva::test::EngineTest {
 protected:
  std::string Download(const std::string& path, const std::string& save, const std::string& md5, bool compare,
                       bool move, int timeout = 10000) {
    std::string answer;
    CustomWebRequestManager::Instance()->LuaWebRequestDownload(http.Url(path), save, md5, compare, move, timeout,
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
  EXPECT_EQ(Download("/files/big.bin", keep, std::string(32, '0'), true, true), "-1");
  EXPECT_EQ(qrva::test::TempDir::Read(keep), "old");
  EXPECT_FALSE(fs::exists(keep + "_temp"));

  // Without the move the bytes stay in the temporary file.
  const std::string stay = (dir / "t/stay.bin").string();
  EXPECT_EQ(Download("/chunked/big.bin", stay, md5, true, false), "200");
  EXPECT_EQ(qrva::test::TempDir::Read(stay + "_temp"), bytes);
  EXPECT_FALSE(fs::exists(stay));

  for (const char* code : {"404", "206", "304"})
    EXPECT_EQ(Download(std::string("/status/") + code, (dir / "s.bin").string(), "", false, true), code);

  // Every buffer went back to the pool; steady use makes no new ones.
  EXPECT_EQ(CustomWebRequestManager::Instance()->PooledBuffers(), 1u);
}

TEST_F(CustomWebRequestManagerThreaded, ShortTimeOutStallsAtTheFirstStepWithoutBytes) {
  // The stall check runs on frame time: a limit under a second is zero whole seconds, so the
  // first step that brings no new bytes ends the request; a longer limit would wait its seconds.
  http.Put("slow.bin", std::string(64 << 10, 's'));
  double lastBytes = engine::Time::realtimeSinceStartup();  // the send counts as progress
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
  EXPECT_EQ(answer, "-2");
  EXPECT_GT(answeredAt, lastBytes);
  EXPECT_LE(answeredAt - lastBytes, 0.05) << "two fixed steps at most after the last bytes";
  http.Release();
  EXPECT_TRUE(CustomWebRequestManager::Instance()->requests().empty());
}

TEST(CustomWebRequestPool, PopsTheLastNodeAndZeroesReturnedBuffers) {
  engine::Player::Reset();
  auto* m = engine::GameObject::Create("CustomWebRequestManager")->AddComponent<CustomWebRequestManager>();
  m->SetBuffSize(16);
  auto a = m->PopCacheByteData();
  auto b = m->PopCacheByteData();
  EXPECT_EQ(a->byteCache.size(), 16u);
  a->byteCache[3] = 7;
  m->PushByteData(a);
  m->PushByteData(b);
  m->PushByteData(nullptr);
  EXPECT_EQ(m->PooledBuffers(), 2u);
  EXPECT_EQ(m->PopCacheByteData(), b);
  auto again = m->PopCacheByteData();
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->byteCache[3], 0);
  engine::Player::Reset();
}

}  // namespace
