/*
 * Collects named assets in memory and turns them into one bundle file. The other add functions
 * build their bytes and pass through Add, which checks name and type. Build encodes the collected
 * assets, and WriteFile puts that result on disk, turning exceptions from building into a false
 * result with a reason.
 */
#include "engine/asset_bundle_writer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/text.h"

namespace engine {

void AssetBundleWriter::Add(std::string assetName, AssetType type, std::string bytes) {
  if (assetName.empty()) throw std::invalid_argument("asset without a name");
  if (type == AssetType::Object) throw std::invalid_argument("asset '" + assetName + "' without a kind");
  auto lower = text::LowerAscii(assetName);
  // Each name is lowered again for each new asset, so the cost grows with the square of the count.
  // "Icon" followed by "icon" is refused.
  for (auto& a : assets_)
    if (text::LowerAscii(a.name) == lower) throw std::invalid_argument("asset '" + assetName + "' added twice");
  assets_.push_back({std::move(assetName), static_cast<uint32_t>(type), std::move(bytes)});
}

void AssetBundleWriter::AddTemplate(std::string assetName, const nlohmann::json& description) {
  if (!description.is_object()) throw std::invalid_argument("template '" + assetName + "' is not a JSON object");
  Add(std::move(assetName), AssetType::Template, description.dump());
}

void AssetBundleWriter::AddManifest(const AssetBundleManifest::Dependencies& deps) {
  Add("AssetBundleManifest", AssetType::Manifest, AssetBundleManifest::Serialize(deps));
}

std::string AssetBundleWriter::Build(const BuildCompression& compression) const {
  // Sorting a copy leaves assets_ in the order of adding. The comparison is by bytes, so "B" comes
  // before "a".
  auto sorted = assets_;
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return bundle_format::EncodeFile(bundle_format::EncodeBody(name_, sorted), compression);
}

bool AssetBundleWriter::WriteFile(const std::string& path, const BuildCompression& compression, std::string* error) const {
  std::string why;
  std::string bytes;
  try {
    bytes = Build(compression);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  if (!WriteFileAtomically(path, bytes, why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace engine
