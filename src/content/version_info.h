// The version record (content version and download-level ranges), its JSON form and the version
// comparison the updater runs between the local and the server record. Any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace VOVudu::Update {

struct VersionInfo {
  std::string VersionCode;
  std::string PackInfo;

  bool operator==(const VersionInfo&) const = default;

  // The record used when none can be read at all.
  static VersionInfo BuiltIn() {
    return {"1.0.0.0", "1-15;16-39;40-45;46-80;81-140;141-199;200-299;300-899;900-999"};
  }

  // {"VersionCode":…,"PackInfo":…}; none when the text is not a JSON object or a member is not a
  // string (absent members stay empty).
  static std::optional<VersionInfo> Parse(std::string_view text);
  std::string Serialize() const;
};

// A version text of two to four decimal parts; absent parts are -1, so 1.0 and 1.0.0 differ.
std::optional<std::array<int, 4>> ParseVersion(std::string_view text);

// Whether two version texts differ, the local version first. An empty first version differs, an
// empty second one is equal. A version that does not read as two to four decimal parts is treated the
// same way as an empty one (a broken local record updates, a broken server record does not), so the
// run never stops on it.
bool CompareVersion(std::string_view versionStr1, std::string_view versionStr2);

}  // namespace VOVudu::Update
