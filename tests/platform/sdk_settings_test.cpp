/*
 * Checks how the SDK settings are read from JSON text. Apply() validates the text and stores it in
 * the process-wide SdkSettings::Current(), returning an error text on failure, while Parse() hands
 * back the values without those format checks. Since Current() is shared, the tests that use it
 * set it first and clear it at the end.
 */
#include "platform/sdk_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(SdkSettings, ReadsBothValuesFromTheSecretsFile) {
  SdkSettings::Current() = {};
  auto error = SdkSettings::Apply(
      R"({"signSalt":"abcdefghijklmno","sdkAppId":"1234","sdkAppSecret":"0123456789abcdefghijklmnopqrstuv"})");
  EXPECT_FALSE(error);
  EXPECT_EQ(SdkSettings::Current().app_id, "1234");
  EXPECT_EQ(SdkSettings::Current().app_secret, "0123456789abcdefghijklmnopqrstuv");
  SdkSettings::Current() = {};
}

TEST(SdkSettings, BadFilesChangeNothingAndNameTheKeyNotTheValue) {
  SdkSettings::Current() = {"1", "k"};
  struct Row {
    const char* text;
    const char* error;
  };
  // The last secret is exactly 32 characters long, so it is refused for its capitals and hyphens
  // and not for its length.
  for (const Row& row : std::initializer_list<Row>{
           {"not json", "the file is not a JSON object"},
           {R"({"sdkAppSecret":"0123456789abcdefghijklmnopqrstuv"})", "\"sdkAppId\" is missing or not a text"},
           {R"({"sdkAppId":"12a","sdkAppSecret":"0123456789abcdefghijklmnopqrstuv"})",
            "\"sdkAppId\" is not a short decimal number"},
           {R"({"sdkAppId":"12","sdkAppSecret":"SECRET-UPPER-0123456789abcdefghi"})",
            "\"sdkAppSecret\" is not 32 lowercase letters and digits"},
       }) {
    auto error = SdkSettings::Apply(row.text);
    ASSERT_TRUE(error) << row.text;
    EXPECT_EQ(*error, row.error);
  }
  EXPECT_EQ(SdkSettings::Current().app_id, "1");
  SdkSettings::Current() = {};
}

}  // namespace

namespace {

// A missing secret is read as an empty string and an unknown key is ignored, but a JSON array
// gives no result.
TEST(SdkSettings, ParseTakesTheValuesAsTheyAre) {
  auto s = SdkSettings::Parse(R"({"sdkAppId":"1001","other":1})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->app_id, "1001");
  EXPECT_EQ(s->app_secret, "");
  EXPECT_FALSE(SdkSettings::Parse("[1]"));
}

}  // namespace
