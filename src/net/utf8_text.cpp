/*
 * Checks UTF-8 and repairs it by walking the bytes one sequence at a time. IsValid and Sanitize
 * share the same step function, so they agree on what counts as ill-formed.
 */
#include "net/utf8_text.h"

#include <cstdint>

namespace utf8_text {
namespace {

// Length of the well-formed sequence at s[i], or 0 with `consumed` set to the bytes of the maximal
// ill-formed subpart (at least 1) that one replacement character stands for.
size_t SequenceAt(std::string_view s, size_t i, size_t& consumed) {
  auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) return 1;
  size_t len;
  // These bounds apply to the second byte only. Raising lo after E0 and F0 rules out overlong
  // forms, lowering hi after ED rules out surrogates, and lowering it after F4 stops at U+10FFFF.
  uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    consumed = 1;
    return 0;
  }
  for (size_t k = 1; k < len; ++k) {
    if (i + k >= s.size()) {
      consumed = k;
      return 0;
    }
    auto b = static_cast<uint8_t>(s[i + k]);
    uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) {
      // The offending byte is not consumed, so it is examined again as a possible start: E2 41
      // becomes one replacement followed by 'A'.
      consumed = k;
      return 0;
    }
  }
  return len;
}

}  // namespace

bool IsValid(std::string_view bytes) {
  size_t consumed = 0;
  for (size_t i = 0; i < bytes.size();) {
    size_t n = SequenceAt(bytes, i, consumed);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Sanitize(std::string_view bytes) {
  if (IsValid(bytes)) return std::string(bytes);
  std::string out;
  // The extra 8 bytes are only headroom. A replacement takes three bytes and may stand for one, so
  // the string can still grow beyond this.
  out.reserve(bytes.size() + 8);
  size_t consumed = 0;
  for (size_t i = 0; i < bytes.size();) {
    size_t n = SequenceAt(bytes, i, consumed);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      i += consumed;
    }
  }
  return out;
}

}  // namespace utf8_text
