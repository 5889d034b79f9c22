// The build settings of the packaged "config.txt": identity, environment, init addresses and switches
// of GameSetting and GameURL. Applied once by the start-up component's build-settings routine, on the
// main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class SettingConfig {
 public:
  // Parses the file text into GameURL.pcData and applies its keys in their fixed order; afterGameId
  // runs between "gameId" and "isUpdate" (start-up lets its init watchdog act from there on).
  // Returns the reason when the file cannot be used: not a JSON object (or nested deeper than
  // BoundedJson::kMaxDepth), or a required key missing
  // or not a decimal integer (the reason names the key). Nothing is applied then.
  static std::optional<std::string> Apply(std::string_view text, const std::function<void()>& afterGameId = {});

  // Derives GameSetting.DevelopEnv from GameSetting.Develop: 1 or 3 give "wd", 2 gives "pro",
  // anything else leaves it as it is.
  static void DeriveDevelopEnv();

  // Whole decimal integer text in the range of a 32-bit int: an optional minus sign and digits.
  static std::optional<int> ParseDecimal(std::string_view text);
};
