#include "ui/lua_utils.h"

#include <strings.h>

#include "content/md5_hex.h"
#include "content/update_manager.h"

namespace Assets::Code::_Manager {

std::string LuaUtils::GetAssetMD5(const std::string& assetName) { return VOVudu::Update::Md5OfFile(assetName); }

std::optional<std::string> LuaUtils::ChangeAssetPath(std::string_view name) {
  std::string key(name);
  if (::strcasecmp(key.c_str(), "AssetBundles") != 0) {
    for (auto& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (const auto* info = VOVudu::Update::UpdateManager::AssetMd5Info().Find(key)) return std::string(info->Md5);
  return std::nullopt;
}

}  // namespace Assets::Code::_Manager
