// One string that travels in the body's string form and that Lua passes on unopened.
#pragma once

#include <string>

class VoiceString {
 public:
  explicit VoiceString(std::string value) : value(std::move(value)) {}

  std::string value;
};
