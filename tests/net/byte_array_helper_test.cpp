/*
 * Checks the conversions between numbers, booleans and big-endian bytes, and between bytes and hex
 * text. Reads take an array and a start index and throw when the value would pass the end. Hex
 * parsing is looser than the dump: it accepts text without spaces and drops an odd last digit.
 */
#include "net/byte_array_helper.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteArrayHelper, WritesBigEndian) {
  // The array is reused without clearing, so each check looks only at the bytes its own write
  // covers.
  uint8_t b[8] = {};
  ByteArrayHelper::write(b, int32_t{-2});
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
  ByteArrayHelper::write(b, int64_t{0x0102030405060708});
  EXPECT_EQ(Bytes(b, b + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  ByteArrayHelper::write(b, uint16_t{0x04D2});
  EXPECT_EQ(Bytes(b, b + 2), (Bytes{0x04, 0xD2}));
  ByteArrayHelper::write(b, true);
  EXPECT_EQ(b[0], 1);
}

TEST(ByteArrayHelper, ReadsAtAnIndexAndRefusesThePastEnd) {
  // Eleven bytes: toLong at 3 takes exactly the last eight, while toInt at 8 would need index 11.
  Bytes b{0x00, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(ByteArrayHelper::toShort(b, 1), -2);
  EXPECT_EQ(ByteArrayHelper::toUShort(b, 1), 0xFFFE);
  EXPECT_EQ(ByteArrayHelper::toSByte(b, 1), -1);
  EXPECT_EQ(ByteArrayHelper::toLong(b, 3), static_cast<int64_t>(0x8000000000000001ULL));
  EXPECT_EQ(ByteArrayHelper::toULong(b, 3), 0x8000000000000001ULL);
  EXPECT_TRUE(ByteArrayHelper::toBool(b, 1));
  EXPECT_FALSE(ByteArrayHelper::toBool(b, 0));
  EXPECT_THROW(ByteArrayHelper::toInt(b, 8), std::out_of_range);
  EXPECT_THROW(ByteArrayHelper::toByte(b, 11), std::out_of_range);
  // Adding 1 to this index in 32 bits would wrap to 0 and pass a simple end check.
  EXPECT_THROW(ByteArrayHelper::toByte(b, 0xFFFFFFFF), std::out_of_range);
}

TEST(ByteArrayHelper, HexDumpAndParse) {
  EXPECT_EQ(ByteArrayHelper::ByteToString(Bytes{0x0A, 0xFF}), "0A FF ");
  EXPECT_EQ(ByteArrayHelper::ByteToString(Bytes{}), "");
  struct Row {
    const char* text;
    Bytes bytes;
  };
  // Spaces are removed before digits are paired: " 1 2 3 " becomes 123, giving 0x12 and a lone 3
  // that is dropped.
  for (const Row& r : {Row{"0a ff", {0x0A, 0xFF}}, Row{"0AFF", {0x0A, 0xFF}}, Row{"abc", {0xAB}},
                       Row{"", {}}, Row{" 1 2 3 ", {0x12}}}) {
    EXPECT_EQ(ByteArrayHelper::StringToByte(r.text), r.bytes) << r.text;
  }
  EXPECT_THROW(ByteArrayHelper::StringToByte("0G"), std::invalid_argument);
  EXPECT_THROW(ByteArrayHelper::StringToByte("zz1"), std::invalid_argument);
}

}  // namespace
