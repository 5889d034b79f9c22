#include "platform/sdk_settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

SdkSettings& SdkSettings::Current() {
  static SdkSettings s;
  return s;
}

std::optional<SdkSettings> SdkSettings::Parse(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto text_of = [&](const char* key) {
    auto it = j.find(key);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : std::string();
  };
  SdkSettings s;
  s.app_id = text_of("sdkAppId");
  s.app_secret = text_of("sdkAppSecret");
  s.signSalt = text_of("signSalt");
  return s;
}

bool SdkSettings::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  auto s = Parse(text.str());
  if (!s) return false;
  Current() = *s;
  return true;
}
