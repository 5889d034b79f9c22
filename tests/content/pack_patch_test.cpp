// qrva-pack's patch commands, run as the built program; the archives are read back by the patcher's
// unpacker.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "content/md5_hex.h"
#include "content/zip_helper.h"
#include "support/engine_test.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qrva::test::TempDir;

int Pack(const std::string& args) {
  const std::string cmd = std::string(QRVA_BINARY_DIR) + "/qrva-pack " + args + " >/dev/null 2>&1";
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

class PackPatchTest : public qrva::test::EngineTest {
 protected:
  TempDir dir;
};

TEST_F(PackPatchTest, ArchivesAndThePatchVersionFileForTheServerFolder) {
  dir.Write("lib/libqrva.so.new", "lib");
  dir.Write("data/Data/level0", "level");
  ASSERT_EQ(Pack("patcharchive " + Q(dir / "lib") + " -o " + Q(dir / "so_x86.zip")), 0);
  ASSERT_EQ(Pack("patcharchive " + Q(dir / "lib") + " -o " + Q(dir / "again.zip")), 0);
  ASSERT_EQ(Pack("patcharchive " + Q(dir / "data") + " -o " + Q(dir / "data.zip")), 0);
  EXPECT_EQ(TempDir::Read(dir / "so_x86.zip"), TempDir::Read(dir / "again.zip")) << "reproducible";

  const fs::path out = dir / "cdn/newupdateso/1.0.0";
  ASSERT_EQ(Pack("patchversion --patch-version p2 --data " + Q(dir / "data.zip") + " --abi " + Q(dir / "so_x86.zip") +
                 " -o " + Q(out)),
            0);
  const std::string so = TempDir::Read(dir / "so_x86.zip"), data = TempDir::Read(dir / "data.zip");
  EXPECT_EQ(TempDir::Read(out / "patchsoversion.txt"),
            "p2|data.zip," + VOVudu::Update::Md5Hex(data) + "," + std::to_string(data.size()) + "|so_x86.zip," +
                VOVudu::Update::Md5Hex(so) + "," + std::to_string(so.size()));
  EXPECT_EQ(TempDir::Read(out / "so_x86.zip"), so);
  ZipHelper::UnZip((out / "data.zip").string(), (dir / "u").string(), "", true);
  EXPECT_EQ(TempDir::Read(dir / "u/Data/level0"), "level");
}

TEST_F(PackPatchTest, NamesTheClientWouldRefuseAreRefusedHere) {
  dir.Write("a\\b.zip", "x");
  dir.Write("a,b.zip", "x");
  dir.Write("d.zip", "x");
  EXPECT_EQ(Pack("patchversion --patch-version ../p --data " + Q(dir / "d.zip") + " --abi " + Q(dir / "d.zip") + " -o " +
                 Q(dir / "o")),
            1);
  for (const char* abi : {"a\\b.zip", "a,b.zip"})
    EXPECT_EQ(Pack("patchversion --patch-version p2 --data " + Q(dir / "d.zip") + " --abi " + Q(dir / abi) + " -o " +
                   Q(dir / "o")),
              1)
        << abi;
  // A space is a name the client takes.
  dir.Write("a b.zip", "x");
  EXPECT_EQ(Pack("patchversion --patch-version \"p 2\" --data " + Q(dir / "d.zip") + " --abi " + Q(dir / "a b.zip") +
                 " -o " + Q(dir / "o")),
            0);
}

}  // namespace
