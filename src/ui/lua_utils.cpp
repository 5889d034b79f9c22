#include "ui/lua_utils.h"

#include "content/md5_hex.h"
#include "content/update_manager.h"

namespace Assets::Code::_Manager {

std::string LuaUtils::GetAssetMD5(const std::string& assetName) { return VOVudu::Update::Md5OfFile(assetName); }

std::optional<std::string> LuaUtils::ChangeAssetPath(std::string_view name) {
  return VOVudu::Update::UpdateManager::PackagedAssetMd5(name);
}

}  // namespace Assets::Code::_Manager
