/*
 * Reads and writes the version record as JSON and decides whether two version texts differ. JSON
 * is parsed with exceptions off, so malformed text comes back as nullopt. The comparison turns
 * both texts into arrays of four ints and tests them for inequality, not order, so an older server
 * version counts as different too.
 */
#include "content/version_info.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace VOVudu::Update {

std::optional<VersionInfo> VersionInfo::Parse(std::string_view text) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  VersionInfo v;
  for (auto [key, field] : {std::pair{"VersionCode", &v.VersionCode}, std::pair{"PackInfo", &v.PackInfo}}) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) continue;
    if (!it->is_string()) return std::nullopt;
    *field = it->get<std::string>();
  }
  return v;
}

std::string VersionInfo::Serialize() const {
  nlohmann::ordered_json doc = {{"VersionCode", VersionCode}, {"PackInfo", PackInfo}};
  // The replace handler writes U+FFFD for invalid UTF-8; the default strict one would throw here.
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::array<int, 4>> ParseVersion(std::string_view text) {
  std::array<int, 4> parts{-1, -1, -1, -1};
  size_t count = 0;
  size_t start = 0;
  for (;;) {
    // Stops "1.2.3.4.5" before a fifth write could run past the array.
    if (count == 4) return std::nullopt;
    size_t end = text.find('.', start);
    std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty()) return std::nullopt;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    int value = 0;
    // The digit test above leaves only overflow to catch: "1.99999999999" ends here.
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    parts[count++] = value;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (count < 2) return std::nullopt;
  return parts;
}

bool CompareVersion(std::string_view versionStr1, std::string_view versionStr2) {
  if (versionStr1.empty()) return true;
  if (versionStr2.empty()) return false;
  auto local = ParseVersion(versionStr1);
  if (!local) return true;
  auto server = ParseVersion(versionStr2);
  if (!server) return false;
  // Leading zeros vanish in parsing: "1.02" and "1.2" both give {1, 2, -1, -1} and count as equal.
  return *local != *server;
}

}  // namespace VOVudu::Update
