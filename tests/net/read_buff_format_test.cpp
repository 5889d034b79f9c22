#include "net/read_buff_format.h"

#include <gtest/gtest.h>

#include "net/byte_array_helper.h"
#include "net/net_test_log.h"

namespace {

ByteBuffer Body(const char* hex) { return ByteBuffer(ByteArrayHelper::StringToByte(hex)); }

TEST(ReadBuffFormat, ReadsOneValuePerKnownCharacter) {
  auto b = Body("00 00 00 07 00 02 00 02 68 69");
  EXPECT_EQ(ReadBuffFormat(&b, "iTs"), (std::vector<ReadBuffValue>{7.0, 2.0, std::string("hi")}));

  auto c = Body("00 00 00 01 00 00 00 02");
  EXPECT_EQ(ReadBuffFormat(&c, "ixi"), (std::vector<ReadBuffValue>{1.0, 2.0}));
}

TEST(ReadBuffFormat, EveryFieldKind) {
  auto b = Body("01 FF FF FE FF FE FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 01 FF FF FF FF FF FF FF FF");
  auto v = ReadBuffFormat(&b, "betTiIlL");
  EXPECT_EQ(v, (std::vector<ReadBuffValue>{true, 255.0, -2.0, 65534.0, -1.0, 4294967295.0, 1.0, 18446744073709551615.0}));
}

TEST(ReadBuffFormat, ContinuesFromTheBodyPosition) {
  auto b = Body("00 01 00 02");
  EXPECT_EQ(b.ReadShort(), 1);
  EXPECT_EQ(ReadBuffFormat(&b, "t"), (std::vector<ReadBuffValue>{2.0}));
}

TEST(ReadBuffFormat, ErrorsAreLoggedAndTheValuesReadSoFarStand) {
  qrva::test::NetLog log;
  auto b = Body("00 00 00 05 00");
  EXPECT_EQ(ReadBuffFormat(&b, "iib"), (std::vector<ReadBuffValue>{5.0}));
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(ReadBuffFormat(nullptr, "i").empty());
  EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
