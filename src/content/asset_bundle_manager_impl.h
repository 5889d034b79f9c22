// The one state behind AssetBundleManager: loaded and loading bundles with their reference counts,
// the dependency lists recorded at load, asset requests waiting for their bundle, deferred
// unloads, and the frame component whose routines run the asynchronous loads. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/frame_hooks.h"
#include "engine/asset_bundle.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace VOVudu::Manager {

struct AssetBundleInfo {
  std::shared_ptr<engine::AssetBundle> m_AssetBundle;  // null while loading and after a failed load
  int32_t m_ReferencedCount = 0;
  bool dontUnload = false;
  std::shared_ptr<engine::AssetBundleCreateRequest> request;  // while the load is in flight
};

// What an asset request is answered with: one asset, or the array of a load-all request.
struct LoadedAssets {
  bool isArray = false;
  std::shared_ptr<engine::Asset> asset;
  std::vector<std::shared_ptr<engine::Asset>> assets;
};

using AssetCallback = std::function<void(const std::shared_ptr<engine::Asset>&)>;
using AllAssetCallback = std::function<void(const std::vector<std::shared_ptr<engine::Asset>>&)>;
// The script function of a request; the Lua face wraps a Lua function in one (a protected call
// whose error comes back as an exception).
using LuaAssetFunction = std::function<void(const LoadedAssets&)>;

struct LoadAssetRequest {
  engine::AssetType assetType = engine::AssetType::Object;
  std::string assetName;
  LuaAssetFunction luaFunc;
  AssetCallback programFunc;
  AllAssetCallback allAssetProgramFunc;
  bool isLoadAllAsset = false;
};

struct UnloadAssetBundleRequest {
  std::string assetBundleName;
  bool unloadNow = false;
  std::shared_ptr<AssetBundleInfo> assetBundleInfo;
};

class AssetBundleManagerImpl {
 public:
  AssetBundleManagerImpl();
  ~AssetBundleManagerImpl();

  // Makes the scene object "AssetBundleManager" with its FrameHooks when there is none (again after
  // the object was destroyed).
  void RegisterFrameHooks();
  // Loads the manifest from bundle manifestName and unloads that bundle again.
  void Initialize(const std::string& manifestName);

  std::string GetAssetFullPath(const std::string& assetName, bool& isPersistent);
  std::shared_ptr<engine::AssetBundle> LoadFileInternal(const std::string& assetBundleName, const std::string& assetPath,
                                                        bool isPersistent);
  std::shared_ptr<engine::AssetBundleCreateRequest> LoadFileAsyncInternal(const std::string& assetBundleName,
                                                                          const std::string& assetPath, bool isPersistent);
  std::shared_ptr<engine::AssetBundle> LoadLuaAssetBundle(const std::string& assetBundleName);

  std::shared_ptr<AssetBundleInfo> LoadAssetBundle(const std::string& assetBundleName, bool isDependencie);
  std::shared_ptr<engine::Asset> LoadAsset(const std::string& assetBundleName, const std::string& assetName,
                                           engine::AssetType assetType);
  std::shared_ptr<engine::AssetBundle> GetAssetBundle(const std::string& assetBundleName);
  void LoadAssetAsync(LoadAssetRequest request, const std::string& assetBundleName);

  std::shared_ptr<AssetBundleInfo> GetLoadedAssetBundle(const std::string& name) const;
  void UnloadAssetBundle(const std::string& assetBundleName, bool isThorough);
  void SetDontUnloadList(std::optional<std::vector<std::string>> unloadList) { m_dontUnloadList = std::move(unloadList); }
  bool IsDontUnload(std::string_view name) const;
  std::optional<std::vector<std::string>> GetAllDependencies(const std::string& assetBundleName) const;

  // The per-frame step: deferred unloads whose bundle has left the loading table.
  void TryUnloadAssetBundle(float unscaledDeltaTime);

  const std::unordered_map<std::string, std::shared_ptr<AssetBundleInfo>>& LoadedAssetBundles() const {
    return m_LoadedAssetBundles;
  }
  const std::shared_ptr<engine::AssetBundleManifest>& Manifest() const { return m_AssetBundleManifest; }
  bool IsLoading(const std::string& name) const { return m_LoadingAssetBundles.count(name) != 0; }
  FrameHooks* frameHooks() const { return m_FrameHooks.get(); }

 private:
  engine::Routine ServeRequests(std::string assetBundleName);
  engine::Routine LoadAssetBundleAsync(std::string assetBundleName, bool isDependencie);
  void EndFileLoad(const std::string& name, const std::shared_ptr<AssetBundleInfo>& record,
                   const std::shared_ptr<engine::AssetBundleCreateRequest>& op);
  // Logs a dependency cycle through name and dep, once per pair.
  void NoteCycle(const std::string& name, const std::string& dep);
  void UnloadAssetBundleInternal(const std::string& name, bool unloadNow);
  void UnloadDependencies(const std::string& name, bool isThorough);
  void FillPaths();

  engine::Handle<FrameHooks> m_FrameHooks;
  std::shared_ptr<engine::AssetBundleManifest> m_AssetBundleManifest;
  std::unordered_map<std::string, std::vector<std::string>> m_Dependencies;
  std::unordered_map<std::string, std::vector<LoadAssetRequest>> m_LoadingRequests;
  std::unordered_map<std::string, std::shared_ptr<AssetBundleInfo>> m_LoadedAssetBundles;
  std::unordered_map<std::string, std::shared_ptr<AssetBundleInfo>> m_LoadingAssetBundles;
  std::map<std::string, UnloadAssetBundleRequest> m_UnloadingAssetBundles;
  std::optional<std::vector<std::string>> m_dontUnloadList;
  std::string m_DownloadAssetPath;
  std::string m_StreamingAssetPath;
  std::set<std::string> m_LoggedCycles;
};

}  // namespace VOVudu::Manager
