/*
 * Passes static calls on to one AssetBundleManagerImpl, created by the first call that needs it,
 * so callers may load without starting anything up. The forwards reach it through Manager(), which
 * runs Initialize beforehand. The atlas relay works apart from it: callbacks are kept per tag, the
 * event bus announces the tag, and the answer empties that tag's list. All state is static and has
 * no lock.
 */
#include "content/asset_bundle_manager.h"

#include <stdexcept>

#include "content/load_file_android_java_bridge.h"
#include "core/event_manager.h"
#include "core/event_name.h"
#include "engine/log.h"

namespace VOVudu::Manager {

void AssetBundleManager::BindingLog(const std::string& line) { engine::Log::Info(line); }

void AssetBundleManager::Initialize(const std::string& manifestName, bool isUseManifestBundle) {
  // A plain call does its work once. A call that asks for the manifest bundle passes this test
  // again and loads the manifest into the existing manager, so it may follow the implicit start
  // made by an earlier load.
  if (m_IsInited && !isUseManifestBundle) return;
  // The engine's atlas requests arrive through RequestAtlas from now on.
  m_AtlasHooked = true;
  engine::Log::Info("AssetBundleManager Initialize Use AssetBundle Mode.");
  // An existing manager is kept, and with it the loaded bundles and their reference counts.
  if (!m_ABManager) {
    m_ABManager = std::make_unique<AssetBundleManagerImpl>();
    m_ABManager->RegisterFrameHooks();
  }
  if (isUseManifestBundle) m_ABManager->Initialize(manifestName);
  m_IsInited = true;
}

// Lowers the atlas flag and nothing else: the manager, its bundles and m_IsInited stay as they
// are, so loads go on working.
void AssetBundleManager::UnInitialize() { m_AtlasHooked = false; }

std::shared_ptr<engine::AssetBundle> AssetBundleManager::LoadLuaAssetBundle(const std::string& assetBundleName) {
  Initialize();
  return m_ABManager->LoadLuaAssetBundle(assetBundleName);
}

std::optional<std::string> AssetBundleManager::LoadTextAsset(const std::shared_ptr<engine::AssetBundle>& bundle,
                                                             const std::string& name) {
  if (!bundle) return std::nullopt;
  // The cast gives null both for a missing asset and for one of another type, so either case ends
  // as nullopt.
  auto text = std::dynamic_pointer_cast<engine::TextAsset>(bundle->LoadAsset(name, engine::AssetType::TextAsset));
  if (!text) return std::nullopt;
  return text->bytes();
}

namespace {
// The dereference holds because m_IsInited is set after the manager exists and Reset clears both
// together; after a Reset the next call builds a new manager.
AssetBundleManagerImpl& Manager() {
  AssetBundleManager::Initialize();
  return *AssetBundleManager::Impl();
}
}  // namespace

void AssetBundleManager::LoadAssetAsync(const std::string& assetBundleName, const std::string& assetName,
                                        engine::AssetType assetType, AssetCallback programFunc, LuaAssetFunction luaFunc) {
  LoadAssetRequest request;
  request.assetType = assetType;
  request.assetName = assetName;
  // Either callback may be empty: the routine that serves the request tests each before calling
  // it.
  request.programFunc = std::move(programFunc);
  request.luaFunc = std::move(luaFunc);
  Manager().LoadAssetAsync(std::move(request), assetBundleName);
}

void AssetBundleManager::LoadAllAssetAsync(const std::string& assetBundleName, const std::string& assetName,
                                           engine::AssetType assetType, AllAssetCallback programFunc, LuaAssetFunction luaFunc) {
  LoadAssetRequest request;
  request.assetType = assetType;
  request.assetName = assetName;
  request.allAssetProgramFunc = std::move(programFunc);
  request.luaFunc = std::move(luaFunc);
  // With this flag the request loads by type alone; assetName travels along but is not looked at.
  request.isLoadAllAsset = true;
  Manager().LoadAssetAsync(std::move(request), assetBundleName);
}

std::shared_ptr<engine::Asset> AssetBundleManager::LoadAsset(const std::string& assetBundleName, const std::string& assetName,
                                                             engine::AssetType assetType) {
  return Manager().LoadAsset(assetBundleName, assetName, assetType);
}

std::shared_ptr<engine::AssetBundle> AssetBundleManager::GetAssetBundle(const std::string& assetBundleName) {
  return Manager().GetAssetBundle(assetBundleName);
}

void AssetBundleManager::UnloadAssetBundle(const std::string& assetBundleName, bool isThorough) {
  Manager().UnloadAssetBundle(assetBundleName, isThorough);
}

void AssetBundleManager::SetDontUnloadList(std::optional<std::vector<std::string>> unloadList) {
  Manager().SetDontUnloadList(std::move(unloadList));
}

std::optional<std::vector<std::string>> AssetBundleManager::GetAllDependencies(const std::string& assetBundleName) {
  return Manager().GetAllDependencies(assetBundleName);
}

std::string AssetBundleManager::GetAssetFullPath(const std::string& assetName, bool& isPersistent) {
  return Manager().GetAssetFullPath(assetName, isPersistent);
}

std::shared_ptr<engine::AssetBundle> AssetBundleManager::LoadFileInternal(const std::string& assetBundleName,
                                                                          const std::string& assetPath, bool isPersistent) {
  return Manager().LoadFileInternal(assetBundleName, assetPath, isPersistent);
}

std::shared_ptr<engine::AssetBundleCreateRequest> AssetBundleManager::LoadFileAsyncInternal(const std::string& assetBundleName,
                                                                                            const std::string& assetPath,
                                                                                            bool isPersistent) {
  return Manager().LoadFileAsyncInternal(assetBundleName, assetPath, isPersistent);
}

std::optional<std::vector<uint8_t>> AssetBundleManager::LoadDatasFromFile(const std::string& assetPath,
                                                                          const std::string& assetBundleName) {
  return LoadFileAndroidJavaBridge::SyncLoadStreamingAssestFile(assetPath, assetBundleName);
}

std::vector<uint8_t>& AssetBundleManager::DescyptLuaBytes(std::vector<uint8_t>& data) {
  // Works in place and returns the same vector, so a second call on the same data shifts it again.
  // With the offset 0x17 a byte 0x64 becomes 0x4D.
  LoadFileAndroidJavaBridge::DecryptBytes(data, LuaBytesOffset);
  return data;
}

void AssetBundleManager::RequestAtlas(const std::string& tag, AtlasCallback callback) {
  // While the hook is off the request is dropped and its callback is not called.
  if (!m_AtlasHooked) return;
  auto& waiting = m_SpriteAtlasCallbacks[tag];
  // Stored before the event goes out, so an answer given during the dispatch already finds its
  // callback.
  waiting.push_back(std::move(callback));
  // A repeated request for a tag still waiting joins the first: Lua is asked once and the answer
  // reaches every caller.
  if (waiting.size() == 1) EventManager::Instance().DispatchEvent(EventName::SpriteAtlasCallback, EventArg(tag));
}

void AssetBundleManager::SpriteAtlasCallback(const std::string& tag, const SpriteAtlasRef& atlas) {
  auto it = m_SpriteAtlasCallbacks.find(tag);
  if (it == m_SpriteAtlasCallbacks.end()) throw std::invalid_argument("no sprite atlas request waits for the tag " + tag);
  // The list is taken out and its entry erased before any callback runs. A callback may then
  // request the same tag again: that starts a fresh list and a new event, and leaves the loop
  // below undisturbed. It also means a second answer for the tag throws unless a new request came
  // in between.
  std::vector<AtlasCallback> callbacks = std::move(it->second);
  m_SpriteAtlasCallbacks.erase(it);
  for (auto& cb : callbacks) {
    if (cb) cb(atlas);
  }
}

void AssetBundleManager::LoadRawAssetAsync(const std::string&, engine::AssetType, LuaAssetFunction luaFunc) {
  if (luaFunc) luaFunc(LoadedAssets{});
}

void AssetBundleManager::Reset() {
  // Destroying the manager also destroys its frame-hook object. Atlas callbacks still waiting are
  // dropped without being called.
  m_ABManager.reset();
  m_SpriteAtlasCallbacks.clear();
  m_IsInited = false;
  m_AtlasHooked = false;
}

}  // namespace VOVudu::Manager
