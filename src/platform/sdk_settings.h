// The SDK's secret build settings: its application id and key. They come from the build's
// secrets file (the packaged "secrets.txt" that also holds BuildSecrets, keys "sdkAppId" and
// "sdkAppSecret"), never from the source, and never reach a log. Read once by start-up on the
// main thread; the SDK's init sends them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct SdkSettings {
  std::string app_id;      // a short decimal number
  std::string app_secret;  // 32 lowercase letters and digits

  // The settings in use (empty until applied).
  static SdkSettings& Current();

  // Reads both values from the secrets file's JSON object, as they are (absent keys read as "");
  // none when the text is not a JSON object.
  static std::optional<SdkSettings> Parse(std::string_view text);

  // Takes both values from the secrets file's JSON object, checking their form. On failure nothing changes and the
  // result names the key at fault, never its value.
  static std::optional<std::string> Apply(std::string_view text);
};
