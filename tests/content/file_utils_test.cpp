/*
 * Checks that a write either replaces its target whole or leaves the old content in place. The
 * single-threaded tests cover refused input, a leftover or blocked temporary file, the three kinds
 * of content and the search by pattern. The threaded ones cover the locking: writers of one path
 * must take turns, while locks on different paths must not wait for each other. Each test works in
 * its own temporary folder.
 */
#include "content/file_utils.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/temp_dir.h"

using Assets::Plugins::Code::FileUtils;
using qrva::test::TempDir;

namespace {

TEST(FileUtils, EmptyTextOrPathIsRefusedAndTheTargetStays) {
  TempDir dir;
  auto target = dir.Write("version/AssetInfo.json", "old").string();
  EXPECT_FALSE(FileUtils::WriteFile(target, std::string_view("")));
  EXPECT_FALSE(FileUtils::WriteFile("", std::string_view("x")));
  EXPECT_FALSE(FileUtils::WriteFile("", std::vector<std::string>{"x"}));
  EXPECT_EQ(TempDir::Read(target), "old");
}

TEST(FileUtils, ReplacesTheTargetEvenWithAStaleTemporaryFile) {
  TempDir dir;
  auto target = dir.Write("v/VersionInfo.json", "old").string();
  // The leftover is longer than the new text, so appending to it or overwriting without truncation
  // would show in the result.
  dir.Write("v/VersionInfo.json_Temp", "stale stale stale");
  EXPECT_TRUE(FileUtils::WriteFile(target, std::string_view("new")));
  EXPECT_EQ(TempDir::Read(target), "new");
  EXPECT_FALSE(std::filesystem::exists(FileUtils::TempPath(target)));
}

TEST(FileUtils, CreatesTheFolderAndWritesLinesAndBytes) {
  TempDir dir;
  auto lines = (dir / "a/b/lines.txt").string();
  EXPECT_TRUE(FileUtils::WriteFile(lines, std::vector<std::string>{"one", "二"}));
  // Every line is ended by a newline, the last one too.
  EXPECT_EQ(TempDir::Read(lines), "one\n二\n");
  auto bytes = (dir / "c/bytes.bin").string();
  std::vector<uint8_t> data{0, 1, 255};
  EXPECT_TRUE(FileUtils::WriteFile(bytes, std::span<const uint8_t>(data)));
  // The length is passed because the data starts with a zero byte, where a plain literal would
  // end.
  EXPECT_EQ(TempDir::Read(bytes), std::string("\0\1\xff", 3));
  // An empty span is valid content and empties the file, whereas empty text is refused.
  EXPECT_TRUE(FileUtils::WriteFile(bytes, std::span<const uint8_t>()));
  EXPECT_EQ(std::filesystem::file_size(bytes), 0u);
}

TEST(FileUtils, AFailedWriteLeavesTheOldTargetAndLogs) {
  TempDir dir;
  auto target = dir.Write("x.json", "old").string();
  // The temporary file's place is taken by a folder, so the write cannot start.
  std::filesystem::create_directories(FileUtils::TempPath(target) + "/blocker");
  // Capturing starts before the write, so that its error line is counted.
  qrva::test::LogCapture log;
  EXPECT_FALSE(FileUtils::WriteFile(target, std::string_view("new")));
  EXPECT_EQ(TempDir::Read(target), "old");
  EXPECT_EQ(log.Count("FileUtils.WriteFile is Error : "), 1);
}

TEST(FileUtils, FilesByDirectory) {
  TempDir dir;
  // A missing folder gives a false result instead of an empty list.
  EXPECT_FALSE(FileUtils::GetFilesByDirectory((dir / "none").string(), "*"));
  dir.Write("d/a.lua", "1");
  dir.Write("d/sub/b.lua", "2");
  dir.Write("d/c.txt", "3");
  // Subfolders are searched too, and the matches come back in one string joined by '&'.
  auto found = FileUtils::GetFilesByDirectory((dir / "d").string(), "*.lua");
  ASSERT_TRUE(found);
  EXPECT_NE(found->find((dir / "d/a.lua").string()), std::string::npos);
  EXPECT_NE(found->find((dir / "d/sub/b.lua").string()), std::string::npos);
  EXPECT_EQ(found->find("c.txt"), std::string::npos);
  EXPECT_NE(found->find('&'), std::string::npos);
}

TEST(FileUtilsThreaded, WritersOfOneTargetNeverInterleave) {
  TempDir dir;
  auto target = (dir / "list.json").string();
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      // Length and letter both name the writer: number 2 writes 65538 times 'c'.
      std::string text(64 * 1024 + t, static_cast<char>('a' + t));
      for (int i = 0; i < 20; ++i) failures += !FileUtils::WriteFile(target, std::string_view(text));
    });
  }
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      std::string s = TempDir::Read(target);
      if (s.empty()) continue;
      // The first letter tells which length belongs to it, so 'c' calls for 65538 bytes. A mix of
      // two writes fails on the length or on a foreign letter.
      size_t expect = 64 * 1024 + (s[0] - 'a');
      if (s.size() != expect || s.find_first_not_of(s[0]) != std::string::npos) ++torn;
    }
  });
  // The reader is stopped only after all 80 writes, so it checks the target throughout.
  for (auto& w : writers) w.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0);
}

// While one target is held (a list being written and flushed), the locks of other targets are
// taken at once: a file moved into place never waits for another file's write.
TEST(FileUtilsThreaded, HoldingOneTargetNeverHoldsUpAnother) {
  TempDir dir;
  // The returned lock stays held by this thread until the explicit unlock below.
  auto held = FileUtils::LockPath((dir / "version/AssetInfo.json").string());
  std::atomic<int> taken{0};
  std::thread other([&] {
    for (int i = 0; i < 500; ++i) {
      auto lock = FileUtils::LockPath((dir / ("bundles/f" + std::to_string(i) + ".assetbundle")).string());
      ++taken;
    }
  });
  // A bounded wait, so locks that block each other fail the count instead of hanging the test.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (taken < 500 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_EQ(taken, 500);
  held.unlock();  // lets a waiting thread go, so a failure still ends
  other.join();
}

}  // namespace
