#include "core/setting_config.h"

#include <charconv>

#include "core/bounded_json.h"
#include "core/game_setting.h"
#include "core/game_url.h"

namespace {

using Json = GameURL::Json;

// Absent keys read as empty text; values that are not strings read as their JSON text (28 -> "28").
std::string Read(const Json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

constexpr const char* kRequired[] = {"versionCode", "developType", "payOpenUrl", "isUpdate",
                                     "showLog",     "showFPS",     "showReporter"};

}  // namespace

std::optional<int> SettingConfig::ParseDecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t digits = text.front() == '-' ? 1 : 0;
  if (digits == text.size()) return std::nullopt;
  for (size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void SettingConfig::DeriveDevelopEnv() {
  switch (GameSetting::Develop) {
    case 1:
    case 3:
      GameSetting::DevelopEnv = "wd";
      break;
    case 2:
      GameSetting::DevelopEnv = "pro";
      break;
    default:
      break;
  }
}

std::optional<std::string> SettingConfig::Apply(std::string_view text, const std::function<void()>& afterGameId) {
  if (BoundedJson::Depth(text) > BoundedJson::kMaxDepth)
    return "the file nests deeper than " + std::to_string(BoundedJson::kMaxDepth) + " levels";
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::string("the file is not a JSON object");
  for (const char* key : kRequired) {
    if (!ParseDecimal(Read(doc, key))) return std::string("\"") + key + "\" is missing or not a decimal integer";
  }
  auto number = [&](const char* key) { return *ParseDecimal(Read(doc, key)); };

  GameURL::pcData = doc;
  GameSetting::name = Read(doc, "name");
  GameSetting::channel = Read(doc, "channel");
  GameSetting::language = Read(doc, "language");
  GameSetting::versionCode = number("versionCode");
  GameSetting::bundleId = Read(doc, "bundleId");
  GameSetting::region = Read(doc, "region");
  GameSetting::Develop = number("developType");
  GameSetting::payOpenUrl = number("payOpenUrl") == 1;
  GameSetting::showUserCenter = Read(doc, "showUserCenter") == "1";
  GameSetting::isUseAPM = Read(doc, "useAPM") == "1";
  if (doc.contains("otherClientChannel")) GameSetting::otherChannel = Read(doc, "otherClientChannel");
  GameSetting::isMicroend = Read(doc, "isMicroend") == "1";
  GameURL::getURL = Read(doc, "init");
  GameURL::getINITIP = Read(doc, "initIP");
  GameURL::gameId = Read(doc, "gameId");
  if (afterGameId) afterGameId();
  DeriveDevelopEnv();
  GameSetting::isUpdate = number("isUpdate") != 0;
  GameSetting::showLog = number("showLog") != 0;
  GameSetting::showFPS = number("showFPS") != 0;
  GameSetting::showReporter = number("showReporter") != 0;
  return std::nullopt;
}
