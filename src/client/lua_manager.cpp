#include "client/lua_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/lua_bundle_source.h"
#include "client/lua_host_config.h"
#include "engine/log.h"
#include "engine/text.h"

namespace VOVudu::Manager {

std::string LuaManager::AssetName(const std::string& fileName) {
  std::string name = fileName;
  for (size_t at = name.find(".lua"); at != std::string::npos; at = name.find(".lua", at)) name.erase(at, 4);
  std::replace(name.begin(), name.end(), '/', '_');
  return engine::text::LowerAscii(std::move(name));
}

std::optional<std::string> LuaManager::ReadFile(const std::string& fileName) {
  if (!m_LuaAssetBundle) {
    if (!source_) source_ = std::make_shared<LuaBundleSource>();
    if (!source_->LoadBundle(LuaHostConfig::luaABName)) {
      // Every file then reads as missing; the error says why.
      engine::Log::Error("Lua bundle " + LuaHostConfig::luaABName + " could not be loaded");
      return std::nullopt;
    }
    m_LuaAssetBundle = true;
  }
  std::shared_ptr<LuaTextAsset> asset = source_->LoadTextAsset(AssetName(fileName));
  if (!asset) return std::nullopt;
  std::string bytes = asset->bytes;
  m_RemoveLuaAssetQueue.push(std::move(asset));
  return bytes;
}

void LuaManager::Tick() {
  if (m_RemoveLuaAssetQueue.empty()) return;
  std::shared_ptr<LuaTextAsset> asset = std::move(m_RemoveLuaAssetQueue.front());
  m_RemoveLuaAssetQueue.pop();
  if (source_) source_->UnloadAsset(asset);
}

void LuaManager::Dispose() {}

std::optional<std::string> LuaManager::LoadLuaAssetFromFile(const std::string& fileName) {
  std::error_code ec;
  for (const std::string& dir : {LuaHostConfig::luaDir(), LuaHostConfig::luaResDir()}) {
    for (const std::string& candidate : {fileName, fileName + ".lua"}) {
      std::filesystem::path p = std::filesystem::path(dir) / candidate;
      if (!std::filesystem::is_regular_file(p, ec)) continue;
      std::ifstream in(p, std::ios::binary);
      if (!in) continue;
      std::ostringstream ss;
      ss << in.rdbuf();
      return ss.str();
    }
  }
  return std::nullopt;
}

void LuaManager::SetAssetSource(std::shared_ptr<LuaAssetSource> source) {
  source_ = std::move(source);
  m_LuaAssetBundle = false;
  m_RemoveLuaAssetQueue = {};
}

}  // namespace VOVudu::Manager
