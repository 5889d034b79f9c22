/*
 * Drives ByteBuffer from Lua scripts and compares what they record with fixed text. A buffer made
 * with no argument writes behind six bytes of header room; one made from a Lua string reads from
 * its first byte; one made from another buffer is a shared copy. Refused values and failed reads
 * must come back as Lua errors.
 */
#include <gtest/gtest.h>

#include "support/lua_harness.h"

namespace {

// Lua helper: the bytes of a string as "0A FF " text.
constexpr const char* kHex = R"(
  function hex(s) return (s:gsub('.', function(c) return string.format('%02X ', c:byte()) end)) end
)";

class ByteBufferLua : public testing::Test {
 protected:
  void SetUp() override { lua.Run(kHex); }
  qrva::test::LuaHarness lua{true};
};

TEST_F(ByteBufferLua, WriterFromLua) {
  // The size starts at 6 for the header room while ToBytes is still empty. The fields add
  // 4+2+2+5+1+1+1 = 16 bytes, which makes 22, and the dump opens with the six zero header bytes.
  EXPECT_EQ(lua.RunJoined(R"(
    local b = ByteBuffer.New()
    record(b:GetSize(), #b:ToBytes())
    b:WriteInt(-2); b:WriteShort(-1); b:WriteUShort(65535); b:WriteString('abc'); b:WriteBoolean(true)
    b:WriteByte(44); b:WriteSByte(-1)
    record(b:GetSize(), hex(b:ToBytes()))
  )"),
            "6 0 22 00 00 00 00 00 00 FF FF FF FE FF FF FF FF 00 03 61 62 63 01 2C FF ");
}

// A value the field cannot hold is refused, and nothing is written.
TEST_F(ByteBufferLua, ValuesThatDoNotFitTheFieldAreErrors) {
  // With a colon call the buffer itself is argument 1, so the value is reported as #2. The size of
  // 6 shows that no byte was written before the refusal. Lua treats 0 as true, yet WriteBoolean
  // does not take it.
  for (const char* write : {"WriteByte(300)", "WriteInt(0/0)", "WriteInt(1e300)", "WriteShort(-40000)", "WriteBoolean(0)"}) {
    EXPECT_EQ(lua.RunJoined(std::string("local b = ByteBuffer.New(); local ok, e = pcall(function() b:") + write + R"( end)
      record(ok, e:find("bad argument #2", 1, true) ~= nil, b:GetSize()))"),
              "false true 6")
        << write;
  }
}

TEST_F(ByteBufferLua, SixtyFourBitFieldsAreExact) {
  // Lua numbers that are doubles are exact only up to 2^53, so these values travel as int64 and
  // uint64 objects; WriteLong takes a plain 5 as well. bytes:sub(7) skips the six header bytes, as
  // Lua counts from 1.
  EXPECT_EQ(lua.RunJoined(R"(
    local w = ByteBuffer.New()
    w:WriteLong(int64.new('-9223372036854775807'))
    w:WriteULong(uint64.new('18446744073709551615'))
    w:WriteLong(5)
    local bytes = w:ToBytes()
    local r = ByteBuffer.New(bytes:sub(7))
    local a, b, c = r:ReadLong(), r:ReadULong(), r:ReadLong()
    record(tostring(a), tostring(b), tostring(c), type(a) ~= 'number')
  )"),
            "-9223372036854775807 18446744073709551615 5 true");
}

TEST_F(ByteBufferLua, ReaderFromALuaStringOwnsItsBytes) {
  // The joined string is unreachable once the reader is made, so both collections may free it
  // before the first read. The dump covers the whole buffer whatever the position and ends in a
  // space, hence two spaces before the last 0.
  EXPECT_EQ(lua.RunJoined(R"(
    local r = ByteBuffer.New(string.char(0, 0, 0, 7) .. string.char(0, 2) .. 'hi' .. string.rep('x', 3))
    collectgarbage(); collectgarbage()
    record(r:ReadInt(), r:ReadString(), r:GetM_dataStr())
    r:Reset()
    record(r:ReadByte())
  )"),
            "7 hi 00 00 00 07 00 02 68 69 78 78 78  0");
}

TEST_F(ByteBufferLua, SharedCopyAndVoiceStrings) {
  EXPECT_EQ(lua.RunJoined(R"(
    local src = ByteBuffer.New()
    src:WriteInt(42)
    local copy = ByteBuffer.New(src)
    record(copy:GetSize())
    local v = ByteBuffer.New(string.char(0, 2) .. 'ok'):ReadVoiceString()
    local w = ByteBuffer.New()
    w:WriteVoiceString(v)
    record(hex(w:ToBytes()))
  )"),
            "10 00 00 00 00 00 00 00 02 6F 6B ");
}

TEST_F(ByteBufferLua, ErrorsAreLuaErrors) {
  struct Row {
    const char* code;
    const char* expect;  // part of the error text
  };
  // The bytes 0x80, 0 form a negative signed 16-bit count, and 0, 5 announces five bytes where two
  // follow. A string of 65536 bytes is one more than the count field can hold.
  const Row rows[] = {
      {"ByteBuffer.New(string.char(0x80, 0)):ReadString()", "negative count"},
      {"ByteBuffer.New(string.char(0, 5, 0x61, 0x62)):ReadString()", "pass the end"},
      {"ByteBuffer.New(string.char(1)):ReadInt()", "passes the end"},
      {"local b = ByteBuffer.New(); b:Close(); b:WriteByte(1)", "closed"},
      {"ByteBuffer.New():WriteString(nil)", "string"},
      {"ByteBuffer.New():WriteString(string.rep('x', 65536))", "65535"},
      {"ByteBuffer.New(5)", "New"},
  };
  for (const Row& r : rows) {
    std::string err = lua.RunError(r.code);
    EXPECT_NE(err.find(r.expect), std::string::npos) << r.code << " -> " << err;
  }
}

}  // namespace
