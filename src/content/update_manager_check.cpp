// The update check of the updater: the two version records, the retry rule, the decision and the
// repair of missing persistent lists.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "content/content_settings.h"
#include "content/file_utils.h"
#include "content/patch_so_update_manager.h"
#include "content/string_encrypt.h"
#include "content/update_manager.h"
#include "content/update_panel.h"
#include "core/game_setting.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/web_request.h"
#include "platform/platform_sdk_manager.h"

namespace VOVudu::Update {

namespace fs = std::filesystem;
using Assets::Plugins::Code::FileUtils;

namespace {

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace

void UpdateManager::LogRequestLine(const std::string& line, bool asInfo) {
  if (asInfo) engine::Log::Info(line);
  else engine::Log::Error(line);
}

double UpdateManager::RetryDelay(int attempt) {
  // A silent retry waits a frame at least, and longer after each failure in a row, so a dead
  // server is neither flooded nor spun against.
  attempt = std::clamp(attempt, 0, 10);
  return std::min(0.02 * static_cast<double>(1 << attempt), 1.0);
}

std::string UpdateManager::LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
  return buf;
}

void UpdateManager::PrepareResource() {
  ResetRunCounters();
  StartCoroutine(ReadLocalVersion());
}

engine::Routine UpdateManager::ReadLocalVersion() {
  const std::string persistent = GetAssetLocalPath(VersionInfoFileName);
  std::string url;
  if (FileExists(persistent)) {
    url = "file:///" + persistent;
  } else if (ContentSettings::isDefaultCombineClientType) {
    url = GetStreamingPath(Assets::Plugins::Scripts::StringEncrypt::GetTransferAssetName(VersionInfoFileName));
  } else {
    _localVersionInfo = VersionInfo::BuiltIn();
  }
  if (!url.empty()) {
    auto request = BoundedGet(url, ContentSettings::bounds.maxVersionRecordBytes, ContentSettings::bounds.requestTimeoutMs);
    co_await request->SendWebRequest();
    if (!request->error().empty()) {
      engine::Log::Error(url + " : " + request->error());
    } else if (auto info = VersionInfo::Parse(request->downloadHandler()->text())) {
      _localVersionInfo = *info;
    } else {
      engine::Log::Error(url + " : not a version record");
    }
  }
  if (_localVersionInfo && updatePanel_) updatePanel_->InitLocalVersion(_localVersionInfo->VersionCode, "");
  StartCoroutine(RequestServerVersion());
}

engine::Routine UpdateManager::RequestServerVersion() {
  const std::string url = GetAssetServerPath(std::string(VersionInfoFileName) + "?" + LocalTimeStamp());
  auto request = BoundedGet(url, ContentSettings::bounds.maxVersionRecordBytes, ContentSettings::bounds.requestTimeoutMs);
  co_await request->SendWebRequest();
  std::optional<VersionInfo> info;
  std::string error = request->error();
  if (!RequestFailed(*request)) {
    info = VersionInfo::Parse(request->downloadHandler()->text());
    if (!info) error = "not a version record";
  }
  if (!info) {
    LogRequestLine(url + " : " + error, GameSetting::Develop == 2);
    ReConnectRequest([this] { StartCoroutine(RequestServerVersion()); }, "获取版本号出错，是否重新请求？");
    co_return;
  }
  reconnectCount = 0;
  _serverVersionInfo = *info;
  if (updatePanel_) updatePanel_->InitServerVersion(_serverVersionInfo->VersionCode, "");
  if (patchUpdateManager) {
    StartCoroutine(patchUpdateManager->GetLocalPatchSoVersion());
  } else {
    Fire(GetLocalVersionComplete);
  }
}

void UpdateManager::ReConnectRequest(std::function<void()> callback, const std::string& tips) {
  const int taken = reconnectCount++;
  if (taken < 5) {
    StartCoroutine(RunLater(std::move(callback), RetryDelay(taken)));
    return;
  }
  reconnectCount = 0;
  ShowAlert(tips, "确定", "取消", std::move(callback), [] { engine::Application::Quit(0); });
}

bool UpdateManager::CheckIsNeedUpdateBySameVersion() {
  const bool need = GetIsNewPackage() == 0;
  engine::Log::Info(std::string("-------isNewPackage---------------") + (need ? "True" : "False"));
  return need;
}

bool UpdateManager::IsUseSmallPack() { return GameSetting::isSmallPackage || GameSetting::isNormalSmallPackage; }

void UpdateManager::InitLoadViewLocalVersion(const std::string& localPatchVersion) {
  if (updatePanel_ && _localVersionInfo) updatePanel_->InitLocalVersion(_localVersionInfo->VersionCode, localPatchVersion);
}

void UpdateManager::InitLoadViewServerVersion(const std::string& serverPatchVersion) {
  if (updatePanel_ && _serverVersionInfo)
    updatePanel_->InitServerVersion(_serverVersionInfo->VersionCode, serverPatchVersion);
}

void UpdateManager::CheckUpdater() {
  const bool scriptBuild = gameObject() && Launcher.isScriptBuildOn && Launcher.isScriptBuildOn(*gameObject());
  if (scriptBuild || !patchUpdateManager) {
    CheckUpdateRes();
    return;
  }
  isCanUpdateView = false;
  patchUpdateManager->CheckUpdater();
}

void UpdateManager::CheckUpdateRes() {
  isCanUpdateView = true;
  const std::string local = _localVersionInfo ? _localVersionInfo->VersionCode : "";
  const std::string server = _serverVersionInfo ? _serverVersionInfo->VersionCode : "";
  engine::Log::Info("_localVersionInfo.VersionCode = " + local);
  engine::Log::Info("_serverVersionInfo.VersionCode = " + server);
  if (auto* f = PlatformSdkManager::getInstance()) f->GameLogRecord("1", "检查更新中");
  bool need = false;
  if (GameSetting::isUpdate) {
    // Equal is what the comparison calls equal (1.0.0.01 and 1.0.0.1 are), not equal text.
    need = CompareVersion(local, server);
    if (!need) need = CheckIsNeedUpdateBySameVersion();
  }
  if (need) {
    _isDispose = false;
    if (_serverResRootPath.empty()) {
      engine::Log::Error("Resources Server Url is null...");
      return;
    }
    ResetRunCounters();
    OnUpdateVersionRes();
    return;
  }
  if (!FileExists(GetAssetLocalPath(AssetInfoFileName)) || !FileExists(GetAssetLocalPath(ServerAssetInfoFileName))) {
    StartCoroutine(ParserLocalAssetInfo());
    return;
  }
  Fire(UpdateComplete);
}

engine::Routine UpdateManager::ParserLocalAssetInfo() {
  const auto& bounds = ContentSettings::bounds;
  ShowLoadTip("正在解析本地资源列表…大侠请稍等片刻喔~~");
  std::string content;
  if (ContentSettings::isDefaultCombineClientType) {
    const std::string url = GetLocalAssetInfoPath();
    auto request = BoundedGet(url, bounds.maxListBytes, bounds.listTimeoutMs);
    co_await request->SendWebRequest();
    if (request->error().empty()) {
      // The text is copied and read on the pool; the request is let go on the main thread.
      struct Read {
        std::string text;
        AssetInfoTable table;
      };
      auto read = std::make_shared<Read>();
      const engine::WebRequest* answer = request.get();
      auto work = OffMainThread(
          [read, answer] {
            read->text = answer->downloadHandler()->text();
            read->table = ParserResVersionList(read->text);
          },
          request);
      co_await Finished(work);
      if (work->failure.empty()) {
        content = std::move(read->text);
        _localAssetInfoDic = std::move(read->table);
      } else {
        engine::Log::Error(url + " : " + work->failure);
      }
    } else {
      engine::Log::Error(url + " : " + request->error());
    }
  } else {
    _localAssetInfoDic.Clear();
    content = "[]";
  }
  // A local list already there names what earlier runs wrote into the folder: the packaged list
  // (which names less) never replaces it. The write replaces the file in one step.
  const std::string localList = GetAssetLocalPath(AssetInfoFileName);
  if (!FileExists(localList)) FileUtils::WriteFile(localList, content);
  co_await engine::NextFrame{};

  ShowLoadTip("正在解析服务器资源列表…大侠请稍等片刻喔~~");
  for (;;) {
    const std::string url = GetAssetServerPath(std::string(AssetInfoFileName) + "?" +
                                               (_serverVersionInfo ? _serverVersionInfo->VersionCode : ""));
    auto request = BoundedGet(url, bounds.maxListBytes, bounds.listTimeoutMs);
    co_await request->SendWebRequest();
    auto read = std::make_shared<ServerListRead>();
    co_await Finished(ReadServerListOnPool(request, read));
    std::string& text = read->text;
    std::string& why = read->why;
    auto& list = read->list;
    if (list) {
      const std::string copy = GetAssetLocalPath(ServerAssetInfoFileName);
      if (FileUtils::WriteFile(copy, text)) {
        reconnectCount = 0;
        _localAssetInfoDic = std::move(*list);
        break;
      }
      why = "cannot write " + copy;
    }
    engine::Log::Error(url + " : " + why);
    // An unreadable or unreachable list is asked again like the plan's list: silent retries, then
    // the question; its retry runs the repair again.
    if (!TakeSilentListRetry([this] { StartCoroutine(ParserLocalAssetInfo()); })) co_return;
    co_await engine::RealSeconds{RetryDelay(reconnectCount - 1)};
  }
  Fire(UpdateComplete);
}

void UpdateManager::UpdateByGame() {
  if (updateByGameDone_) return;
  if (engine::Application::internetReachability() != engine::NetworkReachability::ReachableViaLocalAreaNetwork) return;
  updateByGameDone_ = true;
  m_UpdateResByGame = true;
  CheckUpdater();
}

void UpdateManager::InitUpdateEvent(UpdateEvent updateComplete, UpdateEvent updateProgress) {
  UpdateComplete = std::move(updateComplete);
  UpdateProgress = std::move(updateProgress);
}

void UpdateManager::DisposeUpdate() {
  UpdateComplete = nullptr;
  UpdateProgress = nullptr;
  EndUpdate(true);
  _isDispose = true;
}

}  // namespace VOVudu::Update
