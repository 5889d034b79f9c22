// UTF-8 text as the message body codec reads and writes it: invalid sequences become U+FFFD, one
// replacement per maximal ill-formed subpart, as the standard decoders do.
#pragma once

#include <string>
#include <string_view>

namespace utf8_text {

bool IsValid(std::string_view bytes);
// The bytes unchanged when they are valid UTF-8; otherwise a copy with each ill-formed part replaced.
std::string Sanitize(std::string_view bytes);

}  // namespace utf8_text
