// UTF-8 and UTF-16 conversions for text that is laid out or edited one UTF-16 code unit at a
// time. Malformed UTF-8 and lone surrogates become U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Appends one code point as UTF-8; a surrogate or a value beyond U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, uint32_t cp);

}  // namespace engine
