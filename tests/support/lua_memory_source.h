// An in-memory Lua bundle for the Lua host: text assets by asset name, with the binding layer's
// own Lua files (src/lua/lua) already in it, and counts of what was loaded and unloaded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/lua_manager.h"

namespace qrva::test {

class LuaMemorySource : public VOVudu::Manager::LuaAssetSource {
 public:
  LuaMemorySource();

  // name is the asset name ("main", "ui_login_loginpanel").
  void Add(const std::string& name, const std::string& code) { assets_[name] = code; }

  bool LoadBundle(const std::string& bundleName) override;
  std::shared_ptr<VOVudu::Manager::LuaTextAsset> LoadTextAsset(const std::string& assetName) override;
  void UnloadAsset(const std::shared_ptr<VOVudu::Manager::LuaTextAsset>& asset) override;

  bool available = true;                 // false: the bundle cannot be loaded
  int bundleLoads = 0;
  std::vector<std::string> loaded;       // asset names in load order
  std::vector<std::string> unloaded;     // asset names in unload order

 private:
  std::map<std::string, std::string> assets_;
};

}  // namespace qrva::test
