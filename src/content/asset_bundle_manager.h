// The static face of the asset-bundle manager that Lua and the Lua host call: bundle paths, loads
// with dependencies and reference counts, releases, the never-unload list, the Lua bundle, the
// sprite-atlas relay between the engine and Lua, and the render resources Lua loads once for the
// effect, shadow and text components. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/asset_bundle_manager_impl.h"

namespace VOVudu::Manager {

class AssetBundleManager {
 public:
  using SpriteAtlasRef = std::shared_ptr<engine::Object>;
  using AtlasCallback = std::function<void(const SpriteAtlasRef&)>;

  // The Lua binding layer's log line (the engine log until the binding layer takes it over).
  static void BindingLog(const std::string& line);

  static inline bool UnitTestInEditor = false;
  static inline bool UseNewAssetBundleManager = false;
  // Subtracted from every byte by DescyptLuaBytes; shared with the tool that shifted the data.
  static inline uint8_t LuaBytesOffset = 0x17;

  // Render resources Lua assigns after loading them; effect, shadow and text components read them.
  static inline std::shared_ptr<engine::Asset> BlurCenterShader;
  static inline std::shared_ptr<engine::Asset> ColorAdjustEffectShader;
  static inline std::shared_ptr<engine::Asset> WaterWaveShader;
  static inline std::shared_ptr<engine::Asset> HeightFogPresetShader;
  static inline std::shared_ptr<engine::Asset> HeightFogGlobalShader;
  static inline std::shared_ptr<engine::Asset> ShadowProjectorMaterial;
  static inline std::shared_ptr<engine::Asset> Emoji;

  static void Initialize() { Initialize("AssetBundles", false); }
  static void Initialize(const std::string& manifestName, bool isUseManifestBundle);
  static void UnInitialize();
  static bool IsInited() { return m_IsInited; }
  static AssetBundleManagerImpl* Impl() { return m_ABManager.get(); }

  // The Lua bundle (not counted, not in the tables); null when it cannot be loaded.
  static std::shared_ptr<engine::AssetBundle> LoadLuaAssetBundle(const std::string& assetBundleName);
  // The bytes of a text asset of a bundle (the Lua host reads its files so); none when absent.
  static std::optional<std::string> LoadTextAsset(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& name);

  static void LoadAssetAsync(const std::string& assetBundleName, const std::string& assetName, engine::AssetType assetType,
                             AssetCallback programFunc, LuaAssetFunction luaFunc);
  static void LoadAllAssetAsync(const std::string& assetBundleName, const std::string& assetName, engine::AssetType assetType,
                                AllAssetCallback programFunc, LuaAssetFunction luaFunc);
  static std::shared_ptr<engine::Asset> LoadAsset(const std::string& assetBundleName, const std::string& assetName,
                                                  engine::AssetType assetType);
  static std::shared_ptr<engine::AssetBundle> GetAssetBundle(const std::string& assetBundleName);
  static void UnloadAssetBundle(const std::string& assetBundleName, bool isThorough);
  static void SetDontUnloadList(std::optional<std::vector<std::string>> unloadList);
  static std::optional<std::vector<std::string>> GetAllDependencies(const std::string& assetBundleName);

  static std::string GetAssetFullPath(const std::string& assetName, bool& isPersistent);
  static std::shared_ptr<engine::AssetBundle> LoadFileInternal(const std::string& assetBundleName, const std::string& assetPath,
                                                               bool isPersistent);
  static std::shared_ptr<engine::AssetBundleCreateRequest> LoadFileAsyncInternal(const std::string& assetBundleName,
                                                                                 const std::string& assetPath, bool isPersistent);
  // Packaged bytes through the file plugin, unscrambled, with the plain copy where it applies.
  static std::optional<std::vector<uint8_t>> LoadDatasFromFile(const std::string& assetPath, const std::string& assetBundleName);
  static std::vector<uint8_t>& DescyptLuaBytes(std::vector<uint8_t>& data);

  // The engine asks for an atlas by tag: the event bus announces EventName::SpriteAtlasCallback with
  // the tag, and Lua answers with SpriteAtlasCallback.
  static void RequestAtlas(const std::string& tag, AtlasCallback callback);
  // Throws std::invalid_argument for a tag nobody waits for.
  static void SpriteAtlasCallback(const std::string& tag, const SpriteAtlasRef& atlas);

  static std::shared_ptr<engine::Object> LoadRawAsset(const std::string&, engine::AssetType) { return nullptr; }
  // The editor's simulation entry: the device build answers at once with nothing.
  static void LoadRawAssetAsync(const std::string& assetBundleName, engine::AssetType assetType, LuaAssetFunction luaFunc);
  static bool SimulateAssetBundleInEditor() { return false; }

  // Forgets the manager and its tables (tests start from a clean manager).
  static void Reset();

 private:
  static inline std::unique_ptr<AssetBundleManagerImpl> m_ABManager;
  static inline std::map<std::string, std::vector<AtlasCallback>> m_SpriteAtlasCallbacks;
  static inline bool m_IsInited = false;
  static inline bool m_AtlasHooked = false;
};

}  // namespace VOVudu::Manager
