// GameURL's two documents as Lua sees them: one table per document, kept in step with C++ both
// ways, and a document too deep for Lua is an error rather than a crash.
#include <gtest/gtest.h>

#include "core/game_url.h"
#include "support/lua_harness.h"

namespace {

using Json = GameURL::Json;

class GameURLLuaTest : public ::testing::Test {
 protected:
  void SetUp() override { GameURL::Reset(); }
  void TearDown() override { GameURL::Reset(); }
};

// An array nested `levels` deep around a 1, built without recursion.
Json Nested(int levels) {
  Json j = 1;
  for (int i = 0; i < levels; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(j));
    j = std::move(outer);
  }
  return j;
}

TEST_F(GameURLLuaTest, EachDocumentIsOneTableThatKeepsWhatLuaWrites) {
  GameURL::data = Json::parse(R"({"loginErrolURL":"http://127.0.0.1:1/err","n":[1,2]})");
  GameURL::pcData = Json::parse(R"({"sdkType":"vorel"})");
  qrva::test::LuaHarness lua(true);
  EXPECT_EQ(lua.RunJoined(R"(
    record(GameURL.data == GameURL.data, GameURL.pcData == GameURL.pcData, GameURL.data ~= GameURL.pcData)
    GameURL.data.loginErrolURL = "http://127.0.0.1:2/err"
    GameURL.data.n[3] = 3
    GameURL.pcData.extra = { deep = true }
    record(GameURL.data.loginErrolURL, #GameURL.data.n, GameURL.pcData.extra.deep)
  )"),
            "true true true http://127.0.0.1:2/err 3 true");
  // C++ reads what Lua wrote.
  EXPECT_EQ(GameURL::Data()["loginErrolURL"], "http://127.0.0.1:2/err");
  EXPECT_EQ(GameURL::Data()["n"], Json::parse("[1,2,3]"));
  EXPECT_EQ(GameURL::PcData()["extra"]["deep"], true);

  // A document C++ replaces is a new table for Lua; the old one no longer speaks for it.
  lua.Run("old = GameURL.data");
  GameURL::data = Json::parse(R"({"cdn":"http://127.0.0.1:3/"})");
  EXPECT_EQ(lua.RunJoined("old.cdn = 'stale'; record(GameURL.data.cdn, GameURL.data == old)"),
            "http://127.0.0.1:3/ false");
  EXPECT_EQ(GameURL::Data()["cdn"], "http://127.0.0.1:3/");

  // A table Lua assigns is the document's table from then on.
  EXPECT_EQ(lua.RunJoined("local t = { a = 1 }; GameURL.data = t; t.b = 2; record(GameURL.data == t)"), "true");
  EXPECT_EQ(GameURL::Data(), Json::parse(R"({"a":1,"b":2})"));
  lua.Run("GameURL.data = nil");
  EXPECT_TRUE(GameURL::Data().is_null());
}

TEST_F(GameURLLuaTest, DocumentsTooDeepForLuaAreAnErrorNotACrash) {
  qrva::test::LuaHarness lua(true);
  GameURL::pcData = Nested(63);  // with its outer object below: 64 levels
  GameURL::pcData = Json{{"n", GameURL::pcData}};
  EXPECT_EQ(lua.RunError("local t = GameURL.pcData.n; for i = 1, 63 do t = t[1] end; assert(t == 1)"), "");
  for (int levels : {65, 60000}) {
    GameURL::data = Nested(levels);
    std::string error = lua.RunError("local d = GameURL.data");
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << levels << ": " << error;
  }
  // Lua cannot write one that deep either.
  std::string error = lua.RunError("local t = {}; local r = t; for i = 1, 70 do t[1] = {}; t = t[1] end; GameURL.data = r");
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  EXPECT_EQ(lua.RunError("GameURL.data = { n = 0/0, big = 1e300, i = 2^53 }"), "");
  EXPECT_TRUE(GameURL::Data()["n"].is_null());
  EXPECT_EQ(GameURL::Data()["big"], 1e300);
  EXPECT_EQ(GameURL::Data()["i"], 9007199254740992LL);
}

}  // namespace
