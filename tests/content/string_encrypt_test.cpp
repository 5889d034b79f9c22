#include "content/string_encrypt.h"

#include <gtest/gtest.h>

#include "content/content_settings.h"
#include "support/log_capture.h"

using Assets::Plugins::Scripts::StringEncrypt;
using VOVudu::Update::ContentSettings;

namespace {

struct StringEncryptTest : ::testing::Test {
  void TearDown() override {
    ContentSettings::isUseRandomWord = false;
    ContentSettings::isOnlyObfuAssetName = false;
    StringEncrypt::LoadTextResource = nullptr;
    StringEncrypt::Reset();
  }
};

TEST_F(StringEncryptTest, AlphabetIsEachDigitAndLetterOnce) {
  std::string sorted = StringEncrypt::keyWords;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, "0123456789abcdefghijklmnopqrstuvwxyz");
}

TEST_F(StringEncryptTest, ScrambleShiftsAlphabetCharactersByTheKey) {
  qrva::test::LogCapture log;
  // Upper-case key letters stand for position 0; "/", "_", "." and upper-case word letters are copied
  // but still use up their position.
  EXPECT_EQ(StringEncrypt::Encrypt("ui/main_a.x", "k3Y"), "mn/1cib_a.3.assetbundle");
  EXPECT_EQ(StringEncrypt::Encrypt("abc", "ab", ""), "7lw");
  EXPECT_EQ(StringEncrypt::Encrypt("abc", "ab", ".ab"), "7lw.ab");
  EXPECT_EQ(StringEncrypt::Encrypt("ABC/_D", "k3"), "ABC/_D.assetbundle");
  EXPECT_EQ(StringEncrypt::Encrypt("abc123", "QWERTY"), "abc123.assetbundle");
  EXPECT_EQ(StringEncrypt::Encrypt("a界b", "ab", ""), "7界" + std::string(1, StringEncrypt::keyWords[(StringEncrypt::keyWords.find('b') + 35) % 36]));
}

TEST_F(StringEncryptTest, EmptyKeyAndEmptyWord) {
  qrva::test::LogCapture log;
  EXPECT_EQ(StringEncrypt::Encrypt("name", ""), "name");
  EXPECT_EQ(StringEncrypt::Encrypt("name", "", ".ab"), "name.ab");
  EXPECT_EQ(StringEncrypt::Encrypt("name", "", ""), "name");
  EXPECT_EQ(StringEncrypt::Encrypt("", "secret12"), std::nullopt);
  EXPECT_EQ(log.Count("加密内容或密钥不能为空！word = "), 1);
  EXPECT_EQ(log.Count("secret12"), 0);
}

TEST_F(StringEncryptTest, BadKeysRaise) {
  try {
    StringEncrypt::Encrypt("my/file", "ab-c");
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "密钥必须是数字或大小写字母！word = my/file");
  }
  EXPECT_THROW(StringEncrypt::Encrypt("x", "键", ""), std::exception);
  try {
    StringEncrypt::Decode("x", "a b");
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "密钥必须是数字或大小写字母！");
  }
  try {
    StringEncrypt::Decode("", "ab");
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "加密内容或密钥不能为空！");
  }
  EXPECT_THROW(StringEncrypt::Decode("x", ""), std::exception);
}

TEST_F(StringEncryptTest, DecodeUndoesTheScrambleAndKeepsTheExtension) {
  for (std::string word : {"ui/main_panel.ab", "0123456789abcdefghijklmnopqrstuvwxyz", "A/b_C.d-9", "x界y"}) {
    for (std::string key : {"k3Y", "a", "zz9", "12345678"}) {
      auto s = StringEncrypt::Encrypt(word, key, "");
      ASSERT_TRUE(s);
      EXPECT_EQ(StringEncrypt::Decode(*s, key), word) << word << " " << key;
    }
  }
  // The extension is not stripped: it goes through the inverse shift with the rest.
  std::string decoded = StringEncrypt::Decode(*StringEncrypt::Encrypt("abc", "ab"), "ab");
  EXPECT_EQ(decoded.size(), std::string("abc.assetbundle").size());
  EXPECT_EQ(decoded.substr(0, 4), "abc.");
}

TEST_F(StringEncryptTest, NameMapWinsOnlyWhileSwitchedOn) {
  int reads = 0;
  StringEncrypt::LoadTextResource = [&](const std::string& name) -> std::optional<std::string> {
    ++reads;
    EXPECT_EQ(name, "fileNameToConfuseFile");
    return R"([{"fileName":"ui/a","realName":"q9/zz.bin","x":1},{"fileName":"ui/a","realName":"second"},)"
           R"({"fileName":"ui/bad","realName":"../out"},{"fileName":"ui/b"}])";
  };
  qrva::test::LogCapture log;
  EXPECT_EQ(StringEncrypt::Encrypt("ui/a", "ab"), StringEncrypt::Encrypt("ui/a", "ab", ".assetbundle"));
  EXPECT_EQ(reads, 0);
  ContentSettings::isUseRandomWord = true;
  EXPECT_EQ(StringEncrypt::Encrypt("ui/a", "ab"), "q9/zz.bin");
  EXPECT_EQ(StringEncrypt::Encrypt("ui/other", "ab"), "ui/other.assetbundle");
  EXPECT_EQ(StringEncrypt::Encrypt("ui/bad", "ab"), "ui/bad.assetbundle");
  EXPECT_EQ(StringEncrypt::Encrypt("ui/a", ""), "ui/a.assetbundle");
  EXPECT_EQ(StringEncrypt::EncryptRandomWord("", "ab"), std::nullopt);
  EXPECT_EQ(log.Count("加密内容不能为空！word = "), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error, "unsafe path"), 1);
  EXPECT_EQ(reads, 1);
  StringEncrypt::ReadObconfuseFile();
  EXPECT_EQ(reads, 2);
}

TEST_F(StringEncryptTest, MissingOrBrokenNameMapReachesTheCallerAndIsTriedAgain) {
  ContentSettings::isUseRandomWord = true;
  EXPECT_THROW(StringEncrypt::Encrypt("a", "k"), std::exception);
  std::string text = "{}";
  StringEncrypt::LoadTextResource = [&](const std::string&) -> std::optional<std::string> { return text; };
  EXPECT_THROW(StringEncrypt::Encrypt("a", "k"), std::exception);
  text = R"([{"fileName":"a","realName":"b.x"}])";
  EXPECT_EQ(StringEncrypt::Encrypt("a", "k"), "b.x");
}

TEST_F(StringEncryptTest, DesStringCipher) {
  EXPECT_EQ(StringEncrypt::EncryptStr("hello", "12345678"), "sxqYZRqwq+Q=");
  EXPECT_EQ(StringEncrypt::DecryptStr("sxqYZRqwq+Q=", "12345678"), "hello");
  for (std::string s : {std::string("a"), std::string("12345678"), std::string("{\"data\":\"石桥晚灯\"}"), std::string(1000, 'z')}) {
    auto c = StringEncrypt::EncryptStr(s, "ab12CD34");
    ASSERT_TRUE(c);
    EXPECT_EQ(StringEncrypt::DecryptStr(*c, "ab12CD34"), s);
  }
  EXPECT_EQ(StringEncrypt::EncryptStr("", "12345678"), std::nullopt);
  EXPECT_EQ(StringEncrypt::EncryptStr("x", ""), std::nullopt);
  EXPECT_EQ(StringEncrypt::DecryptStr("", "12345678"), std::nullopt);
  EXPECT_THROW(StringEncrypt::EncryptStr("hello", "1234567"), std::invalid_argument);
  EXPECT_THROW(StringEncrypt::DecryptStr("sxqYZRqwq+Q=", "1234567"), std::invalid_argument);
  EXPECT_THROW(StringEncrypt::DecryptStr("abc", "12345678"), std::invalid_argument);
  EXPECT_THROW(StringEncrypt::DecryptStr("YWJj", "12345678"), std::invalid_argument);  // 3 bytes
  EXPECT_THROW(StringEncrypt::DecryptStr("sxqYZRqwq+Q=", "87654321"), std::invalid_argument);  // bad padding
  EXPECT_THROW(StringEncrypt::EncryptStr("x", "\x01\x01\x01\x01\x01\x01\x01\x01"), std::invalid_argument);  // weak key
}

TEST_F(StringEncryptTest, Base64WithCodePages) {
  EXPECT_EQ(StringEncrypt::Base64Encode("石桥", ""), "55+z5qGl");
  EXPECT_EQ(StringEncrypt::Base64Encode("石桥", "utf-8"), "55+z5qGl");
  EXPECT_EQ(StringEncrypt::Base64Encode("石桥", "gb2312"), "yq/HxQ==");
  EXPECT_EQ(StringEncrypt::Base64Decode("yq/HxQ==", "gb2312"), "石桥");
  EXPECT_EQ(StringEncrypt::Base64Decode("55+z5qGl", ""), "石桥");
  EXPECT_EQ(StringEncrypt::Base64Encode("abc", "no-such-code-page"), "abc");
  EXPECT_EQ(StringEncrypt::Base64Decode("YWJj", "no-such-code-page"), "YWJj");
  EXPECT_THROW(StringEncrypt::Base64Decode("abc", ""), std::invalid_argument);
}

TEST_F(StringEncryptTest, AssetNameByObfucationAndTransferHooks) {
  EXPECT_EQ(StringEncrypt::GetAssetNameByObfucation("ui/a.ab", "xyz.assetbundle"), "xyz.assetbundle");
  ContentSettings::isOnlyObfuAssetName = true;
  EXPECT_EQ(StringEncrypt::GetAssetNameByObfucation("ui/p/a.ab", "xyz.assetbundle"), "ui/p/xyz.assetbundle");
  EXPECT_EQ(StringEncrypt::GetAssetNameByObfucation("a.ab", "xyz"), "xyz");
  EXPECT_EQ(StringEncrypt::GetAssetNameByObfucation("", "xyz"), "xyz");
  EXPECT_EQ(StringEncrypt::GetAssetNameByObfucation("a/b", ""), "");
  EXPECT_EQ(StringEncrypt::GetTransferAssetName("version/AssetInfo.json"), "version/AssetInfo.json");
  EXPECT_EQ(StringEncrypt::GetCustomTransferName("config.txt"), "config.txt");
}

}  // namespace
