/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Utf8ToUtf16 checks each sequence
 * fully before accepting it, and Utf16ToUtf8 joins surrogate pairs and leaves the byte encoding to
 * AppendUtf8. Bad input never stops a conversion; it is replaced and the walk goes on.
 */
#include "engine/ui/utf16.h"

#include <cstdint>

namespace engine {

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<uint8_t>(s[i]);
    uint32_t cp = 0xFFFD;
    // A rejected sequence advances by this one byte only, so a cut-off E2 82 gives two U+FFFD.
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else {
      size_t need = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
      // Bytes from 0xF5 up fall into the three-byte case above and are ruled out here.
      if (need && b >= 0xF5) need = 0;
      if (need && i + need <= s.size()) {
        // Keeps the lead byte's payload bits. E2 82 AC starts with 2, then becomes 0x82 and
        // finally 0x20AC.
        uint32_t v = b & (0xFF >> (need + 1));
        size_t k = 1;
        for (; k < need; ++k) {
          auto c = static_cast<uint8_t>(s[i + k]);
          if ((c & 0xC0) != 0x80) break;
          v = (v << 6) | (c & 0x3F);
        }
        // Refuses longer forms than needed; two-byte ones were already excluded by the 0xC2 limit.
        bool shortest = (need == 2) || (need == 3 && v >= 0x800) || (need == 4 && v >= 0x10000);
        if (k == need && shortest && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
          cp = v;
          len = need;
        }
      }
    }
    i += len;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace engine
