#include "device/player_activity.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using device::AndroidJavaClass;
using device::AndroidJavaObject;

class PlayerActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::JavaRuntime::Reset();
    device::PlayerActivity::Install((dir / "not-yet-made").string());
    jo = AndroidJavaClass(device::kPlayerClassName).GetStatic<AndroidJavaObject>("currentActivity");
  }
  void TearDown() override { device::JavaRuntime::Reset(); }
  qrva::test::TempDir dir;
  AndroidJavaObject jo;
};

TEST_F(PlayerActivityTest, DefaultsAreHarmless) {
  EXPECT_EQ(jo.Call<int>("GetBattteryValue"), 100);
  for (const char* fold : {"isOppoFold", "isVivoFold", "isXiaomiFold"}) EXPECT_FALSE(jo.Call<bool>(fold)) << fold;
  for (const char* fold : {"isFoldable", "isHuaweiFold", "isHonorFold"}) EXPECT_FALSE(jo.Call<bool>(fold, jo)) << fold;
}

TEST_F(PlayerActivityTest, FoldChecksThatNeedTheActivityRefuseToRunWithoutIt) {
  EXPECT_THROW(jo.Call<bool>("isFoldable"), device::AndroidJavaException);
  EXPECT_THROW(jo.Call<bool>("isHonorFold", AndroidJavaObject()), device::AndroidJavaException);
}

TEST_F(PlayerActivityTest, FreeSpaceIsReadFromTheDataFoldersFileSystemEvenBeforeItExists) {
  auto mb = static_cast<int64_t>(std::filesystem::space(dir.path()).available / (1024 * 1024));
  EXPECT_NEAR(jo.Call<int>("GetSDCardFreeDiskSpace"), mb, 64);
  EXPECT_NEAR(jo.Call<int>("GetRomFreeDiskSpace"), mb, 64);
}

}  // namespace
