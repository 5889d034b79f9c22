/*
 * Applies launch configuration texts to a set of scene switches, reached through pointers, and to
 * the static fields of GameSetting. A text that is not a JSON object is refused, and the switch
 * watched here keeps its value. GameSetting is reset around each test because Apply writes to it.
 */
#include "core/launch_config.h"

#include <gtest/gtest.h>

#include "core/game_setting.h"

namespace {

// targets() hands out the addresses of these members, so the object has to outlive Apply. All six
// are bool pointers passed by position: two swapped entries would still compile. IsLoadDll starts
// as true so that a "0" has a visible effect.
struct SceneValues {
  bool LoadByResource = false, UseSdk = false, IsLoadDll = true, isFullPacketAsset = false, IsMonoBuild = false,
       isNewGVoice = false;
  LaunchConfig::Targets targets() {
    return {&LoadByResource, &UseSdk, &IsLoadDll, &isFullPacketAsset, &IsMonoBuild, &isNewGVoice};
  }
};

class LaunchConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { GameSetting::Reset(); }
  void TearDown() override { GameSetting::Reset(); }
};

TEST_F(LaunchConfigTest, OnlyTheTextOneSwitchesOnAndEmptyLeavesTheSceneValue) {
  // scene is the value before Apply. The number 1 is read as the text "1" and switches on; false
  // becomes a text other than "1" and switches off.
  struct Row {
    const char* file;
    bool scene;
    bool expected;
  } rows[] = {
      {R"({"UseSdk": ""})", true, true},      {R"({"UseSdk": ""})", false, false},
      {R"({"UseSdk": "0"})", true, false},    {R"({"UseSdk": "true"})", true, false},
      {R"({"UseSdk": "1"})", false, true},    {R"({})", true, true},
      {R"({"UseSdk": 1})", false, true},  // a number reads as its text
      {R"({"UseSdk": false})", true, false},
  };
  for (const auto& row : rows) {
    SceneValues v;
    v.UseSdk = row.scene;
    ASSERT_TRUE(LaunchConfig::Apply(row.file, v.targets())) << row.file;
    EXPECT_EQ(v.UseSdk, row.expected) << row.file << " scene " << row.scene;
  }
}

TEST_F(LaunchConfigTest, EveryKeyReachesItsTarget) {
  SceneValues v;
  ASSERT_TRUE(LaunchConfig::Apply(R"({"LoadByResource":"1","IsLoadDll":"0","isFullPacketAsset":"1",
      "isMonoBuild":"1","isNewGVoice":"1","isUseRopeGame":"1","isSmallPackage":"1","isNormalSmallPackage":"1",
      "isH5SmallPackage":"1","isUseLoadingMatch":"1","isCombineClient":"1","combineClientDefaultType":"7"})",
                                  v.targets()));
  EXPECT_TRUE(v.LoadByResource);
  EXPECT_FALSE(v.IsLoadDll);
  EXPECT_TRUE(v.isFullPacketAsset);
  EXPECT_TRUE(v.IsMonoBuild);
  EXPECT_TRUE(v.isNewGVoice);
  // isNewGVoice goes to two places, the scene switch and GameSetting, and both have to agree.
  EXPECT_TRUE(GameSetting::isNewGVoice);
  EXPECT_TRUE(GameSetting::isUseRopeGame);
  EXPECT_TRUE(GameSetting::isSmallPackage);
  EXPECT_TRUE(GameSetting::isNormalSmallPackage);
  EXPECT_TRUE(GameSetting::isH5SmallPackage);
  EXPECT_TRUE(GameSetting::isUseLoadingMatch);
  EXPECT_TRUE(GameSetting::isCombineClient);
  EXPECT_EQ(GameSetting::combineClientDefaultType, "7");
}

TEST_F(LaunchConfigTest, EmptyDefaultTypeKeepsFourAndNonObjectsAreRefused) {
  SceneValues v;
  ASSERT_TRUE(LaunchConfig::Apply(R"({"combineClientDefaultType":""})", v.targets()));
  EXPECT_EQ(GameSetting::combineClientDefaultType, "4");
  // The valid "UseSdk":"0" comes ahead of the deep part. If any of the text were applied before
  // the refusal, UseSdk would turn false, and the check in the loop would show it.
  const std::string deep = R"({"UseSdk":"0","isMonoBuild":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (std::string bad : {std::string(""), std::string("not json"), std::string("[1,2]"), std::string("\"1\""),
                          std::string("{\"UseSdk\":"), deep}) {
    v.UseSdk = true;
    // The deep text is over 200000 characters long, so the failure message shows only its start.
    EXPECT_FALSE(LaunchConfig::Apply(bad, v.targets())) << bad.substr(0, 40);
    EXPECT_TRUE(v.UseSdk);
  }
}

}  // namespace
