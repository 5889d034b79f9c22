#include "core/launch_config.h"

#include <nlohmann/json.hpp>

#include "core/bounded_json.h"
#include "core/game_setting.h"

namespace {

// An absent key reads as empty text; a value that is not a string reads as its JSON text (1 -> "1").
std::string Read(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

void LaunchConfig::ApplyFlag(const std::string& value, bool& flag) {
  if (!value.empty()) flag = value == "1";
}

bool LaunchConfig::Apply(std::string_view text, const Targets& t) {
  // Too deep a file is unreadable: reading a flag may write its value back as text.
  auto doc = BoundedJson::Parse<nlohmann::json>(text);
  if (doc.is_discarded() || !doc.is_object()) return false;

  auto apply = [&](const char* key, bool* target) {
    if (target) ApplyFlag(Read(doc, key), *target);
  };
  apply("LoadByResource", t.LoadByResource);
  apply("UseSdk", t.UseSdk);
  apply("IsLoadDll", t.IsLoadDll);
  apply("isFullPacketAsset", t.isFullPacketAsset);
  apply("isMonoBuild", t.IsMonoBuild);
  {
    std::string v = Read(doc, "isNewGVoice");
    if (t.isNewGVoice) ApplyFlag(v, *t.isNewGVoice);
    ApplyFlag(v, GameSetting::isNewGVoice);
  }
  ApplyFlag(Read(doc, "isUseRopeGame"), GameSetting::isUseRopeGame);
  ApplyFlag(Read(doc, "isSmallPackage"), GameSetting::isSmallPackage);
  ApplyFlag(Read(doc, "isNormalSmallPackage"), GameSetting::isNormalSmallPackage);
  ApplyFlag(Read(doc, "isH5SmallPackage"), GameSetting::isH5SmallPackage);
  ApplyFlag(Read(doc, "isUseLoadingMatch"), GameSetting::isUseLoadingMatch);
  ApplyFlag(Read(doc, "isCombineClient"), GameSetting::isCombineClient);
  std::string type = Read(doc, "combineClientDefaultType");
  if (!type.empty()) GameSetting::combineClientDefaultType = type;
  return true;
}
