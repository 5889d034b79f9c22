/*
 * Opens the bundled native modules in a fresh interpreter and exercises each through require:
 * JSON, pattern matching, sockets and MIME, binary packing and protocol buffers. Round trips check
 * the data, and failing calls must arrive as Lua errors, with the safe JSON variant returning nil
 * and a message instead.
 */
#include "lua/native_modules.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

class NativeModulesTest : public ::testing::Test {
 protected:
  void SetUp() override { lua::OpenNativeModules(lua.L(), true); }
  qrva::test::LuaHarness lua;
};

// The safe decoder fails at character 2, right after the opening brace, where a quoted key should
// start.
TEST_F(NativeModulesTest, CjsonRoundTripAndSafeVariant) {
  EXPECT_EQ(lua.RunJoined(R"(
    local cjson = require("cjson")
    local t = cjson.decode(cjson.encode({a = 1, list = {1, 2, 3}, s = "x\"y"}))
    record(t.a, #t.list, t.list[3], t.s)
    local safe = require("cjson.safe")
    record(safe.decode("{bad"))
  )"),
            "1 3 3 x\"y nil Expected object key string but found invalid token at character 2");
}

// Cp captures a position, so matching "ab" in "abc" gives 3, the index after the match. The last
// check needs lpeg as a global too, not just as the result of require.
TEST_F(NativeModulesTest, LpegMatch) {
  EXPECT_EQ(lua.RunJoined(R"(
    local lpeg = require("lpeg")
    local digits = lpeg.C(lpeg.R("09")^1)
    record(digits:match("123abc"), lpeg.match(lpeg.P("ab") * lpeg.Cp(), "abc"), lpeg ~= nil and _G.lpeg ~= nil)
  )"),
            "123 3 true");
}

// The time must exceed 1e9 because it counts seconds since the Unix epoch. The extra parentheses
// around the mime calls keep the first result and drop any others.
TEST_F(NativeModulesTest, SocketAndMimeWithTheirLuaHalves) {
  EXPECT_EQ(lua.RunJoined(R"(
    local core = require("socket.core")
    local t = core.gettime()
    record(type(t), t > 1e9)
    local socket = require("socket")
    record(type(socket.gettime()), type(socket.tcp))
    local mime = require("mime")
    record((mime.b64("hello")), (mime.unb64("aGVsbG8=")))
  )"),
            "number true number function aGVsbG8= hello");
}

// unpack returns the values and then the position of the next unread byte, hence the trailing
// numbers: four bytes read from position 1 give 5. c0 takes its length from the value before it,
// which is not returned, and !4 aligns the i4 after one byte, so the size is 8 instead of 5. The
// last row starts at byte 3 and reads "cd" little-endian: 100 * 256 + 99 = 25699.
TEST_F(NativeModulesTest, StructPackUnpack) {
  struct Row {
    const char* code;
    const char* expect;
  } rows[] = {
      {"record(struct.pack('>I2', 258) == '\\1\\2', struct.pack('<I2', 258) == '\\2\\1')", "true true"},
      {"record(struct.unpack('<i4', struct.pack('<i4', -5)))", "-5 5"},
      {"record(struct.unpack('>bBhH', struct.pack('>bBhH', -1, 255, -300, 65535)))", "-1 255 -300 65535 7"},
      {"record(struct.unpack('<d', struct.pack('<d', 1.5)))", "1.5 9"},
      {"record(struct.unpack('>f', struct.pack('>f', 0.25)))", "0.25 5"},
      {"record(struct.unpack('s', struct.pack('s', 'abc')))", "abc 5"},
      {"record(struct.unpack('>I2c0', struct.pack('>I2c0', 3, 'xyz')))", "xyz 6"},
      {"record(struct.unpack('c3', 'abcdef'))", "abc 4"},
      {"record(#struct.pack('bxI2', 1, 2), struct.size('!4bi4'), struct.size('<bi4'))", "4 8 5"},
      {"record(struct.unpack('<l', struct.pack('<l', int64.new('9223372036854775807'))))", "9223372036854775807 9"},
      {"record(struct.unpack('>L', struct.pack('>L', 2^40)))", "1099511627776 9"},
      {"record(struct.unpack('<I2', 'abcd', 3))", "25699 5"},
  };
  // Kept as a global because each row runs as its own chunk.
  lua.Run("struct = require('struct')");
  for (const auto& r : rows) EXPECT_EQ(lua.RunJoined(r.code), r.expect) << r.code;
}

TEST_F(NativeModulesTest, StructErrorsAreLuaErrors) {
  lua.Run("struct = require('struct')");
  EXPECT_NE(lua.RunError("struct.unpack('<i4', 'ab')").find("data string too short"), std::string::npos);
  EXPECT_NE(lua.RunError("struct.pack('q', 1)").find("invalid format option 'q'"), std::string::npos);
  EXPECT_NE(lua.RunError("struct.pack('i9', 1)").find("out of limits"), std::string::npos);
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

// Compiles a schema with protoc at run time, loads the descriptors and sends one message through
// encode and decode. The kind goes in by name and comes out as the number 2, and the blob keeps
// its zero byte with length 3.
TEST_F(NativeModulesTest, PbEncodeDecode) {
  qrva::test::TempDir dir;
  dir.Write("game.proto", R"(
    syntax = "proto3";
    package game;
    enum Kind { NONE = 0; HERO = 1; MONSTER = 2; }
    message Pos { float x = 1; float y = 2; }
    message Unit {
      int32 id = 1;
      string name = 2;
      int64 gold = 3;
      repeated int32 items = 4;
      Pos pos = 5;
      Kind kind = 6;
      map<string, int32> stats = 7;
      bytes blob = 8;
      repeated Pos path = 9;
    }
  )");
  // Needs protoc on the command search path; the schema and its output stay in the temporary
  // directory.
  std::string cmd = "protoc --proto_path=" + dir.str() + " --descriptor_set_out=" + (dir / "game.pb").string() + " " +
                    (dir / "game.proto").string();
  // Asserted, since everything after it depends on the descriptor file.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  lua.state().SetGlobal("descriptors", qrva::test::TempDir::Read(dir / "game.pb"));
  EXPECT_EQ(lua.RunJoined(R"(
    local pb = require("pb")
    record(pb.load(descriptors))
    local bytes = pb.encode("game.Unit", {id = 7, name = "Ann", gold = int64.new("9223372036854775807"), items = {1, 2, 3},
      pos = {x = 1.5, y = -2}, kind = "MONSTER", stats = {str = 5}, blob = "a\0b", path = {{x = 1}, {y = 2}}})
    local u = pb.decode("game.Unit", bytes)
    record(u.id, u.name, u.gold, #u.items, u.items[3], u.pos.x, u.pos.y, u.kind, u.stats.str, #u.blob, u.path[2].y)
    record(pb.decode("game.Unit", pb.encode("game.Unit", {gold = 12})).gold)
  )"),
            "true 7 Ann 9223372036854775807 3 3 1.5 -2 2 5 3 2 12");
  EXPECT_NE(lua.RunError("require('pb').encode('game.Nope', {})").find("unknown message type 'game.Nope'"), std::string::npos);
  EXPECT_NE(lua.RunError("require('pb').encode('game.Unit', {bogus = 1})").find("has no field 'bogus'"), std::string::npos);
  EXPECT_NE(lua.RunError("require('pb').encode('game.Unit', {id = 'x'})").find("needs a number"), std::string::npos);
  // Both bytes have the varint continuation bit set, so the first tag never ends and decoding must
  // fail.
  EXPECT_NE(lua.RunError("require('pb').decode('game.Unit', '\\255\\255')").find("not a valid game.Unit"), std::string::npos);
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

}  // namespace
