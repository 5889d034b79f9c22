// Big-endian conversions shared by the message body writer and reader, and the hexadecimal dump
// and parse of byte arrays. Stateless; safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ByteArrayHelper {
 public:
  // Store the value big-endian in buffer[0 .. width). The buffer must hold the width.
  static void write(uint8_t* buffer, bool value);
  static void write(uint8_t* buffer, uint8_t value);
  static void write(uint8_t* buffer, int16_t value);
  static void write(uint8_t* buffer, uint16_t value);
  static void write(uint8_t* buffer, int32_t value);
  static void write(uint8_t* buffer, uint32_t value);
  static void write(uint8_t* buffer, int64_t value);

  // Decode the value whose first byte is buffer[index]; std::out_of_range when it would pass the end.
  static bool toBool(std::span<const uint8_t> buffer, uint32_t index);
  static uint8_t toByte(std::span<const uint8_t> buffer, uint32_t index);
  static int8_t toSByte(std::span<const uint8_t> buffer, uint32_t index);
  static int16_t toShort(std::span<const uint8_t> buffer, uint32_t index);
  static uint16_t toUShort(std::span<const uint8_t> buffer, uint32_t index);
  static int32_t toInt(std::span<const uint8_t> buffer, uint32_t index);
  static uint32_t toUInt(std::span<const uint8_t> buffer, uint32_t index);
  static int64_t toLong(std::span<const uint8_t> buffer, uint32_t index);
  static uint64_t toULong(std::span<const uint8_t> buffer, uint32_t index);

  // "0A FF " for the bytes 0A FF: two upper-case digits and a space per byte.
  static std::string ByteToString(std::span<const uint8_t> bytes);
  // Drops every space, then reads pairs of hexadecimal digits (either case) from the start; a last
  // single character is ignored. std::invalid_argument for a pair that is not two hex digits.
  static std::vector<uint8_t> StringToByte(std::string_view text);
};
