#include "device/bootstrap.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/engine_test.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using device::Bootstrap;

class BootstrapTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Bootstrap::Reset();
    Bootstrap::SetStateFolder(data.str());
    dir.Write(std::string("patch/") + Bootstrap::kNewLibraryFileName, "lib");
  }
  void TearDown() override {
    Bootstrap::Reset();
    EngineTest::TearDown();
  }
  std::string patch() const { return (dir / "patch").string(); }
  qrva::test::TempDir data, dir;
};

TEST_F(BootstrapTest, TheAbiIsSettable) {
  EXPECT_EQ(Bootstrap::get_arch_abi(), "x86_64");
  Bootstrap::SetArchAbi("arm64-v8a");
  EXPECT_EQ(Bootstrap::get_arch_abi(), "arm64-v8a");
}

TEST_F(BootstrapTest, TheNextStartRunsOnTheSwitchedFolderAndTwoEmptyTextsSwitchBack) {
  Bootstrap::Start(data.str());
  EXPECT_EQ(Bootstrap::activeDataDir(), "");
  EXPECT_EQ(Bootstrap::use_data_dir(patch(), ""), "");
  EXPECT_EQ(Bootstrap::activeDataDir(), "") << "only from the next start";

  Bootstrap::Start(data.str());
  EXPECT_EQ(Bootstrap::activeDataDir(), patch());
  EXPECT_EQ(Bootstrap::activeLibraryPath(), patch() + "/" + Bootstrap::kNewLibraryFileName);
  EXPECT_NE(logged.back().second.find("native library " + patch()), std::string::npos);

  EXPECT_EQ(Bootstrap::use_data_dir("", ""), "");
  Bootstrap::Start(data.str());
  EXPECT_EQ(Bootstrap::activeDataDir(), "");
  EXPECT_NE(logged.back().second.find("(packaged)"), std::string::npos);
}

TEST_F(BootstrapTest, FoldersWithoutTheLibraryAreRefused) {
  dir.Write("empty/x", "");
  for (const std::string& bad : {(dir / "empty").string(), (dir / "none").string(), patch() + "/"})
    EXPECT_NE(Bootstrap::use_data_dir(bad, ""), "") << bad;
  EXPECT_FALSE(fs::exists(data / Bootstrap::kStateFileName));
}

TEST_F(BootstrapTest, AStartWhoseFolderLostTheLibraryRunsOnThePackagedOne) {
  ASSERT_EQ(Bootstrap::use_data_dir(patch(), ""), "");
  fs::remove_all(dir / "patch");
  Bootstrap::Start(data.str());
  EXPECT_EQ(Bootstrap::activeDataDir(), "");
  EXPECT_EQ(CountLogged(engine::LogType::Warning), 1);
}

}  // namespace
