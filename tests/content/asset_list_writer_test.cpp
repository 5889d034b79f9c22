// The list writer's kept table: the changes of every write reach the file in order, however many
// writes the writer thread folds into one, and a write without a kept table fails and writes nothing.
#include "content/asset_list_writer.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

using namespace VOVudu::Update;

namespace {

TEST(AssetListWriter, AppliedChangesReachTheFileInOrderAndNeedAKeptTable) {
  qrva::test::TempDir dir;
  const std::string path = (dir / "AssetInfo.json").string();
  AssetInfoTable expected;
  for (int i = 0; i < 1000; ++i) expected.Add("a/" + std::to_string(i), std::to_string(i), std::string(32, 'a'));
  AssetListWriter::Keep(path, expected);
  // Many writes queued at once: the writer may fold them, but no change may be lost, and a later
  // change of a path wins over an earlier one.
  for (int round = 0; round < 50; ++round) {
    std::vector<AssetUpdateInfo> changes = {{"a/" + std::to_string(round), "1", std::string(32, 'b')},
                                            {"new/" + std::to_string(round), "2", std::string(32, 'c')},
                                            {"a/0", std::to_string(round), std::string(32, 'd')}};
    for (const auto& c : changes) expected.Set(c);
    AssetListWriter::Apply(path, std::move(changes));
  }
  ASSERT_TRUE(AssetListWriter::Wait(path));
  EXPECT_EQ(qrva::test::TempDir::Read(path), SerializeAssetList(expected));

  // Once the copy is let go, a write made from it fails and leaves the file as it was.
  const std::string before = qrva::test::TempDir::Read(path);
  AssetListWriter::Drop(path);
  AssetListWriter::Apply(path, {{"late", "1", std::string(32, 'e')}});
  EXPECT_FALSE(AssetListWriter::Wait(path));
  EXPECT_EQ(qrva::test::TempDir::Read(path), before);
}

}  // namespace
