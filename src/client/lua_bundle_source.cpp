#include "client/lua_bundle_source.h"

#include "content/asset_bundle_manager.h"

namespace VOVudu::Manager {

bool LuaBundleSource::LoadBundle(const std::string& bundleName) {
  bundle_ = AssetBundleManager::LoadLuaAssetBundle(bundleName);
  return bundle_ != nullptr;
}

std::shared_ptr<LuaTextAsset> LuaBundleSource::LoadTextAsset(const std::string& assetName) {
  if (!bundle_) return nullptr;
  auto text = std::dynamic_pointer_cast<engine::TextAsset>(bundle_->LoadAsset(assetName, engine::AssetType::TextAsset));
  if (!text) return nullptr;
  auto asset = std::make_shared<LuaTextAsset>();
  asset->name = assetName;
  asset->bytes = text->bytes();
  asset->handle = std::move(text);
  return asset;
}

void LuaBundleSource::UnloadAsset(const std::shared_ptr<LuaTextAsset>& asset) {
  if (asset) asset->handle.reset();
}

}  // namespace VOVudu::Manager
