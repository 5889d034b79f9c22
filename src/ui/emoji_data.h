// The emoji index asset: one entry per emoji of the atlas (its token as written, braces included,
// and its square cell in texture coordinates). Stored in bundles as a JSON object
// {"infos": [{"name", "key", "frames", "x", "y", "size"}, ...]}.
#pragma once

#include <string>
#include <vector>

#include "engine/asset_bundle.h"

namespace UI {

struct EmojiData {
  EmojiData() = default;
  EmojiData(std::string name, std::string key, int frames, float x, float y, float size)
      : name(std::move(name)), key(std::move(key)), frames(frames), x(x), y(y), size(size) {}
  std::string name;
  std::string key;
  int frames = 0;
  float x = 0;
  float y = 0;
  float size = 0;
};

class EmojiDataAsset : public engine::Asset {
 public:
  explicit EmojiDataAsset(std::string name = "EmojiDataAsset") : Asset(std::move(name), engine::AssetType::EmojiData) {}
  std::vector<EmojiData> infos;

  // The asset from its JSON form; throws std::invalid_argument naming what is wrong.
  static std::shared_ptr<EmojiDataAsset> Parse(const std::string& name, const std::string& json);
  std::string ToJson() const;
};

// Registers the bundle reader of the kind (done once when the UI layer is linked in).
void RegisterEmojiAssetType();

}  // namespace UI
