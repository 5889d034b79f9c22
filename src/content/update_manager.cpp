// The updater's base: its content roots, the packaged path-to-MD5 table and its fill at start-up,
// the MD5 helpers and the bounded list request.
#include "content/update_manager.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>

#include "content/content_settings.h"
#include "content/md5_hex.h"
#include "content/string_encrypt.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/web_request.h"

namespace VOVudu::Update {

AssetInfoTable& UpdateManager::AssetMd5Info() {
  static AssetInfoTable table;
  return table;
}

std::optional<std::string> UpdateManager::PackagedAssetMd5(std::string_view assetName) {
  std::string key(assetName);
  if (::strcasecmp(key.c_str(), "AssetBundles") != 0) key = engine::text::LowerAscii(std::move(key));
  if (const auto* info = AssetMd5Info().Find(key)) return std::string(info->Md5);
  return std::nullopt;
}

UpdateManager::UpdateManager() { Instance = this; }

UpdateManager::~UpdateManager() {
  ReleaseWriterTable();
  if (Instance == this) Instance = nullptr;
}

std::string UpdateManager::GetBasePath(AssetSource sourceType) const {
  switch (sourceType) {
    case AssetSource::Cache: return ContentSettings::PersistentRoot();
    case AssetSource::StreamingAssets: return ContentSettings::PackageRootUrl();
    // The device builds take the Android folder; this frame runs as one.
    case AssetSource::Online: return ServerPath + "/AssetBundles/Android/";
    case AssetSource::None: break;
  }
  return "";
}

void UpdateManager::UpdateServerPath() {
  _localResRootPath = GetBasePath(AssetSource::Cache);
  _streamResRootPath = GetBasePath(AssetSource::StreamingAssets);
  _serverResRootPath = GetBasePath(AssetSource::Online);
  engine::Log::Info("_localResRootPath:" + _localResRootPath);
  engine::Log::Info("_serverResRootPath:" + _serverResRootPath);
}

std::string UpdateManager::GetLocalAssetInfoPath() {
  if (_streamResRootPath.empty()) _streamResRootPath = GetBasePath(AssetSource::StreamingAssets);
  // The list name goes through the transfer-name hook, which leaves it as it is.
  return _streamResRootPath + Assets::Plugins::Scripts::StringEncrypt::GetTransferAssetName(AssetInfoFileName);
}

std::string UpdateManager::GetMd5(const std::string& filePath, int64_t& size) { return Md5OfFile(filePath, &size); }

std::string UpdateManager::GetMd5(std::string_view bytes) { return Md5Hex(bytes); }

std::string UpdateManager::GetMd5(std::istream& stream) { return Md5Hex(stream); }

std::string UpdateManager::UserMd5(std::string_view str1) { return Md5Hex(str1); }

bool UpdateManager::CheckDataValid(const AssetUpdateInfo& data, const std::string& saveFilePath) {
  int64_t size = -1;
  std::string md5 = GetMd5(saveFilePath, size);
  return CheckDataValid(data, md5, size);
}

bool UpdateManager::CheckDataValid(const AssetUpdateInfo& data, std::string_view md5, int64_t size) {
  return !md5.empty() && size >= 0 && md5 == data.Md5 && std::to_string(size) == data.Size;
}

bool UpdateManager::CheckDataValid(const AssetUpdateInfo& data, const engine::WebRequest& download) {
  const auto* file = dynamic_cast<const engine::DownloadHandlerFile*>(download.downloadHandler().get());
  if (!file || !download.isDone() || download.result() != engine::WebRequest::Result::Success) return false;
  return CheckDataValid(data, file->md5(), static_cast<int64_t>(download.downloadedBytes()));
}

std::shared_ptr<engine::WebRequest> UpdateManager::BoundedGet(std::string url, uint64_t maxBytes, int64_t timeoutMs) {
  auto request = engine::WebRequest::Get(std::move(url));
  request->limits = ContentSettings::Limits(maxBytes, timeoutMs);
  return request;
}

bool UpdateManager::NoRoomFor(const std::string& path, int64_t size) {
  if (size <= 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == ENOSPC || errno == EDQUOT;
  // The file system reserves the blocks without writing them (where it cannot, nothing is known).
  int rc;
  do {
    rc = ::fallocate(fd, 0, 0, size) == 0 ? 0 : errno;
  } while (rc == EINTR);
  ::close(fd);
  ::unlink(path.c_str());
  return rc == ENOSPC || rc == EFBIG || rc == EDQUOT;
}

void UpdateManager::AddPackagedList(const AssetInfoTable& list) {
  auto& table = AssetMd5Info();
  for (const auto& info : list) table.Add(info.Path, info.Size, info.Md5);
}

void UpdateManager::InitLocalAssetInfo(std::function<void()> callback) {
  if (!ContentSettings::isDefaultCombineClientType) {
    if (callback) callback();
    return;
  }
  StartCoroutine(GetLocalAssetInfo(std::move(callback)));
}

engine::Routine UpdateManager::GetLocalAssetInfo(std::function<void()> callback) {
  for (;;) {
    const std::string url = GetLocalAssetInfoPath();
    auto request = BoundedGet(url, ContentSettings::bounds.maxListBytes, ContentSettings::bounds.listTimeoutMs);
    co_await request->SendWebRequest();
    if (request->error().empty()) {
      AddPackagedList(ParserResVersionList(request->downloadHandler()->text()));
      if (callback) callback();
      co_return;
    }
    // The packaged list is part of the package: keep asking until it is read.
    engine::Log::Error(url + " : " + request->error());
  }
}

}  // namespace VOVudu::Update
