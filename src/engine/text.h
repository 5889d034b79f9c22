// Small text helpers shared by every layer: ASCII lower-casing (the same in every locale, so asset
// names, header names and device models compare alike everywhere), the http(s) address test and
// splitting on one separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Lower-cases A-Z only; other bytes (UTF-8 included) are left as they are.
std::string LowerAscii(std::string s);

// An address that starts with http:// or https://, the scheme in any case.
bool IsHttpAddress(std::string_view url);

// Every part between separators, empty ones included: "a,,b" gives {"a", "", "b"}, "" gives {""}.
std::vector<std::string> Split(std::string_view text, char sep);

}  // namespace engine::text
