// The secret build settings of the platform services: the SDK application id and key and the
// signature salt of the statistics post. They come from a settings file of the build or package
// (JSON: "sdkAppId", "sdkAppSecret", "signSalt"), never from the source, and never reach a log.
// Read on the main thread at start-up.
#pragma once

#include <optional>
#include <string>

struct SdkSettings {
  std::string app_id;
  std::string app_secret;
  std::string signSalt;

  // The settings in use (empty until loaded or set).
  static SdkSettings& Current();

  // Parses a settings text; nullopt when it is not a JSON object. Absent keys read as "".
  static std::optional<SdkSettings> Parse(const std::string& text);
  // Reads and parses a settings file; false (and Current unchanged) when it cannot be read.
  static bool LoadFile(const std::string& path);
};
