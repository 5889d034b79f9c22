// The build's secrets: the signature salt of the init request (also signing the update failure report
// and the statistics post), the init answer's data key and the crash-report application id. They come
// from the packaged "secrets.txt", a file of their own so that the build settings file, which start-up
// logs whole, never carries them. Read once by start-up on the main thread; never logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class BuildSecrets {
 public:
  static constexpr const char* FileName = "secrets.txt";

  // Fifteen printable ASCII characters.
  static inline std::string signSalt;
  // Empty (the init answer's "data" is a plain object) or the 8-character key of the string cipher.
  static inline std::string initDataKey;
  // Empty or ten lowercase hexadecimal digits.
  static inline std::string crashReportAppId;

  // Takes the three values from the file's JSON object. On failure nothing changes and the result
  // names the key at fault, never its value.
  static std::optional<std::string> Apply(std::string_view text);

  static void Reset();
};
