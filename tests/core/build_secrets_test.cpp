/*
 * Feeds JSON texts to BuildSecrets::Apply, which returns nullopt on success or a reason for
 * refusal. A refusal repeats no rejected value and leaves signSalt as it was. The fields are
 * static, so the test resets them at both ends.
 */
#include "core/build_secrets.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildSecretsTest, TakesValidValuesAndRefusesBadOnesWithoutNamingThem) {
  BuildSecrets::Reset();
  ASSERT_EQ(BuildSecrets::Apply(R"({"signSalt":"abcdefghijklmno","initDataKey":"12345678","crashReportAppId":"0123abcdef"})"),
            std::nullopt);
  EXPECT_EQ(BuildSecrets::signSalt, "abcdefghijklmno");
  EXPECT_EQ(BuildSecrets::initDataKey, "12345678");
  EXPECT_EQ(BuildSecrets::crashReportAppId, "0123abcdef");

  const char* bad[] = {
      R"({"signSalt":"short"})",
      R"({"signSalt":"abcdefghijklmn\u0001"})",
      R"({"signSalt":"abcdefghijklmno","initDataKey":"123"})",
      R"({"signSalt":"abcdefghijklmno","crashReportAppId":"0123ABCDEF"})",
      R"({"signSalt":123456789012345})",
      "[]",
  };
  for (const char* text : bad) {
    auto reason = BuildSecrets::Apply(text);
    ASSERT_TRUE(reason.has_value()) << text;
    EXPECT_EQ(reason->find("short"), std::string::npos);
    EXPECT_EQ(reason->find("123"), std::string::npos);
    EXPECT_EQ(BuildSecrets::signSalt, "abcdefghijklmno");  // unchanged
  }
  ASSERT_EQ(BuildSecrets::Apply(R"({"signSalt":"abcdefghijklmno"})"), std::nullopt);
  // A key left out of an accepted text loses its earlier value: initDataKey was "12345678" and is
  // now empty.
  EXPECT_EQ(BuildSecrets::initDataKey, "");
  BuildSecrets::Reset();
}

}  // namespace
