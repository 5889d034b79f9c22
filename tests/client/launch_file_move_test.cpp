/*
 * Moves the files of an older client into a subfolder named after its type, using real temporary
 * directories. Prepare reads the version record, picks the folder and says whether there is work;
 * Step is then called until it returns false, and a true result means that it paused with files
 * left, which is when Tip is read.
 */
#include "client/launch_file_move.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qrva::test::TempDir;

TEST(LaunchFileMoveTest, OldTypeComesFromTheVersionPrefix) {
  // The first number must be followed by a dot: "5.0.1" gives "5", but "5" alone gives nothing.
  // The match starts at the front, so "15.0" is not taken for "5.". A leading "3." maps to "4",
  // while "4.0.0" has no old type.
  struct Row {
    const char* version;
    std::optional<std::string> type;
  } rows[] = {{"5.0.1", "5"}, {"3.2.0.1", "4"}, {"4.0.0", std::nullopt}, {"5", std::nullopt},
              {"15.0", std::nullopt}, {"", std::nullopt}};
  for (const auto& row : rows) EXPECT_EQ(LaunchFileMove::OldTypeOf(row.version), row.type) << row.version;
}

TEST(LaunchFileMoveTest, TipPercentIsTheShortestRoundTripText) {
  EXPECT_EQ(LaunchFileMove::TipText(500, 1200), "迁移资源中(41.66666666666667%)...");
  EXPECT_EQ(LaunchFileMove::TipText(1000, 1200), "迁移资源中(83.33333333333334%)...");
  EXPECT_EQ(LaunchFileMove::TipText(500, 1000), "迁移资源中(50%)...");
}

TEST(LaunchFileMoveTest, MovesEveryFileIntoTheOldTypeFolder) {
  TempDir dir;
  dir.Write("version/VersionInfo.json", R"({"VersionCode":"5.0.3","PackInfo":""})");
  dir.Write("a.assetbundle", "a");
  dir.Write("lua/b.assetbundle", "b");
  LaunchFileMove move;
  ASSERT_TRUE(move.Prepare(dir.str()));
  EXPECT_EQ(move.OldType(), "5");
  // The version record is counted and moved like the other files, hence 3 and not 2.
  EXPECT_EQ(move.FileCount(), 3u);
  EXPECT_FALSE(move.Step());
  EXPECT_TRUE(move.Done());
  EXPECT_EQ(TempDir::Read(dir / "5/a.assetbundle"), "a");
  EXPECT_EQ(TempDir::Read(dir / "5/lua/b.assetbundle"), "b");
  EXPECT_TRUE(fs::exists(dir / "5/version/VersionInfo.json"));
  EXPECT_FALSE(fs::exists(dir / "a.assetbundle"));
  // The folder exists now, so a second start moves nothing.
  EXPECT_FALSE(LaunchFileMove().Prepare(dir.str()));
}

TEST(LaunchFileMoveTest, NothingToDoWithoutAUsableRecord) {
  TempDir dir;
  dir.Write("a.assetbundle", "a");
  EXPECT_FALSE(LaunchFileMove().Prepare(dir.str()));
  // Three records that exist but cannot be used: text that is not JSON, a version without an old
  // type, and a version given as a number instead of text.
  for (const char* record : {"not json", R"({"VersionCode":"4.0.0"})", R"({"VersionCode":5.1})"}) {
    dir.Write("version/VersionInfo.json", record);
    EXPECT_FALSE(LaunchFileMove().Prepare(dir.str())) << record;
  }
  EXPECT_TRUE(fs::exists(dir / "a.assetbundle"));
}

TEST(LaunchFileMoveTest, PausesAfterIndex500And1000Of1200) {
  TempDir dir;
  dir.Write("version/VersionInfo.json", R"({"VersionCode":"3.1.0"})");
  // 1199 files plus the record make 1200. The names run from 10000 to 11198, and the last one is
  // looked up at the end.
  for (int i = 0; i < 1199; ++i) dir.Write("f/" + std::to_string(10000 + i), "x");
  LaunchFileMove move;
  ASSERT_TRUE(move.Prepare(dir.str()));
  ASSERT_EQ(move.FileCount(), 1200u);
  ASSERT_TRUE(move.Step());
  EXPECT_EQ(move.Tip(), "迁移资源中(41.66666666666667%)...");
  ASSERT_TRUE(move.Step());
  EXPECT_EQ(move.Tip(), "迁移资源中(83.33333333333334%)...");
  EXPECT_FALSE(move.Step());
  EXPECT_TRUE(move.Done());
  EXPECT_TRUE(fs::exists(dir / "4/f/11198"));
}

}  // namespace
