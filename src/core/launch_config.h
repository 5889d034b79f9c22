// The launch flags of the packaged "launchConfig.txt": a JSON object of string values that can switch
// the start-up component's scene values and the package-kind flags of GameSetting. Applied once by the
// start-up component's launch-flags routine, on the main thread.
#pragma once

#include <string>
#include <string_view>

class LaunchConfig {
 public:
  // The start-up component's fields that the flags may replace.
  struct Targets {
    bool* LoadByResource = nullptr;
    bool* UseSdk = nullptr;
    bool* IsLoadDll = nullptr;
    bool* isFullPacketAsset = nullptr;
    bool* IsMonoBuild = nullptr;
    bool* isNewGVoice = nullptr;
  };

  // Parses the file text and applies its keys in their fixed order. False, with nothing applied, when
  // the text is not a JSON object; the caller then takes the unreadable-file path.
  static bool Apply(std::string_view text, const Targets& targets);

  // "1" is on, any other non-empty text off; an empty (or absent) value leaves the flag as it is.
  static void ApplyFlag(const std::string& value, bool& flag);
};
