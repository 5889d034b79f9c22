#include "content/patch_so_update_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "content/alert_panel.h"
#include "content/content_settings.h"
#include "content/file_utils.h"
#include "content/string_encrypt.h"
#include "content/thread_pool.h"
#include "content/update_manager.h"
#include "content/web_request_manager.h"
#include "content/zip_helper.h"
#include "core/game_setting.h"
#include "device/bootstrap.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/text.h"
#include "engine/web_request.h"
#include "platform/platform_sdk_manager.h"

namespace VOVudu::Update {

namespace fs = std::filesystem;
using Assets::Plugins::Code::FileUtils;

namespace {

std::string Join(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

int64_t SizeOf(const std::string& text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool HasNetwork() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

bool PatchSOUpdateManager::IsSafeServerName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  // No segment may climb out or stand for the folder itself.
  size_t start = 0;
  for (;;) {
    const size_t end = name.find('/', start);
    const std::string_view segment = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool PatchSOUpdateManager::IsSafeServerVersion(std::string_view version) {
  // The version names one folder of the unpack folder (the stale-folder sweep compares it with
  // each folder's last segment).
  return IsSafeServerName(version) && version.find('/') == std::string_view::npos;
}

PatchSOUpdateManager::PatchSOUpdateManager()
    : engineVersion_(engine::Application::engineVersion()),
      _updateSoCdnRootPath("newupdateso/" + engineVersion_ + "/"),
      _updateSoLocalRootPath("newupdateso/"),
      _updateSoUnZipDirName("unZipPatch") {}

void PatchSOUpdateManager::Awake() { LinkUpdater(); }

UpdateManager* PatchSOUpdateManager::updater() const {
  return gameObject() ? gameObject()->GetComponent<UpdateManager>() : nullptr;
}

std::string PatchSOUpdateManager::LocalRoot() const { return ContentSettings::PersistentRoot(); }

std::string PatchSOUpdateManager::SavePath(const std::string& name) const {
  const std::string base = LocalRoot() + _updateSoLocalRootPath;
  if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".so") == 0) {
    const auto slash = name.find_last_of('/');
    return base + (slash == std::string::npos ? name : name.substr(slash + 1)) + ".newtemp";
  }
  return base + name;
}

std::string PatchSOUpdateManager::ArchiveUrl(const AssetUpdateInfo& info, int attempt) const {
  const UpdateManager* u = updater();
  const std::string root = u ? u->serverResRootPath() : "";
  return root + _updateSoCdnRootPath + info.Path + "_" + info.Md5 + "?" + std::to_string(attempt);
}

std::string PatchSOUpdateManager::UnZipPath() const {
  const std::string version =
      serverPatchSoVersionArray_ && !serverPatchSoVersionArray_->empty() ? serverPatchSoVersionArray_->front() : "";
  return LocalRoot() + _updateSoLocalRootPath + _updateSoUnZipDirName + "/" + version + "/";
}

engine::Routine PatchSOUpdateManager::GetLocalPatchSoVersion() {
  if (!ContentSettings::isDefaultCombineClientType) {
    if (link_.FireGetLocalVersionComplete) link_.FireGetLocalVersionComplete();
    co_return;
  }
  const std::string persistent = LocalRoot() + PatchSoVersionFileName;
  const std::string url =
      Exists(persistent) ? "file:///" + persistent
                         : ContentSettings::PackageRootUrl() +
                               Assets::Plugins::Scripts::StringEncrypt::GetTransferAssetName(PatchSoVersionFileName);
  auto request = UpdateManager::BoundedGet(url, ContentSettings::bounds.maxPatchVersionBytes,
                                           ContentSettings::bounds.requestTimeoutMs);
  co_await request->SendWebRequest();
  if (request->error().empty()) {
    localPatchSoVersionArray_ = engine::text::Split(request->downloadHandler()->text(), '|');
    if (!localPatchSoVersionArray_->empty() && link_.InitLoadViewLocalVersion)
      link_.InitLoadViewLocalVersion(localPatchSoVersionArray_->front());
  } else {
    engine::Log::Error(url + " : " + request->error());
  }
  StartCoroutine(GetServerPatchSoVersion());
}

engine::Routine PatchSOUpdateManager::GetServerPatchSoVersion() {
  if (!ContentSettings::isDefaultCombineClientType) {
    if (link_.FireGetLocalVersionComplete) link_.FireGetLocalVersionComplete();
    co_return;
  }
  const UpdateManager* u = updater();
  const std::string url = (u ? u->serverResRootPath() : "") + _updateSoCdnRootPath + "patchsoversion.txt" + "?" +
                          UpdateManager::LocalTimeStamp();
  // A hold past the time-out or an answer past the bound is a network failure: the retry rule.
  auto request = UpdateManager::BoundedGet(url, ContentSettings::bounds.maxPatchVersionBytes,
                                           ContentSettings::bounds.requestTimeoutMs);
  co_await request->SendWebRequest();
  if (request->isNetworkError()) {
    const std::string line = url + " : " + request->error();
    if (GameSetting::Develop == 2) engine::Log::Info(line);
    else engine::Log::Error(line);
    if (link_.ReConnectRequest)
      link_.ReConnectRequest([this] { StartCoroutine(GetServerPatchSoVersion()); }, "网络连接失败，是否重新连接?");
    co_return;
  }
  if (link_.ResetReconnectCount) link_.ResetReconnectCount(0);
  if (request->isHttpError()) {
    // The server answered, without a patch file (404 and the like): no patch this start. Its error
    // page is no patch version.
    engine::Log::Info(url + " : " + request->error());
  } else {
    serverPatchSoVersionArray_ = engine::text::Split(request->downloadHandler()->text(), '|');
    if (!serverPatchSoVersionArray_->empty() && link_.InitLoadViewServerVersion)
      link_.InitLoadViewServerVersion(serverPatchSoVersionArray_->front());
  }
  if (link_.FireGetLocalVersionComplete) link_.FireGetLocalVersionComplete();
}

bool PatchSOUpdateManager::CompareVersion(std::string_view versionStr1, std::string_view versionStr2) {
  if (versionStr1.empty()) return true;
  if (versionStr2.empty()) return false;
  return versionStr1 != versionStr2;
}

void PatchSOUpdateManager::CheckUpdater() {
  if (ContentSettings::isDefaultCombineClientType && localPatchSoVersionArray_ && serverPatchSoVersionArray_ &&
      CompareVersion(localPatchSoVersionArray_->front(), serverPatchSoVersionArray_->front())) {
    _isDispose = false;
    OnUpdateVersionSO();
    return;
  }
  DeleteOldPatchFile();
  _isUpdate = false;
  if (link_.CheckUpdateRes) link_.CheckUpdateRes();
}

void PatchSOUpdateManager::DeleteOldPatchFile() {
  if (!localPatchSoVersionArray_ || !serverPatchSoVersionArray_) return;
  const std::string& local = localPatchSoVersionArray_->front();
  if (local != serverPatchSoVersionArray_->front()) return;
  try {
    const fs::path dir = LocalRoot() + _updateSoLocalRootPath + _updateSoUnZipDirName + "/";
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_directory()) continue;
      std::string name = entry.path().string();
      std::replace(name.begin(), name.end(), '\\', '/');
      name = name.substr(name.find_last_of('/') + 1);
      if (name != local) stale.push_back(entry.path());
    }
    for (const auto& p : stale) fs::remove_all(p);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("deleteFile error: ") + e.what());
  }
}

void PatchSOUpdateManager::ParsePatchSOVersionInfo(const std::vector<std::string>& infoStrArray,
                                                   AssetInfoTable& infoDic) {
  const std::string test = curCupArchABI_.find("x86") != std::string::npos ? "x86" : curCupArchABI_;
  for (size_t i = 1; i < infoStrArray.size(); ++i) {
    const auto fields = engine::text::Split(infoStrArray[i], ',');
    if (fields.size() < 3) {
      engine::Log::Error("localPatchSoVersion Info error");
      continue;
    }
    AssetUpdateInfo info{fields[0], fields[2], fields[1]};
    if (i == 1) {
      infoDic.Set(info);
      continue;
    }
    if (info.Path.find(test) != std::string::npos) {
      infoDic.Set(info);
      curDownSOArch_ = info.Path;
      break;
    }
  }
}

void PatchSOUpdateManager::OnUpdateVersionSO() {
  if (!HasNetwork()) {
    ShowQuitAlert("更新失败，请检查网络.");
    return;
  }
  ResetRunCounters();
  updateResList_.clear();
  waitingForRoom_.clear();
  if (_alertView) {
    _alertView->Destory();
    _alertView.reset();
  }
  curCupArchABI_ = engine::text::LowerAscii(get_arch_abi());
  engine::Log::Info("curCupArchABI:  " + curCupArchABI_);

  AssetInfoTable local, server;
  if (localPatchSoVersionArray_ && localPatchSoVersionArray_->size() > 1)
    ParsePatchSOVersionInfo(*localPatchSoVersionArray_, local);
  // The archive to unpack is the server's choice, never one left from the local file.
  curDownSOArch_.clear();
  if (serverPatchSoVersionArray_ && serverPatchSoVersionArray_->size() > 1)
    ParsePatchSOVersionInfo(*serverPatchSoVersionArray_, server);

  for (const auto& ref : server) {
    const AssetUpdateInfo info = ref.ToInfo();
    const AssetInfoRef* have = local.Find(info.Path);
    // An archive the local file lists alike is downloaded again when it is not on disk: a finished
    // patch deletes both archives, and the unpack step needs both.
    const bool onDisk = Exists(SavePath(info.Path)) && UpdateManager::CheckDataValid(info, SavePath(info.Path));
    if (have && have->Md5 == info.Md5 && have->Size == info.Size && onDisk) continue;
    engine::Log::Info("updateSo: " + info.Path);
    updateResList_.push_back(info);
    _updateCountSize += SizeOf(info.Size);
  }
  _updateCount = static_cast<int>(updateResList_.size());
  if (_updateCount == 0) {
    _isUpdate = false;
    if (link_.CheckUpdateRes) link_.CheckUpdateRes();
    return;
  }
  // The version and the archive names become folder and file names below the persistent root.
  bool safe = serverPatchSoVersionArray_ && IsSafeServerVersion(serverPatchSoVersionArray_->front());
  for (const auto& info : updateResList_) safe = safe && IsSafeServerName(info.Path) && IsSafeServerName(info.Md5);
  if (!safe) {
    engine::Log::Error("patchsoversion: refused name in " + Join(serverPatchSoVersionArray_.value_or(std::vector<std::string>{}), '|'));
    updateResList_.clear();
    _updateCount = 0;
    _updateCountSize = 0;
    EndUpdate(false);
    return;
  }
  CheckIsEnoughFreeDiskSpace([this] { StartUpdate(); });
}

void PatchSOUpdateManager::CheckIsEnoughFreeDiskSpace(std::function<void()> callback) {
  const int64_t need = _updateCountSize / 1048576;
  auto* facade = PlatformSdkManager::getInstance();
  const int64_t free = facade ? facade->GetFreeDiskSpace() : INT32_MAX;
  engine::Log::Info("需要：" + std::to_string(need) + ", 剩余：" + std::to_string(free));
  if (free >= need) {
    if (callback) callback();
    return;
  }
  if (_alertView) _alertView->Destory();
  _alertView = std::make_shared<AlertPanel>();
  _alertView->Show(
      "磁盘空间不足，请清理一些磁盘空间后重试。", "重试", "退出",
      [this, callback] {
        _alertView.reset();
        CheckIsEnoughFreeDiskSpace(callback);
      },
      [this] {
        _alertView.reset();
        engine::Application::Quit(0);
      });
}

void PatchSOUpdateManager::StartUpdate() {
  _isUpdate = true;
  if (engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork) {
    dic.clear();
    UpdateNewRes();
    return;
  }
  _alertView = std::make_shared<AlertPanel>();
  _alertView->Show(
      "你现在处于非WIFI状态，是否更新 <color=#ff0000>" + CountUpdateRes() + "MB</color> APP资源?", "确定", "取消",
      [this] {
        dic.clear();
        UpdateNewRes();
        if (_alertView) _alertView->Destory();
        _alertView.reset();
      },
      [this] {
        if (_alertView) _alertView->Destory();
        _alertView.reset();
      });
}

std::string PatchSOUpdateManager::CountUpdateRes() const {
  // Rounded, as the updater's question rounds its figure.
  return std::to_string(static_cast<int64_t>(std::llround(static_cast<double>(_updateCountSize) / 1048576.0 * 0.5)));
}

void PatchSOUpdateManager::UpdateNewRes() {
  for (int i = 0; i < MaxLoad && !updateResList_.empty(); ++i) {
    AssetUpdateInfo next = updateResList_.front();
    updateResList_.erase(updateResList_.begin());
    DownloadPatchSoAsset(std::move(next));
  }
}

void PatchSOUpdateManager::DownloadPatchSoAsset(AssetUpdateInfo assetData) {
  if (!HasNetwork()) {
    ShowQuitAlert("更新失败，请检查网络");
    return;
  }
  const int attempt = dic[assetData.Path];
  const std::string url = ArchiveUrl(assetData, attempt);
  const std::string target = SavePath(assetData.Path);
  const std::string temp = target + "_Temp";
  const int64_t size = SizeOf(assetData.Size);
  auto share = std::make_shared<int64_t>(0);
  const int run = runId_;
  // Results of a run that has ended (or a disposed patcher) change nothing.
  auto live = [this, run] { return run == runId_ && !_isDispose; };
  WebRequestManager::Instance()->WebRequestDownload(
      url, temp,
      [=, this](engine::WebRequest& request) {
        if (!live()) return;
        const long code = request.responseCode();
        if (code == 200 && UpdateManager::CheckDataValid(assetData, request)) {
          engine::Log::Info("SO文件下载完成：" + assetData.Path);
          if (_isError) Next(assetData, *share);
          else WriteAssetOnLocal(target, temp, [this, assetData, share] { Next(assetData, *share); });
          return;
        }
        const std::string text =
            code != 200 ? "加载" + url + "失败, 返回码为：" + std::to_string(code) : "加载" + url + "的MD5失败";
        engine::Log::Error(text);
        if (link_.requestError) link_.requestError(text);
        Retry(assetData, *share);
      },
      [=, this](int64_t code) {
        if (!live()) return;
        const std::string text = "加载" + url + "出错：" + std::to_string(code);
        engine::Log::Error(text);
        if (link_.requestError) link_.requestError(text);
        Retry(assetData, *share);
      },
      [=, this] {
        if (!live()) return;
        engine::Log::Error("加载" + url + "超时" + std::to_string(attempt));
        if (link_.requestError) link_.requestError("加载" + url + "超时");
        Retry(assetData, *share);
      },
      [=, this](float progress) {
        if (!live()) return;
        const auto now = static_cast<int64_t>(static_cast<double>(size) * progress);
        _downloadFinishSize += now - *share;
        *share = now;
      },
      ContentSettings::Limits(static_cast<uint64_t>(std::max<int64_t>(size, 1)),
                              ContentSettings::bounds.fileTimeoutMs));
}

void PatchSOUpdateManager::Retry(const AssetUpdateInfo& assetData, int64_t share) {
  const std::string temp = SavePath(assetData.Path) + "_Temp";
  std::error_code ec;
  fs::remove(temp, ec);  // a failed attempt leaves nothing behind
  // An archive that cannot be written for want of room fails every attempt alike: the player is
  // asked to make room instead, and the attempt is not counted.
  if (UpdateManager::NoRoomFor(temp + ".room", SizeOf(assetData.Size))) {
    _downloadFinishSize -= share;
    AskForRoom(assetData);
    return;
  }
  const int attempt = ++dic[assetData.Path];
  if (attempt < MaxAttempts) {
    _downloadFinishSize -= share;
    // Silent retries wait as the updater's do: a frame at least, longer after each failure.
    StartCoroutine(DownloadLater(assetData, UpdateManager::RetryDelay(attempt - 1)));
    return;
  }
  _isError = true;
  Next(assetData, share);
}

void PatchSOUpdateManager::AskForRoom(AssetUpdateInfo assetData) {
  waitingForRoom_.push_back(std::move(assetData));
  if (waitingForRoom_.size() > 1) return;  // the question is open already
  const int run = runId_;
  if (_alertView) _alertView->Destory();
  _alertView = std::make_shared<AlertPanel>();
  _alertView->Show(
      "磁盘空间不足，请清理一些磁盘空间后重试。", "重试", "退出",
      [this, run] {
        _alertView.reset();
        auto again = std::move(waitingForRoom_);
        waitingForRoom_.clear();
        if (run != runId_ || _isDispose) return;
        for (auto& entry : again) DownloadPatchSoAsset(std::move(entry));
      },
      [this] {
        _alertView.reset();
        engine::Application::Quit(0);
      });
}

engine::Routine PatchSOUpdateManager::DownloadLater(AssetUpdateInfo assetData, double delay) {
  const int run = runId_;
  co_await engine::RealSeconds{delay};
  if (run != runId_ || _isDispose) co_return;  // the run ended meanwhile
  DownloadPatchSoAsset(std::move(assetData));
}

void PatchSOUpdateManager::Next(const AssetUpdateInfo& assetData, int64_t share) {
  ++_downloadFinishResNumber;
  _downloadFinishSize += SizeOf(assetData.Size) - share;
  if (!updateResList_.empty() && !_isDispose) {
    AssetUpdateInfo next = updateResList_.front();
    updateResList_.erase(updateResList_.begin());
    DownloadPatchSoAsset(std::move(next));
  }
}

void PatchSOUpdateManager::WriteAssetOnLocal(const std::string& savePath, const std::string& saveTempPath,
                                             const std::function<void()>& callback) {
  if (!_isDispose) {
    try {
      auto lock = FileUtils::LockPath(savePath);
      fs::remove(savePath);
      fs::rename(saveTempPath, savePath);
    } catch (const std::exception& e) {
      _isError = true;
      engine::Log::Error(e.what());
    }
  }
  if (callback) callback();
}

void PatchSOUpdateManager::Update() {
  if (_isUpdate && _updateCountSize > 0 && link_.UpdateLoadViewToShowAppProcess)
    link_.UpdateLoadViewToShowAppProcess(
        static_cast<float>(static_cast<double>(_downloadFinishSize) / static_cast<double>(_updateCountSize) * 100.0),
        _updateCountSize);
  if (_updateCount > 0 && _downloadFinishResNumber >= _updateCount) UpdateAllAssetComplete();
}

void PatchSOUpdateManager::UpdateAllAssetComplete() {
  RemoveUpdater();
  ++runId_;
  if (_isError || !serverPatchSoVersionArray_) {
    EndUpdate(false);
    return;
  }
  const auto& server = *serverPatchSoVersionArray_;
  const std::string archive = curDownSOArch_.empty() ? "" : SavePath(curDownSOArch_);
  const std::string data = server.size() > 1 ? SavePath(engine::text::Split(server[1], ',').front()) : "";
  if (archive.empty() || !Exists(archive) || data.empty() || !Exists(data)) {
    EndUpdate(false);
    return;
  }
  // The unpacking reads and writes the disk: it runs on the shared pool, and its outcome comes back
  // at a frame boundary.
  const std::string unzip = UnZipPath();
  qrva::ThreadPool::Shared().QueueUserWorkItem([self = engine::HandleOf(this), archive, data, unzip] {
    Unpacked result;
    try {
      fs::remove_all(unzip);
      fs::create_directories(unzip);
      ZipHelper::UnZip(archive, unzip, "", true);
      if (Exists(unzip + device::Bootstrap::kNewLibraryFileName)) {
        ZipHelper::UnZip(data, unzip, "", true);
        result.libraryFound = true;
      }
    } catch (const std::exception& e) {
      result.error = e.what();
      if (result.error.empty()) result.error = "unpack failed";
    }
    engine::MainThread::Post([self, archive, data, unzip, result] {
      if (auto* me = self.get()) me->OnUnpacked(archive, data, unzip, result);
    });
  });
}

void PatchSOUpdateManager::OnUnpacked(const std::string& archive, const std::string& data, const std::string& unzip,
                                      const Unpacked& result) {
  const std::string dataDir = unzip.substr(0, unzip.size() - 1);
  std::string failure = result.error;
  if (failure.empty() && !result.libraryFound) {
    engine::Log::Error(std::string("no ") + device::Bootstrap::kNewLibraryFileName + " in " + unzip);
    EndUpdate(false);
    return;
  }
  if (failure.empty()) {
    try {
      const std::string answer = use_data_dir(dataDir, "");
      if (!answer.empty()) {
        engine::Log::Error("use failed. path:" + unzip + device::Bootstrap::kDataFolderName + ", error:" + answer);
        EndUpdate(false);
        return;
      }
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty()) {
    const std::string back = use_data_dir("", "");
    // The folder may hold what the running start uses: it goes only once the switch back held.
    if (back.empty()) {
      std::error_code ec;
      fs::remove_all(LocalRoot() + _updateSoLocalRootPath, ec);
    } else {
      engine::Log::Error("use_data_dir error : " + back);
    }
    engine::Log::Error(std::string("解压so assetbin出错---- ") + failure);
    EndUpdate(false);
    return;
  }
  std::error_code ec;
  fs::remove(data, ec);
  fs::remove(archive, ec);
  EndUpdate(true);
}

void PatchSOUpdateManager::EndUpdate(bool success) {
  if (success && !serverPatchSoVersionArray_) success = false;
  if (success) {
    // Without the new local patch version the next start would patch again (and sweep away the
    // folder it runs from): a failed write is a failed patch, with no restart.
    try {
      if (!FileUtils::WriteFile(LocalRoot() + PatchSoVersionFileName, Join(*serverPatchSoVersionArray_, '|')))
        throw std::runtime_error("cannot write " + LocalRoot() + PatchSoVersionFileName);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("UpdatePatchVersion failed : ") + e.what());
      success = false;
    }
  }
  if (!success) {
    ShowQuitAlert("更新App资源失败，请检查网络和存储空间.");
    return;
  }
  if (auto* facade = PlatformSdkManager::getInstance()) facade->RestartAPK();
}

void PatchSOUpdateManager::RemoveUpdater() {
  _isUpdate = false;
  updateResList_.clear();
  waitingForRoom_.clear();
  ResetRunCounters();
}

void PatchSOUpdateManager::ResetRunCounters() {
  _updateCountSize = 0;
  _updateCount = 0;
  _downloadFinishResNumber = 0;
  _downloadFinishSize = 0;
}

std::string PatchSOUpdateManager::get_arch_abi() { return device::Bootstrap::get_arch_abi(); }

std::string PatchSOUpdateManager::use_data_dir(const std::string& _data_path, const std::string& _apk_path) {
  return device::Bootstrap::use_data_dir(_data_path, _apk_path);
}

void PatchSOUpdateManager::ShowQuitAlert(const std::string& text) {
  if (_alertView) _alertView->Destory();
  _alertView = std::make_shared<AlertPanel>();
  _alertView->Show(text, "确定", [] { engine::Application::Quit(0); });
}

void PatchSOUpdateManager::LinkUpdater() {
  // Each call looks the updater up again: the two components may be made in either order.
  auto with = [this](auto fn) {
    return [this, fn](auto&&... args) {
      if (auto* u = updater()) fn(*u, std::forward<decltype(args)>(args)...);
    };
  };
  auto& l = link_;
  if (!l.CheckUpdateRes) l.CheckUpdateRes = with([](UpdateManager& u) { u.CheckUpdateRes(); });
  if (!l.ReConnectRequest)
    l.ReConnectRequest = with([](UpdateManager& u, std::function<void()> retry, const std::string& tips) {
      u.ReConnectRequest(std::move(retry), tips);
    });
  if (!l.ResetReconnectCount) l.ResetReconnectCount = with([](UpdateManager& u, int n) { u.ResetReconnectCount(n); });
  if (!l.InitLoadViewLocalVersion)
    l.InitLoadViewLocalVersion = with([](UpdateManager& u, const std::string& v) { u.InitLoadViewLocalVersion(v); });
  if (!l.InitLoadViewServerVersion)
    l.InitLoadViewServerVersion = with([](UpdateManager& u, const std::string& v) { u.InitLoadViewServerVersion(v); });
  if (!l.UpdateLoadViewToShowAppProcess)
    l.UpdateLoadViewToShowAppProcess =
        with([](UpdateManager& u, float value, int64_t size) { u.UpdateLoadViewToShowAppProcess(value, size); });
  if (!l.requestError) l.requestError = with([](UpdateManager& u, const std::string& text) { u.requestError(text); });
  if (!l.FireGetLocalVersionComplete)
    l.FireGetLocalVersionComplete = with([](UpdateManager& u) {
      auto done = std::move(u.GetLocalVersionComplete);
      u.GetLocalVersionComplete = nullptr;
      if (done) done();
    });
}

}  // namespace VOVudu::Update
