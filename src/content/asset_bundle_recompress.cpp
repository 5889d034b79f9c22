#include "content/asset_bundle_recompress.h"

#include <string>

namespace VOVudu::Update {

bool AssetBundleRecompress::IsUnRecompressFile(std::string_view assetPath) {
  std::string lower(assetPath);
  for (auto& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower.find("version/") != std::string::npos || lower.find(LuaABName) != std::string::npos) return true;
  return !lower.ends_with(".ab");
}

}  // namespace VOVudu::Update
