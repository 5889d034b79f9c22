// Writes asset bundles (qrva-pack, tests, benchmarks). Assets are stored sorted by name and the
// compressors run single-threaded with fixed settings, so the same input always gives the same
// bytes and the file's MD5 stays stable from build to build. Any thread.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset_bundle.h"

namespace engine {

class AssetBundleWriter {
 public:
  explicit AssetBundleWriter(std::string bundleName) : name_(std::move(bundleName)) {}

  // Throws std::invalid_argument for an empty name or one already added (names compare
  // case-insensitively, as lookups do).
  void Add(std::string assetName, AssetType type, std::string bytes);
  void AddText(std::string assetName, std::string bytes) { Add(std::move(assetName), AssetType::TextAsset, std::move(bytes)); }
  void AddTemplate(std::string assetName, const nlohmann::json& description);
  // The manifest asset "AssetBundleManifest" (for the bundle "AssetBundles").
  void AddManifest(const AssetBundleManifest::Dependencies& deps);

  const std::string& name() const { return name_; }
  size_t size() const { return assets_.size(); }

  // The whole bundle file.
  std::string Build(const BuildCompression& compression) const;
  // Writes the file through a temporary file and a rename; false and a reason on failure.
  bool WriteFile(const std::string& path, const BuildCompression& compression, std::string* error = nullptr) const;

 private:
  std::string name_;
  std::vector<bundle_format::Asset> assets_;
};

// Writes bytes to a file through a temporary file beside it, flushed, then renamed over it.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace engine
