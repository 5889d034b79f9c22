/*
 * Serves Lua text to the host from a map instead of a packed bundle. The constructor fills the map
 * from the source tree, so a later Add under the same asset name replaces that file for one test.
 */
#include "lua_memory_source.h"

#include <filesystem>

#include "client/lua_manager.h"
#include "temp_dir.h"

namespace qrva::test {

LuaMemorySource::LuaMemorySource() {
  namespace fs = std::filesystem;
  fs::path root = fs::path(QRVA_SOURCE_DIR) / "src/lua/lua";
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".lua") continue;
    // Relative to the root and with forward slashes, so the asset name does not depend on where
    // the source tree lies.
    std::string rel = fs::relative(e.path(), root).generic_string();
    Add(VOVudu::Manager::LuaManager::AssetName(rel), TempDir::Read(e.path()));
  }
}

bool LuaMemorySource::LoadBundle(const std::string&) {
  ++bundleLoads;
  return available;
}

std::shared_ptr<VOVudu::Manager::LuaTextAsset> LuaMemorySource::LoadTextAsset(const std::string& assetName) {
  auto it = assets_.find(assetName);
  if (it == assets_.end()) return nullptr;
  loaded.push_back(assetName);
  return std::make_shared<VOVudu::Manager::LuaTextAsset>(VOVudu::Manager::LuaTextAsset{assetName, it->second, nullptr});
}

void LuaMemorySource::UnloadAsset(const std::shared_ptr<VOVudu::Manager::LuaTextAsset>& asset) {
  unloaded.push_back(asset->name);
}

}  // namespace qrva::test
