/*
 * Exercises ByteBuffer in its three forms: a writer with six bytes of header room, a reader over
 * given bytes, and a shared copy that writes into another writer's storage. Numbers are
 * big-endian, and strings are UTF-8 behind a 16-bit byte count. The tests also fix what each
 * failure leaves behind: the exception type, the size and the read position.
 */
#include "net/byte_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/log.h"
#include "support/log_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives the bytes that write adds to a new writer, without the six header bytes. The callback must
// write something: an unused writer returns no bytes, and begin() + 6 would then point past the
// end.
Bytes Appended(const std::function<void(ByteBuffer&)>& write) {
  ByteBuffer w;
  write(w);
  Bytes all = w.ToBytes();
  return Bytes(all.begin() + 6, all.end());
}

TEST(ByteBuffer, NewWriterHasHeaderRoomAndNoBytes) {
  ByteBuffer w;
  EXPECT_EQ(w.GetSize(), 6);
  EXPECT_TRUE(w.ToBytes().empty());
  w.WriteByte(1);
  EXPECT_EQ(w.ToBytes(), (Bytes{0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(w.GetSize(), 7);
}

TEST(ByteBuffer, FieldEncodings) {
  struct Row {
    const char* name;
    std::function<void(ByteBuffer&)> write;
    Bytes bytes;
  };
  // String counts are in bytes, not characters: the two Chinese characters take three bytes each,
  // so the prefix is 6. A voice string has the same layout as a plain one.
  const Row rows[] = {
      {"int -2", [](ByteBuffer& b) { b.WriteInt(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"short -1", [](ByteBuffer& b) { b.WriteShort(-1); }, {0xFF, 0xFF}},
      {"ushort 65535", [](ByteBuffer& b) { b.WriteUShort(65535); }, {0xFF, 0xFF}},
      {"bool", [](ByteBuffer& b) { b.WriteBoolean(true); b.WriteBoolean(false); }, {1, 0}},
      {"sbyte -128", [](ByteBuffer& b) { b.WriteSByte(-128); }, {0x80}},
      {"uint", [](ByteBuffer& b) { b.WriteUInt(0xDEADBEEF); }, {0xDE, 0xAD, 0xBE, 0xEF}},
      {"long -1", [](ByteBuffer& b) { b.WriteLong(-1); }, Bytes(8, 0xFF)},
      {"ulong top bit", [](ByteBuffer& b) { b.WriteULong(0x8000000000000001ULL); }, {0x80, 0, 0, 0, 0, 0, 0, 1}},
      {"empty string", [](ByteBuffer& b) { b.WriteString(""); }, {0, 0}},
      {"abc", [](ByteBuffer& b) { b.WriteString("abc"); }, {0, 3, 0x61, 0x62, 0x63}},
      {"two Chinese characters", [](ByteBuffer& b) { b.WriteString("中文"); },
       {0, 6, 0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}},
      {"voice string", [](ByteBuffer& b) { VoiceString v("hi"); b.WriteVoiceString(&v); }, {0, 2, 0x68, 0x69}},
  };
  for (const Row& r : rows) EXPECT_EQ(Appended(r.write), r.bytes) << r.name;
}

TEST(ByteBuffer, SeekOverwritesInsideAndZeroFillsBeyond) {
  ByteBuffer w;
  w.WriteInt(0x01020304);
  // The ten bytes end at position 10, so -2 from there lands on 8, the byte holding 3. After that
  // write the position is 9, but 3 past the end counts from 10: the new byte goes to 13, and 10 to
  // 12 become zeros.
  w.Seek(-2, 1);
  w.WriteByte(0xAA);
  w.Seek(3, 2);
  w.WriteByte(0xBB);
  EXPECT_EQ(w.ToBytes(), (Bytes{0, 0, 0, 0, 0, 0, 1, 2, 0xAA, 4, 0, 0, 0, 0xBB}));
  EXPECT_THROW(w.Seek(-1, 0), std::out_of_range);
}

TEST(ByteBuffer, SeekGoesAtMostABoundedGapPastTheEnd) {
  struct Row {
    int64_t offset;
    int origin;
    bool allowed;
  };
  // Origin 0 counts from the start, 1 from the position and 2 from the end. With ten bytes held,
  // -10 from the end is position 0 and allowed, while -11 would be negative. The INT64_MAX row
  // would overflow if the offset were simply added to the position.
  const int64_t gap = ByteBuffer::kMaxSeekGap;
  // A writer holding 6 + 4 bytes, positioned at its end.
  const std::vector<Row> rows = {
      {10 + gap, 0, true},       {10 + gap + 1, 0, false}, {gap, 1, true},
      {gap + 1, 1, false},       {gap, 2, true},           {gap + 1, 2, false},
      {int64_t{1} << 31, 0, false}, {INT64_MAX, 1, false}, {INT64_MIN, 1, false},
      {-10, 2, true},            {-11, 2, false},
  };
  for (const Row& r : rows) {
    ByteBuffer w;
    w.WriteInt(1);
    if (r.allowed) {
      w.Seek(r.offset, r.origin);
      // GetSize follows the position, not the bytes held: after going back 10 from the end it
      // gives 0.
      EXPECT_EQ(w.GetSize(), (r.origin == 0 ? 0 : 10) + r.offset) << r.offset << " from " << r.origin;
    } else {
      EXPECT_THROW(w.Seek(r.offset, r.origin), std::out_of_range) << r.offset << " from " << r.origin;
      // A refused seek leaves the position where it was.
      EXPECT_EQ(w.GetSize(), 10);
    }
  }
  ByteBuffer fresh;  // nothing written yet: the header room is the end
  // The gap is measured from the bytes held, not from the position, so repeated seeks cannot add
  // up to more: one further step is refused. The write then lands at 6 + gap and makes 7 + gap
  // bytes.
  fresh.Seek(6 + gap, 0);
  EXPECT_THROW(fresh.Seek(1, 1), std::out_of_range);
  fresh.WriteByte(1);
  EXPECT_EQ(fresh.ToBytes().size(), static_cast<size_t>(7 + gap));
}

TEST(ByteBuffer, ClosedWriterRefusesEverythingButClose) {
  ByteBuffer w;
  w.WriteByte(1);
  w.Close();
  EXPECT_THROW(w.WriteByte(2), std::logic_error);
  EXPECT_THROW(w.GetSize(), std::logic_error);
  EXPECT_THROW(w.ToBytes(), std::logic_error);
  // Closing twice is allowed, so clean-up code need not know whether the writer is still open.
  EXPECT_NO_THROW(w.Close());
}

TEST(ByteBuffer, TooLongStringIsRefusedBeforeAnythingIsAppended) {
  ByteBuffer w;
  w.WriteByte(7);
  // The count field has 16 bits, so 65535 is the longest string. The length is checked before the
  // count goes out, which keeps the size at 7; otherwise a failed write would leave a stray
  // prefix.
  EXPECT_THROW(w.WriteString(std::string(65536, 'x')), std::length_error);
  EXPECT_EQ(w.GetSize(), 7);
  w.WriteString(std::string(65535, 'x'));
  Bytes b = w.ToBytes();
  ASSERT_EQ(b.size(), 7u + 2 + 65535);
  EXPECT_EQ(b[7], 0xFF);
  EXPECT_EQ(b[8], 0xFF);
  EXPECT_THROW(w.WriteVoiceString(nullptr), std::invalid_argument);
}

TEST(ByteBuffer, InvalidUtf8IsWrittenAsReplacementCharacters) {
  // The lone 0xFF becomes the three bytes of U+FFFD before the count is taken, so the prefix is 1
  // + 3 = 4.
  EXPECT_EQ(Appended([](ByteBuffer& b) { b.WriteString("a\xFF"); }), (Bytes{0, 4, 'a', 0xEF, 0xBF, 0xBD}));
}

TEST(ByteBuffer, SharedCopyWritesIntoTheSourceStorage) {
  auto source = std::make_shared<ByteBuffer>();
  source->WriteInt(42);
  ByteBuffer copy(source.get());
  EXPECT_EQ(copy.GetSize(), 10);
  // Fills in the header after the body is written: the total length 10 goes into bytes 0 to 3 and
  // 1234 into 4 and 5. The source's 42 at 6 to 9 stays untouched.
  copy.Seek(0, 0);
  copy.WriteInt(10);
  copy.WriteUShort(1234);
  Bytes header(source->GetBuffer().begin(), source->GetBuffer().begin() + 10);
  EXPECT_EQ(header, (Bytes{0, 0, 0, 0x0A, 0x04, 0xD2, 0, 0, 0, 0x2A}));
  // The copy cannot grow the storage it shares.
  copy.Seek(0, 2);
  // At the end of the shared bytes there is no room left for even one more.
  EXPECT_THROW(copy.WriteByte(1), std::out_of_range);
}

TEST(ByteBuffer, SharedCopyOfAClosedWriterHasNoStore) {
  qrva::test::LogCapture log;
  ByteBuffer source;
  source.Close();
  // Copying a closed writer does not throw; it logs one error and gives a buffer whose writes fail
  // as those of a closed one do.
  ByteBuffer copy(&source);
  EXPECT_EQ(log.OfType(engine::LogType::Error).size(), 1u);
  EXPECT_THROW(copy.WriteByte(1), std::logic_error);
}

TEST(ByteBuffer, ReaderReadsFixedFields) {
  // A nonzero byte other than 1 also reads as true, and Reset lets the same byte be read again as
  // a number.
  ByteBuffer one(Bytes{0x02});
  EXPECT_TRUE(one.ReadBoolean());
  one.Reset();
  EXPECT_EQ(one.ReadByte(), 2);

  ByteBuffer two(Bytes{0xFF, 0xFE});
  EXPECT_EQ(two.ReadShort(), -2);
  two.Reset();
  EXPECT_EQ(two.ReadUShort(), 65534);
  EXPECT_THROW(two.ReadByte(), std::out_of_range);
  two.Reset();
  EXPECT_THROW(two.ReadInt(), std::out_of_range);
  EXPECT_EQ(two.Position(), 0u) << "a failed fixed read leaves the position";
}

TEST(ByteBuffer, ReaderStringErrors) {
  // Unlike a fixed field, a string read has already taken its two-byte count when it fails, so the
  // position stays at 2 both for a negative count and for a body that is too short.
  ByteBuffer negative(Bytes{0x80, 0x00});
  EXPECT_THROW(negative.ReadString(), std::out_of_range);
  EXPECT_EQ(negative.Position(), 2u);
  ByteBuffer shortBody(Bytes{0x00, 0x05, 0x61, 0x62});
  EXPECT_THROW(shortBody.ReadString(), std::out_of_range);
  EXPECT_EQ(shortBody.Position(), 2u);
}

TEST(ByteBuffer, ReaderRoundTripsWhatAWriterWrote) {
  ByteBuffer w;
  w.WriteLong(INT64_MIN);
  w.WriteULong(UINT64_MAX);
  w.WriteString("中文hi");
  w.WriteSByte(-5);
  Bytes all = w.ToBytes();
  // A reader starts at its first byte and knows no header room, so the six header bytes must be
  // cut off first.
  ByteBuffer r(Bytes(all.begin() + 6, all.end()));
  EXPECT_EQ(r.ReadLong(), INT64_MIN);
  EXPECT_EQ(r.ReadULong(), UINT64_MAX);
  auto v = r.ReadVoiceString();
  EXPECT_EQ(v->value, "中文hi");
  EXPECT_EQ(r.ReadSByte(), -5);
}

TEST(ByteBuffer, ReaderDecodesInvalidUtf8WithReplacements) {
  // 0xC3 needs a continuation byte, which 0x28 is not, so it becomes one replacement and the
  // bracket is kept. 0xE4 opens a three-byte character that the body cuts off, which gives one
  // more.
  ByteBuffer r(Bytes{0x00, 0x04, 'a', 0xC3, 0x28, 0xE4});
  EXPECT_EQ(r.ReadString(), "a\xEF\xBF\xBD(\xEF\xBF\xBD");
}

TEST(ByteBuffer, ReaderDumpAndEmptyForm) {
  ByteBuffer r(Bytes{0x0A, 0xFF});
  EXPECT_EQ(r.GetM_dataStr(), "0A FF ");
  // A null source gives a reader over 16 zero bytes, not an error.
  ByteBuffer empty(nullptr);
  EXPECT_EQ(empty.GetM_data(), Bytes(16, 0));
  // A buffer works in one direction: a reader refuses writes and a writer refuses reads, while
  // Close on a reader is accepted.
  EXPECT_THROW(r.WriteByte(1), std::logic_error);
  EXPECT_NO_THROW(r.Close());
  ByteBuffer w;
  EXPECT_THROW(w.ReadByte(), std::logic_error);
}

}  // namespace
