/*
 * Loads bundles from the download folder or the package, keeps them in a table with reference
 * counts, and unloads them when their count runs out. Synchronous loads finish within the call;
 * asynchronous requests queue per bundle name and are served by a coroutine on the frame-hook
 * object. Both ways share the loaded table and the dependency lists, and a separate table holds
 * loads in flight. A release that meets a load in flight is parked, and the per-frame listener
 * completes it later. Dependencies are known once Initialize has fetched the manifest; until then
 * bundles load without them.
 */
#include "content/asset_bundle_manager_impl.h"

#include <algorithm>
#include <filesystem>

#include "content/asset_bundle_manager.h"
#include "content/content_settings.h"
#include "content/load_file_android_java_bridge.h"
#include "content/string_encrypt.h"
#include "content/update_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"

using VOVudu::Update::ContentSettings;

namespace VOVudu::Manager {

AssetBundleManagerImpl::AssetBundleManagerImpl() = default;

AssetBundleManagerImpl::~AssetBundleManagerImpl() {
  // The frame listener captures this, so its object is destroyed along with the manager. The
  // handle may already be null if the engine removed the object first.
  if (auto* hooks = m_FrameHooks.get()) engine::GameObject::Destroy(hooks->gameObject());
}

void AssetBundleManagerImpl::RegisterFrameHooks() {
  // Does nothing while the object lives; if the engine has destroyed it, the handle is null and a
  // new one is made.
  if (m_FrameHooks) return;
  auto object = engine::GameObject::Create("AssetBundleManager");
  auto* hooks = object->AddComponent<FrameHooks>();
  hooks->AddFrameListener([this](float dt) { TryUnloadAssetBundle(dt); });
  m_FrameHooks = engine::HandleOf(hooks);
}

void AssetBundleManagerImpl::Initialize(const std::string& manifestName) {
  // This load takes one reference and the unload at the end gives it back. If the bundle or the
  // manifest object is missing, an earlier manifest stays in use.
  auto info = LoadAssetBundle(manifestName, false);
  if (info && info->m_AssetBundle) {
    auto asset = info->m_AssetBundle->LoadAsset("AssetBundleManifest", engine::AssetType::Manifest);
    if (auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(asset)) {
      m_AssetBundleManifest = std::move(manifest);
      AssetBundleManager::BindingLog("Initialize successfully!");
    }
  }
  // The manifest object outlives its bundle: unloading without destroying keeps it usable.
  UnloadAssetBundle(manifestName, false);
}

void AssetBundleManagerImpl::FillPaths() {
  // Each root is read from the settings while still empty and then kept. File names are appended
  // directly, so a root has to end with its separator.
  if (m_DownloadAssetPath.empty()) m_DownloadAssetPath = ContentSettings::PersistentRoot();
  if (m_StreamingAssetPath.empty()) m_StreamingAssetPath = ContentSettings::PackageBundleRoot();
}

std::string AssetBundleManagerImpl::GetAssetFullPath(const std::string& assetName, bool& isPersistent) {
  FillPaths();
  std::error_code ec;
  std::string downloaded = m_DownloadAssetPath + assetName;
  // A downloaded file wins over the packaged one. The error_code overload does not throw: a path
  // that cannot be examined counts as not downloaded.
  if (std::filesystem::is_regular_file(downloaded, ec)) {
    isPersistent = true;
    return downloaded;
  }
  isPersistent = false;
  // In this mode there is no packaged location to build, so the bare name goes back with
  // isPersistent false.
  if (!ContentSettings::isDefaultCombineClientType) return assetName;
  std::string name = assetName;
  if (!ContentSettings::assetNameKey.empty()) {
    // The packaged file is named by the scramble of its packaged MD5.
    auto md5 = VOVudu::Update::UpdateManager::PackagedAssetMd5(assetName);
    auto scrambled = Assets::Plugins::Scripts::StringEncrypt::Encrypt(md5.value_or(""), ContentSettings::assetNameKey);
    // If the scramble yields nothing, the plain name stays.
    if (scrambled) name = *scrambled;
  }
  // With an offset set, the path is relative, for the file plugin that LoadFileInternal then reads
  // through; otherwise it is a full path the engine can open. For "ui/a" without a name key the
  // results are "AssetBundles/Android/ui/a" and the package root followed by "ui/a".
  if (ContentSettings::EncryptOffset != 0) return "AssetBundles/Android/" + name;
  return m_StreamingAssetPath + name;
}

namespace {
std::string ToString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
}  // namespace

std::shared_ptr<engine::AssetBundle> AssetBundleManagerImpl::LoadFileInternal(const std::string& assetBundleName,
                                                                              const std::string& assetPath, bool isPersistent) {
  // Downloaded files, and packaged ones when no offset is set, can be opened by the engine
  // directly.
  if (isPersistent || ContentSettings::EncryptOffset == 0) return engine::AssetBundle::LoadFromFile(assetPath);
  auto bytes = AssetBundleManager::LoadDatasFromFile(assetPath, assetBundleName);
  if (bytes && ContentSettings::isVerify) return engine::AssetBundle::LoadFromMemory(ToString(*bytes));
  // Needed because this method can be called without GetAssetFullPath having run. The file is then
  // looked for in the download folder under its plain bundle name, not under assetPath.
  FillPaths();
  return engine::AssetBundle::LoadFromFile(m_DownloadAssetPath + assetBundleName);
}

std::shared_ptr<engine::AssetBundleCreateRequest> AssetBundleManagerImpl::LoadFileAsyncInternal(
    const std::string& assetBundleName, const std::string& assetPath, bool isPersistent) {
  // Takes the same decisions as LoadFileInternal, so a change to one belongs in the other. The
  // packaged bytes are still read synchronously; what is asynchronous is the engine's load.
  if (isPersistent || ContentSettings::EncryptOffset == 0) return engine::AssetBundle::LoadFromFileAsync(assetPath);
  auto bytes = AssetBundleManager::LoadDatasFromFile(assetPath, assetBundleName);
  if (bytes && ContentSettings::isVerify) return engine::AssetBundle::LoadFromMemoryAsync(ToString(*bytes));
  FillPaths();
  return engine::AssetBundle::LoadFromFileAsync(m_DownloadAssetPath + assetBundleName);
}

std::shared_ptr<engine::AssetBundle> AssetBundleManagerImpl::LoadLuaAssetBundle(const std::string& assetBundleName) {
  bool isPersistent = false;
  std::string path = GetAssetFullPath(assetBundleName, isPersistent);
  if (!isPersistent) {
    if (!ContentSettings::isDefaultCombineClientType) return nullptr;
    if (ContentSettings::EncryptOffset != 0) {
      auto bytes = AssetBundleManager::LoadDatasFromFile(path, assetBundleName);
      if (bytes && ContentSettings::isVerify) return engine::AssetBundle::LoadFromMemory(ToString(*bytes));
      // GetAssetFullPath above has already filled this root.
      path = m_DownloadAssetPath + assetBundleName;
    }
  }
  return engine::AssetBundle::LoadFromFile(path);
}

std::shared_ptr<AssetBundleInfo> AssetBundleManagerImpl::LoadAssetBundle(const std::string& assetBundleName, bool isDependencie) {
  if (!m_LoadedAssetBundles.count(assetBundleName)) {
    // Dependencies are loaded with isDependencie true and do not ask the manifest again. That ends
    // the recursion after one level, even for cycles, and requires the manifest's list to name
    // indirect dependencies too.
    if (m_AssetBundleManifest && !isDependencie) {
      auto deps = m_AssetBundleManifest->GetAllDependencies(assetBundleName);
      if (!deps.empty()) {
        m_Dependencies[assetBundleName] = deps;
        for (const auto& dep : deps) LoadAssetBundle(dep, true);
      }
    }
    bool isPersistent = false;
    std::string path = GetAssetFullPath(assetBundleName, isPersistent);
    if (auto bundle = LoadFileInternal(assetBundleName, path, isPersistent)) {
      auto info = std::make_shared<AssetBundleInfo>();
      info->m_AssetBundle = std::move(bundle);
      // The flag is taken from the list as it stands when the bundle loads.
      info->dontUnload = IsDontUnload(assetBundleName);
      m_LoadedAssetBundles[assetBundleName] = info;
    }
  }
  auto it = m_LoadedAssetBundles.find(assetBundleName);
  if (it == m_LoadedAssetBundles.end()) return nullptr;
  // Every successful call adds a reference, also when the bundle was loaded before, whereas
  // dependencies are counted when the bundle itself is first loaded. With A needing B, two loads
  // of A add two to A and one to B. A failed load leaves no entry, so the next call tries the file
  // again.
  if (it->second->m_AssetBundle) ++it->second->m_ReferencedCount;
  return it->second;
}

std::shared_ptr<engine::Asset> AssetBundleManagerImpl::LoadAsset(const std::string& assetBundleName, const std::string& assetName,
                                                                 engine::AssetType assetType) {
  // The reference is taken before the asset is looked up, so a call that finds the bundle but not
  // the asset still needs its release.
  auto info = LoadAssetBundle(assetBundleName, false);
  if (!info || !info->m_AssetBundle) return nullptr;
  return info->m_AssetBundle->LoadAsset(assetName, assetType);
}

std::shared_ptr<engine::AssetBundle> AssetBundleManagerImpl::GetAssetBundle(const std::string& assetBundleName) {
  // Passing true means a bundle not yet loaded comes in without its dependencies. The call still
  // adds a reference.
  auto info = LoadAssetBundle(assetBundleName, true);
  return info ? info->m_AssetBundle : nullptr;
}

void AssetBundleManagerImpl::LoadAssetAsync(LoadAssetRequest request, const std::string& assetBundleName) {
  auto it = m_LoadingRequests.find(assetBundleName);
  if (it != m_LoadingRequests.end()) {
    // The routine already running for this bundle serves it after the earlier ones.
    it->second.push_back(std::move(request));
    return;
  }
  // Queued before the routine starts, because ServeRequests fetches its work by bundle name and
  // ends if it finds none.
  m_LoadingRequests[assetBundleName].push_back(std::move(request));
  RegisterFrameHooks();
  m_FrameHooks->StartCoroutine(ServeRequests(assetBundleName));
}

// The name is taken by value so that the coroutine frame owns a copy; a reference could dangle
// once LoadAssetAsync has returned.
engine::Routine AssetBundleManagerImpl::ServeRequests(std::string assetBundleName) {
  auto info = GetLoadedAssetBundle(assetBundleName);
  if (!info) {
    co_await LoadAssetBundleAsync(assetBundleName, false);
    info = GetLoadedAssetBundle(assetBundleName);
  }
  // Still null here means that the bundle or one of its dependencies did not load. All requests
  // queued for it are dropped: their callbacks are not called and the log line is the sole sign.
  if (!info) {
    m_LoadingRequests.erase(assetBundleName);
    engine::Log::Error("LoadAssetBundle fail: " + assetBundleName);
    co_return;
  }
  auto it = m_LoadingRequests.find(assetBundleName);
  if (it == m_LoadingRequests.end()) co_return;
  // The queue is taken and its entry erased before serving. Requests arriving during the waits
  // below open a new queue with its own routine instead of growing the vector being walked.
  std::vector<LoadAssetRequest> requests = std::move(it->second);
  m_LoadingRequests.erase(it);
  for (auto& request : requests) {
    LoadedAssets loaded;
    loaded.isArray = request.isLoadAllAsset;
    if (request.isLoadAllAsset) {
      if (info->m_AssetBundle) {
        auto op = info->m_AssetBundle->LoadAllAssetsAsync(request.assetType);
        co_await op;
        loaded.assets = op->allAssets();
      }
    } else if (!request.assetName.empty() && info->m_AssetBundle) {
      auto op = info->m_AssetBundle->LoadAssetAsync(request.assetName, request.assetType);
      co_await op;
      loaded.asset = op->asset();
    }
    // Moving the callback out of the request releases whatever it captured right after the call,
    // not when the whole batch is done.
    if (auto fn = std::exchange(request.programFunc, nullptr)) fn(loaded.asset);
    if (auto fn = std::exchange(request.allAssetProgramFunc, nullptr)) fn(loaded.assets);
    if (auto fn = std::exchange(request.luaFunc, nullptr)) fn(loaded);
    // One reference per request, whether or not the asset was found, since LoadAssetBundleAsync
    // adds none for a bundle loaded in its own right. Three queued requests add three and need
    // three releases.
    ++info->m_ReferencedCount;
  }
}

engine::Routine AssetBundleManagerImpl::LoadAssetBundleAsync(std::string assetBundleName, bool isDependencie) {
  std::shared_ptr<AssetBundleInfo> found;
  if (auto loaded = m_LoadedAssetBundles.find(assetBundleName); loaded != m_LoadedAssetBundles.end()) {
    found = loaded->second;
  } else if (auto loading = m_LoadingAssetBundles.find(assetBundleName); loading != m_LoadingAssetBundles.end()) {
    found = loading->second;
    // Another routine loads it: wait for that load's file operation, not for the routine, which may
    // itself wait for this one when the manifest's dependencies form a cycle.
    if (auto op = found->request) {
      co_await op;
      EndFileLoad(assetBundleName, found, op);
    }
  }
  if (found) {
    // Counts on behalf of a parent bundle; for a direct load ServeRequests does the counting.
    if (isDependencie && found->m_AssetBundle) ++found->m_ReferencedCount;
    co_return;
  }

  bool isPersistent = false;
  std::string path = GetAssetFullPath(assetBundleName, isPersistent);
  // The file operation starts before the dependencies are awaited, so they load side by side. The
  // record is entered before the first co_await so that other routines find this load and do not
  // start a second one.
  auto op = LoadFileAsyncInternal(assetBundleName, path, isPersistent);
  auto record = std::make_shared<AssetBundleInfo>();
  record->request = op;
  m_LoadingAssetBundles[assetBundleName] = record;

  if (m_AssetBundleManifest && !isDependencie) {
    auto deps = m_AssetBundleManifest->GetAllDependencies(assetBundleName);
    if (!deps.empty()) {
      m_Dependencies[assetBundleName] = deps;
      // Walks the local copy: a release during one of the waits may erase the entry in
      // m_Dependencies.
      for (const auto& dep : deps) {
        NoteCycle(assetBundleName, dep);
        // Looked up afresh for each dependency, as the table can change during the waits. One
        // already loaded is counted here, any other inside the nested load, so none is counted
        // twice.
        auto loaded = m_LoadedAssetBundles.find(dep);
        if (loaded == m_LoadedAssetBundles.end()) {
          co_await LoadAssetBundleAsync(dep, true);
        } else if (loaded->second->m_AssetBundle) {
          ++loaded->second->m_ReferencedCount;
        }
      }
    }
  }

  if (op) co_await op;
  // Also called when no operation could be started, to take the record out of the loading table.
  EndFileLoad(assetBundleName, record, op);
  if (isDependencie && record->m_AssetBundle) ++record->m_ReferencedCount;
}

// The load and the loads waiting for its operation all come here once it is done; the first one
// stores the bundle, so the bundle counts as loaded whichever of them resumes first.
void AssetBundleManagerImpl::EndFileLoad(const std::string& name, const std::shared_ptr<AssetBundleInfo>& record,
                                         const std::shared_ptr<engine::AssetBundleCreateRequest>& op) {
  // The first caller finds its operation still in the record and clears it; a later one finds null
  // and stores nothing. With one load and one waiter, whichever resumes first stores the bundle.
  bool first = op && record->request == op;
  record->request = nullptr;
  if (first && op->assetBundle()) {
    record->m_AssetBundle = op->assetBundle();
    record->dontUnload = IsDontUnload(name);
    m_LoadedAssetBundles[name] = record;
  }
  // The comparison protects a newer load of the same name, whose record must stay in the table.
  if (auto loading = m_LoadingAssetBundles.find(name); loading != m_LoadingAssetBundles.end() && loading->second == record) {
    m_LoadingAssetBundles.erase(loading);
  }
}

void AssetBundleManagerImpl::NoteCycle(const std::string& name, const std::string& dep) {
  auto back = m_AssetBundleManifest->GetAllDependencies(dep);
  if (std::find(back.begin(), back.end(), name) == back.end()) return;
  // The two names are put in order, so a -> b and b -> a give the same key and the pair is logged
  // once.
  std::string key = std::min(name, dep) + "\n" + std::max(name, dep);
  if (m_LoggedCycles.insert(key).second)
    engine::Log::Warning("AssetBundle dependency cycle: " + name + " -> " + dep + " -> " + name);
}

std::shared_ptr<AssetBundleInfo> AssetBundleManagerImpl::GetLoadedAssetBundle(const std::string& name) const {
  auto it = m_LoadedAssetBundles.find(name);
  if (it == m_LoadedAssetBundles.end()) return nullptr;
  if (auto deps = m_Dependencies.find(name); deps != m_Dependencies.end()) {
    for (const auto& dep : deps->second) {
      // A bundle with a missing dependency is reported as not loaded, to requests as well as to
      // releases.
      if (!m_LoadedAssetBundles.count(dep)) return nullptr;
    }
  }
  return it->second;
}

void AssetBundleManagerImpl::UnloadAssetBundle(const std::string& assetBundleName, bool isThorough) {
  UnloadAssetBundleInternal(assetBundleName, isThorough);
  UnloadDependencies(assetBundleName, isThorough);
}

void AssetBundleManagerImpl::UnloadAssetBundleInternal(const std::string& name, bool unloadNow) {
  auto info = GetLoadedAssetBundle(name);
  // Bundles on the never-unload list return before the count is lowered.
  if (!info || info->dontUnload) return;
  if (--info->m_ReferencedCount > 0) return;
  // A load of the same name is still in flight, so the release waits for TryUnloadAssetBundle; the
  // bundle stays in the loaded table until then.
  if (m_LoadingAssetBundles.count(name)) {
    m_UnloadingAssetBundles[name] = UnloadAssetBundleRequest{name, unloadNow, info};
    return;
  }
  if (info->m_AssetBundle) info->m_AssetBundle->Unload(unloadNow);
  m_LoadedAssetBundles.erase(name);
  AssetBundleManager::BindingLog(name + " has been unloaded successfully");
}

void AssetBundleManagerImpl::UnloadDependencies(const std::string& name, bool isThorough) {
  auto it = m_Dependencies.find(name);
  if (it == m_Dependencies.end()) return;
  // Released once, by whichever release finds the list first, even when the bundle itself stays.
  std::vector<std::string> deps = std::move(it->second);
  m_Dependencies.erase(it);
  // Uses the internal release, which does not follow a dependency's own list, matching the single
  // level taken when loading.
  for (const auto& dep : deps) UnloadAssetBundleInternal(dep, isThorough);
}

void AssetBundleManagerImpl::TryUnloadAssetBundle(float) {
  if (m_UnloadingAssetBundles.empty()) return;
  for (auto it = m_UnloadingAssetBundles.begin(); it != m_UnloadingAssetBundles.end();) {
    // A copy, because the erase below destroys the key while the name is still needed.
    const std::string name = it->first;
    if (m_LoadingAssetBundles.count(name)) {
      ++it;
      continue;
    }
    // Must come before the erase: info refers into the map entry.
    if (auto& info = it->second.assetBundleInfo; info && info->m_AssetBundle) info->m_AssetBundle->Unload(it->second.unloadNow);
    it = m_UnloadingAssetBundles.erase(it);
    m_LoadedAssetBundles.erase(name);
    AssetBundleManager::BindingLog(name + " has been unloaded successfully");
  }
}

bool AssetBundleManagerImpl::IsDontUnload(std::string_view name) const {
  if (!m_dontUnloadList) return false;
  for (const auto& entry : *m_dontUnloadList) {
    // Matches anywhere in the name: the entry "common" keeps "ui/common_icons" loaded. An empty
    // entry would match every bundle.
    if (name.find(entry) != std::string_view::npos) return true;
  }
  return false;
}

std::optional<std::vector<std::string>> AssetBundleManagerImpl::GetAllDependencies(const std::string& assetBundleName) const {
  if (!m_AssetBundleManifest) return std::nullopt;
  auto deps = m_AssetBundleManifest->GetAllDependencies(assetBundleName);
  // No manifest and no dependencies look the same to the caller: both give nullopt.
  if (deps.empty()) return std::nullopt;
  return deps;
}

}  // namespace VOVudu::Manager
