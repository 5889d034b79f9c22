/*
 * Checks the init exchange in three stages without a network: building the signed form, reading an
 * answer text into an outcome, and storing a taken answer while comparing versions. Build and Take
 * work through the static fields of GameSetting and GameURL, so the fixture resets both around
 * each test. Read is handed its decipher function as an argument, which lets the tests pair it
 * with samples encrypted by the same class.
 */
#include "client/init_request.h"

#include <gtest/gtest.h>

#include "content/string_encrypt.h"
#include "core/game_setting.h"
#include "core/game_url.h"
#include "core/utility.h"

namespace {

using Assets::Plugins::Scripts::StringEncrypt;

class InitRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSetting::Reset();
    GameURL::Reset();
  }
  // Resetting again on the way out keeps the static values of the last test from reaching other
  // suites in the same process.
  void TearDown() override { SetUp(); }
  static InitResponse::Decipher Des() {
    return [](const std::string& text, const std::string& key) { return StringEncrypt::DecryptStr(text, key); };
  }
};

TEST_F(InitRequestTest, FieldsInWireOrderSignedWithTheTimeText) {
  GameSetting::DevelopEnv = "pro";
  GameSetting::language = "QRVA";
  GameSetting::channel = "ch1";
  GameSetting::versionCode = 31;
  GameURL::gameId = "1001";
  auto form = InitRequest::Build(1767000000, "saltsaltsalt123");
  std::vector<std::string> names;
  for (auto& [k, v] : form) names.push_back(k);
  // Both the order and the exact spelling of the keys are compared, "verstionCode" included, so
  // renaming or moving a field in the builder fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"time", "env", "language", "channel", "verstionCode", "sign", "system",
                                             "gameId"}));
  EXPECT_EQ(form[0].second, "1767000000");
  EXPECT_EQ(form[1].second, "pro");
  EXPECT_EQ(form[3].second, "ch1");
  EXPECT_EQ(form[4].second, "31");
  // The signature is the MD5 of the time text followed directly by the salt, with no separator:
  // "1767000000" + "saltsaltsalt123".
  EXPECT_EQ(form[5].second, VOVudu::Utility::UserMd5("1767000000saltsaltsalt123"));
  EXPECT_EQ(form[6].second, "Android");
  EXPECT_EQ(form[7].second, "1001");
}

TEST_F(InitRequestTest, AnswerOutcomes) {
  struct Row {
    std::string text;
    std::string key;
    InitResponse::Outcome outcome;
  };
  std::string key = "k3y4Test";
  std::string enc = *StringEncrypt::EncryptStr(R"({"loginURL":"x","versionCode":"28"})", key);
  // This deciphers without error but gives an array, so it separates "cannot be deciphered" from
  // "deciphered to something other than an object".
  std::string encArray = *StringEncrypt::EncryptStr("[1]", key);
  // 100,000 levels (200 KB): a failed answer, never a crash.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::string encDeep = *StringEncrypt::EncryptStr(R"({"loginURL":"x","a":)" + deep + "}", key);
  // The key decides what "data" must be. With an empty key it has to be a plain object; with a key
  // it has to be cipher text that yields an object, so even a well-formed plain object ends as
  // DecipherFailed. The code is accepted both as the text "200" and as the number 200.
  std::vector<Row> rows = {
      {R"({"code":"200","data":{"loginURL":"x","a":)" + deep + "}}", "", InitResponse::Outcome::NotJson},
      {R"({"code":"200","data":")" + encDeep + R"("})", key, InitResponse::Outcome::DecipherFailed},
      {"not json", "", InitResponse::Outcome::NotJson},
      {"[]", "", InitResponse::Outcome::NotJson},
      {R"({"code":500,"data":{"loginURL":"x"}})", "", InitResponse::Outcome::NoData},
      {R"({"code":"200"})", "", InitResponse::Outcome::NoData},
      {R"({"code":"200","data":"text"})", "", InitResponse::Outcome::NoData},
      {R"({"code":200,"data":{"loginURL":"x"}})", "", InitResponse::Outcome::Taken},
      {R"({"code":"200","data":")" + enc + R"("})", key, InitResponse::Outcome::Taken},
      {R"({"code":"200","data":"@@not base64@@"})", key, InitResponse::Outcome::DecipherFailed},
      {R"({"code":"200","data":")" + encArray + R"("})", key, InitResponse::Outcome::DecipherFailed},
      {R"({"code":"200","data":{"loginURL":"x"}})", key, InitResponse::Outcome::DecipherFailed},
  };
  for (const auto& row : rows) {
    auto r = InitResponse::Read(row.text, row.key, Des());
    EXPECT_EQ(r.outcome, row.outcome) << row.text;
    if (r.outcome == InitResponse::Outcome::DecipherFailed) {
      EXPECT_FALSE(r.failure.empty());
    }
  }
  auto r = InitResponse::Read(R"({"code":"200","data":")" + enc + R"("})", key, Des());
  EXPECT_EQ(r.code, "200");
  // The deciphered text is handed back unchanged, not written out again from the parsed JSON.
  EXPECT_EQ(r.clearText, R"({"loginURL":"x","versionCode":"28"})");
  EXPECT_EQ(r.data["loginURL"], "x");
}

TEST_F(InitRequestTest, TakeStoresAddressesAndComparesTheVersion) {
  GameSetting::isUseAPM = true;
  auto data = InitResponse::Json::parse(R"({"loginURL":"l","inNet":"http://in/","cdn":"http://cdn/","apk":"http://a.apk",
      "useAPM":"1","phpLossURL":"http://loss","versionCode":"28","loginErrolURL":"http://err"})");
  std::string apk;
  // "28" counts as current and "29" below as newer, so the local version after a reset acts as 28.
  EXPECT_EQ(InitResponse::Take(data, &apk), InitResponse::Version::Current);
  EXPECT_EQ(GameURL::inNet, "http://in/");
  EXPECT_EQ(GameURL::cdn, "http://cdn/");
  EXPECT_EQ(GameURL::outNet, "");  // absent keys give empty text
  EXPECT_EQ(GameURL::phpLossURL, "http://loss");
  EXPECT_EQ(GameURL::data["loginErrolURL"], "http://err");
  EXPECT_TRUE(GameSetting::isUseAPM);
  EXPECT_EQ(apk, "http://a.apk");

  data["versionCode"] = "29";
  data["useAPM"] = "0";
  // A null second argument is allowed when the caller has no use for the package address.
  EXPECT_EQ(InitResponse::Take(data, nullptr), InitResponse::Version::Newer);
  EXPECT_FALSE(GameSetting::isUseAPM);
  data["versionCode"] = "abc";
  EXPECT_EQ(InitResponse::Take(data, nullptr), InitResponse::Version::Unreadable);
  // A missing version gives the same result as one that is not a number.
  data.erase("versionCode");
  EXPECT_EQ(InitResponse::Take(data, nullptr), InitResponse::Version::Unreadable);

  GameURL::Reset();
  std::string before = GameURL::cdn;
  // An empty loginURL makes Take leave everything alone: cdn keeps its value, the stored data
  // stays null, and even version "99" is not reported as newer.
  EXPECT_EQ(InitResponse::Take(InitResponse::Json::parse(R"({"loginURL":"","cdn":"x","versionCode":"99"})"), nullptr),
            InitResponse::Version::Current);
  EXPECT_EQ(GameURL::cdn, before);
  EXPECT_TRUE(GameURL::data.is_null());
}

}  // namespace
