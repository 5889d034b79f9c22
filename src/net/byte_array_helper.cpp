/*
 * Stores and loads integers with the most significant byte first, and turns bytes into hexadecimal
 * text and back. Signed values pass through the unsigned type of the same width, so the shifts
 * work on plain bit patterns. Reads check their range and throw, while writes get a bare pointer
 * and rely on the caller for enough room.
 */
#include "net/byte_array_helper.h"

#include <stdexcept>

namespace {

// The first test keeps the subtraction from wrapping below zero. With 10 bytes and a width of 4,
// index 6 passes (4 left) and index 8 throws (2 left).
void CheckRange(std::span<const uint8_t> buffer, uint32_t index, size_t width) {
  if (index > buffer.size() || buffer.size() - index < width)
    throw std::out_of_range("read of " + std::to_string(width) + " bytes at " + std::to_string(index) +
                            " passes the end of " + std::to_string(buffer.size()) + " bytes");
}

// U must be unsigned. Bytes 01 02 read as 16 bits give 1, then 1 * 256 + 2 = 258.
template <class U>
U ReadBig(std::span<const uint8_t> buffer, uint32_t index) {
  CheckRange(buffer, index, sizeof(U));
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>((v << 8) | buffer[index + i]);
  return v;
}

template <class U>
void WriteBig(uint8_t* buffer, U v) {
  // Writes sizeof(U) bytes. For 16-bit 258 the shifts are 8 and 0, giving 01 02.
  for (size_t i = 0; i < sizeof(U); ++i) buffer[i] = static_cast<uint8_t>(v >> (8 * (sizeof(U) - 1 - i)));
}

// Returns -1 for a character that is not a hexadecimal digit, which StringToByte tests for.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void ByteArrayHelper::write(uint8_t* buffer, bool value) { buffer[0] = value ? 1 : 0; }
void ByteArrayHelper::write(uint8_t* buffer, uint8_t value) { buffer[0] = value; }
// A negative value keeps its two's complement bits: -2 is written as FF FE, and toShort turns that
// back into -2.
void ByteArrayHelper::write(uint8_t* buffer, int16_t value) { WriteBig(buffer, static_cast<uint16_t>(value)); }
void ByteArrayHelper::write(uint8_t* buffer, uint16_t value) { WriteBig(buffer, value); }
void ByteArrayHelper::write(uint8_t* buffer, int32_t value) { WriteBig(buffer, static_cast<uint32_t>(value)); }
void ByteArrayHelper::write(uint8_t* buffer, uint32_t value) { WriteBig(buffer, value); }
void ByteArrayHelper::write(uint8_t* buffer, int64_t value) { WriteBig(buffer, static_cast<uint64_t>(value)); }

// Any non-zero byte counts as true, though write stores 1.
bool ByteArrayHelper::toBool(std::span<const uint8_t> b, uint32_t i) { return ReadBig<uint8_t>(b, i) != 0; }
uint8_t ByteArrayHelper::toByte(std::span<const uint8_t> b, uint32_t i) { return ReadBig<uint8_t>(b, i); }
int8_t ByteArrayHelper::toSByte(std::span<const uint8_t> b, uint32_t i) { return static_cast<int8_t>(ReadBig<uint8_t>(b, i)); }
int16_t ByteArrayHelper::toShort(std::span<const uint8_t> b, uint32_t i) { return static_cast<int16_t>(ReadBig<uint16_t>(b, i)); }
uint16_t ByteArrayHelper::toUShort(std::span<const uint8_t> b, uint32_t i) { return ReadBig<uint16_t>(b, i); }
int32_t ByteArrayHelper::toInt(std::span<const uint8_t> b, uint32_t i) { return static_cast<int32_t>(ReadBig<uint32_t>(b, i)); }
uint32_t ByteArrayHelper::toUInt(std::span<const uint8_t> b, uint32_t i) { return ReadBig<uint32_t>(b, i); }
int64_t ByteArrayHelper::toLong(std::span<const uint8_t> b, uint32_t i) { return static_cast<int64_t>(ReadBig<uint64_t>(b, i)); }
uint64_t ByteArrayHelper::toULong(std::span<const uint8_t> b, uint32_t i) { return ReadBig<uint64_t>(b, i); }

// Three characters a byte, with a space after the last one too: 0A FF becomes "0A FF ".
std::string ByteArrayHelper::ByteToString(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
    out += ' ';
  }
  return out;
}

std::vector<uint8_t> ByteArrayHelper::StringToByte(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  // Spaces are dropped before pairing, so "0A FF" and "0AFF" give the same bytes. Other whitespace
  // stays and is rejected as a non-digit.
  for (char c : text)
    if (c != ' ') digits += c;
  std::vector<uint8_t> out;
  out.reserve(digits.size() / 2);
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0)
      throw std::invalid_argument("not a hexadecimal byte: \"" + digits.substr(i, 2) + "\"");
    // The shift binds before the or: digits A and F give 160 | 15 = 175.
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return out;
}
