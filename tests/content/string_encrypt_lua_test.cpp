#include <gtest/gtest.h>

#include "content/string_encrypt.h"
#include "support/lua_harness.h"

namespace {

TEST(StringEncryptLua, ScriptsReachTheScrambleAndTheCipher) {
  qrva::test::LuaHarness lua(true);
  auto out = lua.Run(R"(
    local S = Assets.Plugins.Scripts.StringEncrypt
    record(S.Encrypt("abc", "ab"))
    record(S.Encrypt("abc", "ab", ""))
    record(S.Encrypt("", "ab"))
    record(S.Decode(S.Encrypt("abc", "ab", ""), "ab"))
    record(S.EncryptStr("hello", "12345678"))
    record(S.DecryptStr("sxqYZRqwq+Q=", "12345678"))
    record(S.EncryptStr("", "12345678"))
    record(S.Base64Encode("abc", ""), S.Base64Decode("YWJj", ""))
    record(S.GetTransferAssetName("version/AssetInfo.json"))
    record(S.fileNameToRandomWordFile)
    record(pcall(S.Encrypt, "x", "a-b"))
  )");
  ASSERT_EQ(out.size(), 13u);
  EXPECT_EQ(out[0], "7lw.assetbundle");
  EXPECT_EQ(out[1], "7lw");
  EXPECT_EQ(out[2], "nil");
  EXPECT_EQ(out[3], "abc");
  EXPECT_EQ(out[4], "sxqYZRqwq+Q=");
  EXPECT_EQ(out[5], "hello");
  EXPECT_EQ(out[6], "nil");
  EXPECT_EQ(out[7], "YWJj");
  EXPECT_EQ(out[8], "abc");
  EXPECT_EQ(out[9], "version/AssetInfo.json");
  EXPECT_EQ(out[10], "fileNameToConfuseFile");
  EXPECT_EQ(out[11], "false");
  EXPECT_NE(out[12].find("密钥必须是数字或大小写字母！word = x"), std::string::npos);
}

}  // namespace
