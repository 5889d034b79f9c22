/*
 * Reads and writes the emoji index as JSON and plugs the reader into the bundle loader. Parse
 * checks the shape and throws at the first wrong entry; the function registered for the asset kind
 * turns that exception into an error text and a null asset. A static initialiser does the
 * registration, so no caller has to.
 */
#include "ui/emoji_data.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace UI {

std::shared_ptr<EmojiDataAsset> EmojiDataAsset::Parse(const std::string& name, const std::string& json) {
  auto tree = nlohmann::json::parse(json, nullptr, false);
  if (tree.is_discarded() || !tree.is_object()) throw std::invalid_argument("emoji index is not a JSON object");
  auto infos = tree.find("infos");
  if (infos == tree.end() || !infos->is_array()) throw std::invalid_argument("emoji index has no \"infos\" array");
  auto asset = std::make_shared<EmojiDataAsset>(name);
  for (auto& e : *infos) {
    if (!e.is_object()) throw std::invalid_argument("emoji index entry is not an object");
    // An absent field is accepted and reads as an empty string, or as 0 for numbers; a field of
    // the wrong type fails the whole asset.
    auto str = [&](const char* k) {
      auto it = e.find(k);
      if (it == e.end()) return std::string();
      if (!it->is_string()) throw std::invalid_argument(std::string("emoji entry field ") + k + " is not a string");
      return it->get<std::string>();
    };
    auto num = [&](const char* k) {
      auto it = e.find(k);
      if (it == e.end()) return 0.0;
      if (!it->is_number()) throw std::invalid_argument(std::string("emoji entry field ") + k + " is not a number");
      return it->get<double>();
    };
    // The last three arguments are all floats, so swapping two of them would still compile.
    asset->infos.emplace_back(str("name"), str("key"), static_cast<int>(num("frames")), static_cast<float>(num("x")),
                              static_cast<float>(num("y")), static_cast<float>(num("size")));
  }
  return asset;
}

std::string EmojiDataAsset::ToJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (auto& e : infos)
    list.push_back({{"name", e.name}, {"key", e.key}, {"frames", e.frames}, {"x", e.x}, {"y", e.y}, {"size", e.size}});
  return nlohmann::json{{"infos", list}}.dump();
}

void RegisterEmojiAssetType() {
  engine::AssetBundle::RegisterAssetType(
      engine::AssetType::EmojiData,
      [](const std::string& name, std::string bytes, std::string& error) -> std::shared_ptr<engine::Asset> {
        try {
          return EmojiDataAsset::Parse(name, bytes);
        } catch (const std::invalid_argument& e) {
          error = e.what();
          return nullptr;
        }
      });
}

namespace {
// The comma expression calls the registration while this constant is initialised.
const bool kRegistered = (RegisterEmojiAssetType(), true);
}  // namespace

}  // namespace UI
