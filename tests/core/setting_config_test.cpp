#include "core/setting_config.h"

#include <gtest/gtest.h>

#include "core/game_setting.h"
#include "core/game_url.h"

namespace {

class SettingConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSetting::Reset();
    GameURL::Reset();
  }
  void TearDown() override { SetUp(); }

  // A complete file; rows replace or remove single keys.
  static nlohmann::json Base() {
    return {{"name", "N"},        {"channel", "ch"},      {"language", "L"},   {"versionCode", "31"},
            {"bundleId", "b.id"}, {"region", "r"},        {"developType", "2"}, {"payOpenUrl", "1"},
            {"showUserCenter", "1"}, {"useAPM", "1"},     {"isMicroend", "1"}, {"init", "http://127.0.0.1:1/i"},
            {"initIP", "http://127.0.0.1:1/f"}, {"gameId", "77"}, {"isUpdate", "0"}, {"showLog", "0"},
            {"showFPS", "0"},     {"showReporter", "0"},  {"sdkType", "x"}};
  }
};

TEST_F(SettingConfigTest, AppliesEveryKeyAndKeepsTheWholeDocument) {
  int order = 0, seenAt = -1;
  std::string envWhenCalled;
  ASSERT_EQ(SettingConfig::Apply(Base().dump(), [&] {
              seenAt = ++order;
              envWhenCalled = GameSetting::DevelopEnv;
              EXPECT_EQ(GameURL::gameId, "77");
              EXPECT_TRUE(GameSetting::isUpdate);  // not applied yet
            }),
            std::nullopt);
  EXPECT_EQ(seenAt, 1);
  EXPECT_EQ(envWhenCalled, "dev");
  EXPECT_EQ(GameSetting::name, "N");
  EXPECT_EQ(GameSetting::channel, "ch");
  EXPECT_EQ(GameSetting::language, "L");
  EXPECT_EQ(GameSetting::versionCode, 31);
  EXPECT_EQ(GameSetting::bundleId, "b.id");
  EXPECT_EQ(GameSetting::region, "r");
  EXPECT_EQ(GameSetting::Develop, 2);
  EXPECT_EQ(GameSetting::DevelopEnv, "pro");
  EXPECT_TRUE(GameSetting::payOpenUrl);
  EXPECT_TRUE(GameSetting::showUserCenter);
  EXPECT_TRUE(GameSetting::isUseAPM);
  EXPECT_TRUE(GameSetting::isMicroend);
  EXPECT_EQ(GameURL::getURL, "http://127.0.0.1:1/i");
  EXPECT_EQ(GameURL::getINITIP, "http://127.0.0.1:1/f");
  EXPECT_FALSE(GameSetting::isUpdate);
  EXPECT_FALSE(GameSetting::showLog);
  EXPECT_FALSE(GameSetting::showFPS);
  EXPECT_FALSE(GameSetting::showReporter);
  EXPECT_EQ(GameURL::pcData["sdkType"], "x");
}

TEST_F(SettingConfigTest, EdgeCasesOfTheKeyTable) {
  auto doc = Base();
  doc.erase("region");
  doc.erase("otherClientChannel");
  doc["isUpdate"] = "2";
  doc["payOpenUrl"] = "2";
  doc["showUserCenter"] = "true";
  ASSERT_EQ(SettingConfig::Apply(doc.dump()), std::nullopt);
  EXPECT_EQ(GameSetting::region, "");
  EXPECT_EQ(GameSetting::otherChannel, "");
  EXPECT_TRUE(GameSetting::isUpdate);
  EXPECT_FALSE(GameSetting::payOpenUrl);
  EXPECT_FALSE(GameSetting::showUserCenter);

  doc["otherClientChannel"] = "other";
  doc["versionCode"] = 40;  // a JSON number is read as its decimal text
  ASSERT_EQ(SettingConfig::Apply(doc.dump()), std::nullopt);
  EXPECT_EQ(GameSetting::otherChannel, "other");
  EXPECT_EQ(GameSetting::versionCode, 40);
}

TEST_F(SettingConfigTest, DevelopEnvFollowsTheDevelopType) {
  struct Row {
    const char* type;
    const char* env;
  } rows[] = {{"0", "dev"}, {"1", "wd"}, {"2", "pro"}, {"3", "wd"}, {"4", "dev"}, {"-1", "dev"}};
  for (const auto& row : rows) {
    GameSetting::Reset();
    auto doc = Base();
    doc["developType"] = row.type;
    ASSERT_EQ(SettingConfig::Apply(doc.dump()), std::nullopt);
    EXPECT_EQ(GameSetting::DevelopEnv, row.env) << row.type;
  }
}

TEST_F(SettingConfigTest, RequiredKeysMustBeDecimalAndTheReasonNamesTheKey) {
  for (const char* key : {"versionCode", "developType", "payOpenUrl", "isUpdate", "showLog", "showFPS", "showReporter"}) {
    for (const nlohmann::json& bad : {nlohmann::json(), nlohmann::json("abc"), nlohmann::json("1.5"),
                                      nlohmann::json(""), nlohmann::json("99999999999"), nlohmann::json(" 1")}) {
      auto doc = Base();
      if (bad.is_null())
        doc.erase(key);
      else
        doc[key] = bad;
      auto called = false;
      auto reason = SettingConfig::Apply(doc.dump(), [&] { called = true; });
      ASSERT_TRUE(reason.has_value()) << key << " " << bad;
      EXPECT_NE(reason->find(key), std::string::npos) << *reason;
      EXPECT_FALSE(called);
      EXPECT_EQ(GameSetting::name, "石桥晚灯");  // nothing applied
      EXPECT_TRUE(GameURL::pcData.is_null());
    }
  }
  for (const char* notObject : {"", "[]", "\"x\"", "{", "42"}) {
    EXPECT_TRUE(SettingConfig::Apply(notObject).has_value()) << notObject;
  }
  // A file nested 100,000 levels deep is refused whole before anything copies it.
  auto deep = Base();
  deep["extra"] = "@";
  std::string text = deep.dump();
  text.replace(text.find("\"@\""), 3, std::string(100000, '[') + std::string(100000, ']'));
  auto reason = SettingConfig::Apply(text);
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->find("deeper than 64"), std::string::npos) << *reason;
  EXPECT_TRUE(GameURL::pcData.is_null());
}

}  // namespace
