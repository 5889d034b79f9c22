// LuaUtils: asset versions and the in-game asset list.
#include <stdexcept>

#include "content/string_encrypt.h"
#include "content/update_manager.h"
#include "content/www_download_file.h"
#include "core/game_setting.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

using Assets::Code::_Net::WwwDownLoadFile;
using VOVudu::Update::UpdateManager;

namespace {

UpdateManager& Updater() {
  if (!UpdateManager::Instance) throw std::runtime_error("there is no updater");
  return *UpdateManager::Instance;
}

WwwDownLoadFile& Service() {
  WwwDownLoadFile* service = WwwDownLoadFile::Instance();
  if (!service) throw std::runtime_error(std::string("there is no scene object ") + WwwDownLoadFile::ObjectName);
  return *service;
}

}  // namespace

std::string LuaUtils::GetVersionCode() {
  const auto& record = Updater().GetVersionInfo();
  if (!record) throw std::runtime_error("the updater has no server version record");
  return record->VersionCode;
}

std::optional<std::string> LuaUtils::GetPackInfo() {
  if (!UpdateManager::Instance || !UpdateManager::Instance->GetVersionInfo()) return std::nullopt;
  return UpdateManager::Instance->GetVersionInfo()->PackInfo;
}

std::string LuaUtils::GetCdnUrl() { return Updater().GetDownloadUrl(); }

std::optional<std::string> LuaUtils::GetStreamingAssetObfuName(const std::string& assetName) {
  if (assetName.empty()) return "";
  std::string name = assetName.substr(assetName.rfind('/') + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return Assets::Plugins::Scripts::StringEncrypt::Encrypt(name, GameSetting::assetNameKey);
}

void LuaUtils::UpdateAssetInfos(const std::string& assetName, bool isEnd, const std::string& md5, const std::string& size) {
  Service().UpdateAssetInfo(assetName, isEnd, md5, size);
}

void LuaUtils::SetLocalAssetInfos() { Service().SetAssetInfos(); }

void LuaUtils::WriteAssetInfoImmediately(bool isForce) { Service().WriteAssetInfoImmediately(isForce); }

void LuaUtils::SetWriteAssetInfoSizeLimit(float limitSize) { Service().SetWriteAssetInfoSizeLimit(limitSize); }

void LuaUtils::SetWriteAssetInfoCount(int32_t count) { Service().SetWriteAssetInfoCount(count); }

void LuaUtils::ReadFile(const std::string& path, std::function<void(const std::string& text)> callback) {
  Service().LoadFile(path, std::move(callback), false);
}

void LuaUtils::ReadPackFile(const std::string& path, std::function<void(const std::string& text)> callback) {
  Service().LoadFile(path, std::move(callback), true);
}

void LuaUtils::ClearServerAssetInfoFile() { WwwDownLoadFile::Instance(); }

}  // namespace Assets::Code::_Manager
