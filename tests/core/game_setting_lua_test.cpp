/*
 * Reads and writes the static fields of GameSetting and GameURL from a Lua script by name, then
 * checks in C++ that the writes arrived. Both classes are reset before and after, because their
 * values would otherwise carry over into other tests.
 */
#include <gtest/gtest.h>

#include "core/game_setting.h"
#include "core/game_url.h"
#include "core/utility.h"
#include "support/lua_harness.h"

namespace {

TEST(GameSettingLua, FieldsReadAndWriteByName) {
  GameSetting::Reset();
  GameURL::Reset();
  GameURL::pcData = GameURL::Json::parse(R"({"sdkType":"vorel","n":[1,2]})");
  {
    // The inner block closes the Lua state before the written fields are checked, so the values
    // must have reached C++ and cannot live in Lua alone.
    qrva::test::LuaHarness lua(true);
    auto out = lua.Run(R"(
      record(GameSetting.versionCode, GameSetting.channel, GameSetting.isUpdate, GameSetting.EncryptOffset)
      GameSetting.versionCode = 31
      GameSetting.assetNameKey = "k"
      GameSetting.openFixedUpdate = true
      record(GameURL.gameId, GameURL.pcData.sdkType, GameURL.pcData.n[2], GameURL.data)
      GameURL.cdn = "http://127.0.0.1:1/cdn/"
      GameURL.data = { loginErrolURL = "http://127.0.0.1:1/err" }
      record(SystemAgent.UserMd5("abc"))
    )");
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0], "28");
    EXPECT_EQ(out[1], "vorel_bqor");
    EXPECT_EQ(out[2], "true");
    EXPECT_EQ(out[3], "0");
    EXPECT_EQ(out[4], "1001");
    EXPECT_EQ(out[5], "vorel");
    // Lua counts from 1, so n[2] is the second element of [1,2].
    EXPECT_EQ(out[6], "2");
    EXPECT_EQ(out[7], "nil");
    EXPECT_EQ(out[8], VOVudu::Utility::UserMd5("abc"));
  }
  EXPECT_EQ(GameSetting::versionCode, 31);
  EXPECT_EQ(GameSetting::assetNameKey, "k");
  EXPECT_TRUE(GameSetting::openFixedUpdate);
  EXPECT_EQ(GameURL::cdn, "http://127.0.0.1:1/cdn/");
  EXPECT_EQ(GameURL::data["loginErrolURL"], "http://127.0.0.1:1/err");
  GameSetting::Reset();
  GameURL::Reset();
}

}  // namespace
