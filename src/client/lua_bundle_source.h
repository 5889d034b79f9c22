// The Lua files of the program: text assets of the Lua bundle, loaded through the asset-bundle
// manager (persistent copy first, else the packaged one). Main thread only.
#pragma once

#include <memory>

#include "client/lua_manager.h"
#include "engine/asset_bundle.h"

namespace VOVudu::Manager {

class LuaBundleSource : public LuaAssetSource {
 public:
  bool LoadBundle(const std::string& bundleName) override;
  std::shared_ptr<LuaTextAsset> LoadTextAsset(const std::string& assetName) override;
  // Lets go of the text asset; the bundle itself stays loaded.
  void UnloadAsset(const std::shared_ptr<LuaTextAsset>& asset) override;

 private:
  std::shared_ptr<engine::AssetBundle> bundle_;
};

}  // namespace VOVudu::Manager
