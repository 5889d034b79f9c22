#include "platform/sdk_settings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

SdkSettings& SdkSettings::Current() {
  static SdkSettings s;
  return s;
}

std::optional<SdkSettings> SdkSettings::Parse(std::string_view text) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto read = [&](const char* key) {
    auto it = doc.find(key);
    return (it != doc.end() && it->is_string()) ? it->get<std::string>() : std::string();
  };
  return SdkSettings{read("sdkAppId"), read("sdkAppSecret")};
}

std::optional<std::string> SdkSettings::Apply(std::string_view text) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::string("the file is not a JSON object");
  auto read = [&](const char* key, std::string& out) -> std::optional<std::string> {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return std::string("\"") + key + "\" is missing or not a text";
    out = it->get<std::string>();
    return std::nullopt;
  };
  SdkSettings s;
  if (auto e = read("sdkAppId", s.app_id)) return e;
  if (auto e = read("sdkAppSecret", s.app_secret)) return e;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto lowerOrDigit = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z'); };
  if (s.app_id.empty() || s.app_id.size() > 10 || !std::all_of(s.app_id.begin(), s.app_id.end(), digit))
    return std::string("\"sdkAppId\" is not a short decimal number");
  if (s.app_secret.size() != 32 || !std::all_of(s.app_secret.begin(), s.app_secret.end(), lowerOrDigit))
    return std::string("\"sdkAppSecret\" is not 32 lowercase letters and digits");
  Current() = std::move(s);
  return std::nullopt;
}
