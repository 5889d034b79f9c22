/*
 * Lower-cases ASCII, tests addresses for an http or https scheme, and splits text on a separator.
 */
#include "engine/text.h"

namespace engine::text {

std::string LowerAscii(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool IsHttpAddress(std::string_view url) {
  // Eight characters cover the longer prefix, so a long address is not copied whole.
  const auto scheme = LowerAscii(std::string(url.substr(0, 8)));
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    // After a trailing separator start equals the size, which substr accepts, so "a," ends with an
    // empty part.
    start = at + 1;
  }
}

}  // namespace engine::text
