// Asset bundles: files of named assets (the format is in asset_bundle_format.h), loaded from a
// file, a package address or memory, synchronously or as operations that complete on the main
// thread at a frame boundary. A bundle stays loaded until Unload; a second bundle of the same
// name cannot be loaded meanwhile. Assets are loaded by name and type, once, and belong to their
// bundle: Unload(true) destroys them. Main thread, except where a function says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset_bundle_format.h"
#include "engine/async_operation.h"
#include "engine/object.h"

namespace engine {

// Kinds of asset. `Object` in a query means any kind. New kinds take the next numbers and
// register a reader with AssetBundle::RegisterAssetType.
enum class AssetType : uint32_t {
  Object = 0,
  TextAsset = 1,
  Template = 2,
  Manifest = 3,
  EmojiData = 4,  // the emoji index (its reader is registered by the UI layer)
};

const char* AssetTypeName(AssetType type);

// The base of everything loaded from a bundle.
class Asset : public Object {
 public:
  Asset(std::string name, AssetType type) : Object(std::move(name)), type_(type) {}
  AssetType assetType() const { return type_; }

 private:
  friend class AssetBundle;
  void MarkUnloaded() { MarkDestroyed(); }
  AssetType type_;
};

// Bytes as stored (the Lua files, lists, settings).
class TextAsset : public Asset {
 public:
  TextAsset(std::string name, std::string bytes) : Asset(std::move(name), AssetType::TextAsset), bytes_(std::move(bytes)) {}
  const std::string& bytes() const { return bytes_; }
  const std::string& text() const { return bytes_; }

 private:
  std::string bytes_;
};

// A template (prefab): the JSON object tree that Instantiate builds scene objects from.
class TemplateAsset : public Asset {
 public:
  TemplateAsset(std::string name, nlohmann::json description)
      : Asset(std::move(name), AssetType::Template), description_(std::move(description)) {}
  const nlohmann::json& description() const { return description_; }

 private:
  nlohmann::json description_;
};

// The build's bundle list with each bundle's direct dependencies, as stored in the asset
// "AssetBundleManifest" of the bundle "AssetBundles".
class AssetBundleManifest : public Asset {
 public:
  using Dependencies = std::map<std::string, std::vector<std::string>>;
  AssetBundleManifest(std::string name, Dependencies deps) : Asset(std::move(name), AssetType::Manifest), deps_(std::move(deps)) {}

  // Every bundle of the build, sorted by name.
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
  // Direct and indirect dependencies: each direct one in listed order followed by its own, each
  // name once, never the bundle itself. Empty for an unknown bundle.
  std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

  // The stored form; Parse refuses anything else with a reason.
  static std::string Serialize(const Dependencies& deps);
  static bool Parse(const std::string& text, Dependencies& out, std::string& error);

 private:
  Dependencies deps_;
};

class AssetBundle;

// What LoadFromFileAsync and LoadFromMemoryAsync return.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  ~AssetBundleCreateRequest() override;
  // The bundle once done; null when the load failed.
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

 private:
  friend class AssetBundle;
  struct Work;
  void FinishOnMain();
  std::shared_ptr<Work> work_;
  std::thread worker_;
  std::shared_ptr<AssetBundle> bundle_;
};

// What LoadAssetAsync and LoadAllAssetsAsync return.
class AssetBundleRequest : public AsyncOperation {
 public:
  const std::shared_ptr<Asset>& asset() const { return asset_; }
  const std::vector<std::shared_ptr<Asset>>& allAssets() const { return all_; }

 private:
  friend class AssetBundle;
  void Finish() { Complete(); }
  std::shared_ptr<Asset> asset_;
  std::vector<std::shared_ptr<Asset>> all_;
};

// Outcome codes of loads and recompressions; their names appear in error texts.
enum class AssetBundleLoadResult {
  Success,
  Cancelled,
  NotValidAssetBundle,
  FailedRead,
  FailedDecompression,
  FailedWrite,
  FailedDeleteRecompressionTarget,
};

const char* AssetBundleLoadResultName(AssetBundleLoadResult r);

// What RecompressAssetBundleAsync returns.
class AssetBundleRecompressOperation : public AsyncOperation {
 public:
  ~AssetBundleRecompressOperation() override;
  AssetBundleLoadResult result() const { return result_; }
  bool success() const { return isDone() && result_ == AssetBundleLoadResult::Success; }
  // The result's name and, on failure, the reason.
  const std::string& humanReadableResult() const { return message_; }
  const std::string& inputPath() const { return input_; }
  const std::string& outputPath() const { return output_; }

 private:
  friend class AssetBundle;
  struct Work;
  void FinishOnMain();
  std::shared_ptr<Work> work_;
  std::thread worker_;
  std::string input_, output_;
  AssetBundleLoadResult result_ = AssetBundleLoadResult::Success;
  std::string message_;
};

class AssetBundle : public Object {
 public:
  // A reader for an asset kind: bytes to asset, or null with a reason.
  using AssetReader = std::function<std::shared_ptr<Asset>(const std::string& name, std::string bytes, std::string& error)>;

  // Loads a bundle file (a path, or a package address "pkg!assets/..."); null and an error
  // line when it cannot be read, is not a sound bundle, or a bundle of its name is loaded.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes);
  // The same, read and decompressed on a worker thread, completed at a frame boundary.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::string bytes);

  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  // Rewrites a bundle file in another compression, through a temporary file beside the output
  // and a rename, so the output is either whole or absent. Safe on any thread.
  static AssetBundleLoadResult Recompress(const std::string& input, const std::string& output,
                                          const BuildCompression& compression, std::string* error = nullptr);
  static std::shared_ptr<AssetBundleRecompressOperation> RecompressAssetBundleAsync(
      const std::string& input, const std::string& output, const BuildCompression& compression, int priority = 0);

  static void RegisterAssetType(AssetType type, AssetReader reader);

  ~AssetBundle() override;

  AssetBundleCompression compression() const { return compression_; }
  bool Contains(const std::string& assetName) const;
  // In stored order (sorted by name by the writer).
  std::vector<std::string> GetAllAssetNames() const;

  // The asset of that name (case-insensitive) and kind (`Object`: any kind); null when there is
  // none, its kind differs, its data cannot be read (an error line), or the bundle is unloaded.
  // Loading an asset twice gives the same object.
  std::shared_ptr<Asset> LoadAsset(const std::string& name, AssetType type = AssetType::Object);
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& name) {
    return std::dynamic_pointer_cast<T>(LoadAsset(name, AssetType::Object));
  }
  std::vector<std::shared_ptr<Asset>> LoadAllAssets(AssetType type = AssetType::Object);
  // Completed at the next frame boundary.
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name, AssetType type = AssetType::Object);
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(AssetType type = AssetType::Object);

  // Frees the bundle (its name can be loaded again); with true, every asset loaded from it is
  // destroyed too, otherwise those assets live on for whoever holds them.
  void Unload(bool unloadAllLoadedObjects);
  bool isUnloaded() const { return unloaded_; }

 private:
  friend class AssetBundleCreateRequest;
  AssetBundle(std::string name, std::string source, bundle_format::Decoded decoded);
  static std::shared_ptr<AssetBundle> Install(const std::string& source, bundle_format::Decoded decoded);
  std::shared_ptr<Asset> LoadIndex(size_t index);

  std::string source_;
  AssetBundleCompression compression_;
  bundle_format::Decoded data_;
  std::map<std::string, size_t> index_;  // lower-case name to entry
  std::vector<std::shared_ptr<Asset>> loaded_;
  bool unloaded_ = false;
};

// Reads a whole file or package address into memory; false with a reason. Safe on any thread.
bool ReadBundleSource(const std::string& path, std::string& out, std::string& error);

}  // namespace engine
