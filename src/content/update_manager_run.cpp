// The updater's download run: the Wi-Fi question, up to three downloads at once with the version
// record last, ten attempts a file, the local list kept current, the end of the run; and what the
// component does every frame for the whole game: the progress on the loading view, the update
// failure reports and the back key.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "content/alert_panel.h"
#include "content/asset_bundle_recompress.h"
#include "content/asset_list_writer.h"
#include "content/content_settings.h"
#include "content/file_utils.h"
#include "content/update_manager.h"
#include "content/update_panel.h"
#include "content/web_request_manager.h"
#include "core/build_secrets.h"
#include "core/game_setting.h"
#include "core/game_url.h"
#include "core/utility.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "platform/platform_sdk_manager.h"

namespace VOVudu::Update {

namespace fs = std::filesystem;
using Assets::Plugins::Code::FileUtils;

namespace {

std::string Whole(double v) { return std::to_string(static_cast<int64_t>(std::llround(v))); }

}  // namespace

std::string UpdateManager::CountUpdateRes() const {
  return Whole(static_cast<double>(_updateCountSize) / 1024.0 * 0.5);
}

std::string UpdateManager::DownloadStatusText(int64_t finished, int64_t total) {
  // A run of zero bytes shows 0%.
  const double p = total > 0 ? static_cast<double>(finished) / static_cast<double>(total) * 100.0 : 0.0;
  const double T = total <= 1048576 ? static_cast<double>(total) / 2048.0 : static_cast<double>(total - 1048576) / 2048.0;
  return "正在为您下载高清资源..." + std::to_string(static_cast<int>(p)) + "% (" + Whole(p * T / 100.0) + "K/" + Whole(T) + "K)";
}

std::string UpdateManager::RecompressStatusText(int progress, int curCount, int maxCount) {
  return "正在为您解压高清资源,该过程不消耗流量..." + std::to_string(progress) + "% (" + std::to_string(curCount) + "/" +
         std::to_string(maxCount) + ")";
}

std::string UpdateManager::DownloadUrl(const AssetUpdateInfo& assetData, int attempt) const {
  if (assetData.Path == VersionInfoFileName) return GetAssetServerPath(assetData.Path) + "?" + LocalTimeStamp();
  return GetAssetServerPath(assetData.Path) + "_" + assetData.Md5 + "?" + std::to_string(attempt);
}

void UpdateManager::StartUpdate() {
  if (engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork) {
    dic.clear();
    StartCoroutine(UpdateNewRes());
    return;
  }
  ShowAlert("你现在处于非WIFI状态，是否更新<color=#ff0000>" + CountUpdateRes() + "KB</color>资源?", "确定", "取消",
            [this] {
              dic.clear();
              StartCoroutine(UpdateNewRes());
            },
            nullptr);
}

engine::Routine UpdateManager::UpdateNewRes() {
  int started = 0;
  for (size_t i = 0; i < _updateResList.size() && started < MaxLoad;) {
    if (!CheckIsCanUpdateVersionInfoFile(&_updateResList[i])) {
      ++i;
      continue;
    }
    AssetUpdateInfo entry = std::move(_updateResList[i]);
    _updateResList.erase(_updateResList.begin() + static_cast<std::ptrdiff_t>(i));
    NewDownloadAssetBundle(entry);
    ++started;
  }
  co_return;
}

engine::Routine UpdateManager::StartDownloadLater(AssetUpdateInfo assetData, double delay) {
  const int run = runId_;
  co_await engine::RealSeconds{delay};
  if (run != runId_) co_return;  // the run ended meanwhile and forgot its counts
  --running_;
  if (_isDispose) co_return;
  NewDownloadAssetBundle(assetData);
}

void UpdateManager::RetryDownload(const AssetUpdateInfo& assetData, int64_t share, const std::string& temp,
                                  int64_t size) {
  std::error_code ec;
  fs::remove(temp, ec);  // a failed attempt leaves nothing behind
  _downloadFinishSize -= share;
  // A file that cannot be written for want of room fails every attempt alike: the player is
  // asked to make room instead, and the attempt is not counted.
  if (NoRoomFor(temp + ".room", size)) {
    ++running_;  // held while the question is open, so the run cannot look finished
    AskForRoom(assetData);
    return;
  }
  const int count = ++dic[assetData.Path];
  if (count < 10) {
    ++running_;  // held until the delayed start, so the run cannot look finished meanwhile
    StartCoroutine(StartDownloadLater(assetData, RetryDelay(count - 1)));
  } else {
    _isError = true;
    // A file given up on is done but not downloaded: its bytes do not count as progress, so
    // the view never reaches 100 % after a failure.
    ++_downloadFinishResNumber;
    StartNext();
  }
}

// One request and its four answers (done, failed, timed out, progress), each beside the request it
// answers; every answer past its first lines is one call.
void UpdateManager::NewDownloadAssetBundle(const AssetUpdateInfo& assetData) {
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    ShowQuitAlert("更新失败，请检查网络", "确定");
    return;
  }
  const int attempt = dic.contains(assetData.Path) ? dic[assetData.Path] : 0;
  const std::string url = DownloadUrl(assetData, attempt);
  const std::string target = GetAssetLocalPath(assetData.Path);
  const std::string temp = target + "_Temp";
  const int64_t size = std::stoll(assetData.Size);
  auto share = std::make_shared<int64_t>(0);
  const int run = runId_;
  ++running_;

  auto live = [this, run] { return run == runId_ && !_isDispose; };
  // A failed attempt: its log line, its failure report, then the retry rule.
  auto fail = [this, assetData, share, temp, size](const std::string& logLine, const std::string& report) {
    engine::Log::Info(logLine);
    requestError(report);
    RetryDownload(assetData, *share, temp, size);
  };

  WebRequestManager::Instance()->WebRequestDownload(
      url, temp,
      [=, this](engine::WebRequest& request) {
        if (!live()) return;
        --running_;
        const long code = request.responseCode();
        if (code != 200) {
          const std::string line = "加载" + url + "失败, 返回码为：" + std::to_string(code);
          fail(line, line);
        } else if (!CheckDataValid(assetData, request)) {
          const std::string line = "加载" + url + "的MD5失败";
          fail(line, line);
        } else if (_isError && assetData.Path == VersionInfoFileName) {
          std::error_code ec;
          fs::remove(temp, ec);
          OnDownloadFinished(assetData, *share);
        } else {
          WriteAssetOnLocal(assetData, target, temp, [this, assetData, share] { OnDownloadFinished(assetData, *share); });
        }
        RaiseProgress();
      },
      [=, this](int64_t code) {
        if (!live()) return;
        --running_;
        const std::string line = "加载" + url + "出错：" + std::to_string(code);
        fail(line, line);
        RaiseProgress();
      },
      [=, this] {
        if (!live()) return;
        --running_;
        fail("加载" + url + "超时" + std::to_string(attempt), "加载" + url + "超时");
        RaiseProgress();
      },
      [=, this](float p) {
        if (!live()) return;
        const int64_t done = static_cast<int64_t>(static_cast<double>(size) * p);
        _downloadFinishSize += done - *share;
        *share = done;
        RaiseProgress();
      },
      // The answer may not pass the file's listed size; a trickle below the floor ends the attempt.
      ContentSettings::Limits(static_cast<uint64_t>(std::max<int64_t>(size, 1)),
                              ContentSettings::bounds.fileTimeoutMs));
}

void UpdateManager::AskForRoom(AssetUpdateInfo assetData) {
  waitingForRoom_.push_back(std::move(assetData));
  if (waitingForRoom_.size() > 1) return;  // the question is open already
  const int run = runId_;
  ShowAlert(
      "磁盘空间不足，请清理一些磁盘空间后重试。", "重试", "退出",
      [this, run] {
        if (run != runId_) return;
        auto again = std::move(waitingForRoom_);
        waitingForRoom_.clear();
        for (auto& entry : again) {
          --running_;
          if (!_isDispose) NewDownloadAssetBundle(entry);
        }
      },
      [] { engine::Application::Quit(0); });
}

void UpdateManager::OnDownloadFinished(const AssetUpdateInfo& assetData, int64_t share) {
  ++_downloadFinishResNumber;
  _downloadFinishSize += std::stoll(assetData.Size) - share;
  StartNext();
}

void UpdateManager::StartNext() {
  if (_updateResList.empty() || _isDispose) return;
  if (!CheckIsCanUpdateVersionInfoFile(&_updateResList.front())) return;
  AssetUpdateInfo entry = std::move(_updateResList.front());
  _updateResList.erase(_updateResList.begin());
  NewDownloadAssetBundle(entry);
}

void UpdateManager::WriteAssetOnLocal(const AssetUpdateInfo& assetData, const std::string& savePath,
                                      const std::string& saveTempPath, const std::function<void()>& callback) {
  if (!_isDispose) {
    try {
      // The tested file is renamed over the target in one step, so a good target is never lost
      // to a failed move.
      auto lock = FileUtils::LockPath(savePath);
      fs::create_directories(fs::path(savePath).parent_path());
      fs::rename(saveTempPath, savePath);
      lock.unlock();
      _unsyncedFiles.push_back(savePath);
      ChangeLocalAssetInfo(assetData);
    } catch (const std::exception& e) {
      _isError = true;
      engine::Log::Error(std::string("WriteAssetOnLocal ") + savePath + ": " + e.what());
    }
  }
  if (callback) callback();
}

void UpdateManager::ChangeLocalAssetInfo(const AssetUpdateInfo& data) {
  _localAssetInfoDic.Set(data);
  if (writerKeepsTable_) _localChanges.push_back(data);
  if (!m_UpdateResByGame && _downloadFinishResNumber % 10 == 0) WriteLocalAssetInfo();
}

// The list goes to the writer thread; the frame goes on while it is written. Once the writer keeps
// its own copy of the table, it gets only the entries changed since the last write (the text is
// made there); before that, the whole list as text.
bool UpdateManager::WriteLocalAssetInfo() {
  // Without a table of this run (the run ended, none began, or the plan has it) there is nothing
  // to write: an empty list would make the folder's files unknown.
  if (_isDispose || !hasLocalTable_) return false;
  const std::string path = GetAssetLocalPath(AssetInfoFileName);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (writerKeepsTable_) {
    AssetListWriter::Apply(path, std::move(_localChanges), std::move(_unsyncedFiles));
    _localChanges.clear();
  } else {
    AssetListWriter::Write(path, SerializeAssetList(_localAssetInfoDic), std::move(_unsyncedFiles));
  }
  _unsyncedFiles.clear();
  return true;
}

void UpdateManager::EndUpdate(bool isWriteAsset) {
  if (ending_) return;
  endWroteList_ = isWriteAsset && WriteLocalAssetInfo();
  // The run ends with its list on the disk: at once when nothing is being written, else in the
  // first frame after the writer is done (Update looks every frame).
  ending_ = true;
  FinishEndUpdate();
}

void UpdateManager::FinishEndUpdate() {
  const std::string list = GetAssetLocalPath(AssetInfoFileName);
  const std::string copy = GetAssetLocalPath(ServerAssetInfoFileName);
  if (!ending_ || AssetListWriter::Busy(list) || AssetListWriter::Busy(copy)) return;
  ending_ = false;
  if (!AssetListWriter::Wait(copy)) LogRequestLine("cannot write " + copy, GameSetting::Develop == 2);
  // The version record may be in already: without the list that names the run's files the folder
  // does not hold that version, so the run failed and the next start updates again.
  if (endWroteList_ && !AssetListWriter::Wait(list)) {
    engine::Log::Error("cannot write " + list);
    _isError = true;
    SetNewPackage(0);
    engine::Prefs::Save();
  }
  endWroteList_ = false;
  _unsyncedFiles.clear();
  RemoveUpdater();
  if (UpdateComplete) {
    if (!_isError) {
      SetNewPackage(1);
      engine::Prefs::Save();
    }
    Fire(UpdateComplete);
  }
}

void UpdateManager::ResetRunCounters() {
  _updateCountSize = 0;
  _downloadFinishSize = 0;
  _updateResCount = 0;
  _downloadFinishResNumber = 0;
}

void UpdateManager::RemoveUpdater() {
  UpdateProgress = nullptr;
  m_UpdateResByGame = false;
  ResetRunCounters();
  _localAssetInfoDic.Clear();
  hasLocalTable_ = false;
  ReleaseWriterTable();
  _updateResList.clear();
  _serverAssetInfoDic.Clear();
  waitingForRoom_.clear();
  ++runId_;
  running_ = 0;
}

void UpdateManager::ReleaseWriterTable() {
  if (!writerKeepsTable_) return;
  AssetListWriter::Drop(GetAssetLocalPath(AssetInfoFileName));
  writerKeepsTable_ = false;
  _localChanges.clear();
}

void UpdateManager::requestError(const std::string& str) {
  if (errerStrDic.contains(str)) return;
  if (errerStrDic.size() >= 100) errerStrDic.clear();
  errerStrDic.insert(str);
  errorQueue.push_back(str);
}

std::string UpdateManager::ErrorReportUrl() {
  const auto& data = GameURL::Data();
  if (data.is_object()) {
    auto it = data.find("loginErrolURL");
    if (it != data.end() && it->is_string()) return it->get<std::string>();
  }
  return "";
}

engine::WebForm UpdateManager::ErrorReportForm(const std::string& text, int64_t time) {
  const std::string timeText = std::to_string(time);
  engine::WebForm form;
  form.AddField("time", timeText);
  form.AddField("error", text);
  // The salt is a build setting; it goes into the signature only, never into a log.
  form.AddField("sign", UserMd5(text + timeText + BuildSecrets::signSalt));
  form.AddField("channel", Utility::GetChannel());
  form.AddField("account", "system");
  form.AddField("player_id", "11222");
  form.AddField("nickname", "system");
  form.AddField("machine", engine::Application::deviceModel());
  return form;
}

engine::Routine UpdateManager::postError(std::string url, engine::WebForm postForm) {
  auto request = engine::WebRequest::Post(url, postForm);
  // The answer is not read; a report that hangs must not keep its transfer for good.
  request->limits = ContentSettings::Limits(ContentSettings::bounds.maxReportAnswerBytes,
                                            ContentSettings::bounds.requestTimeoutMs);
  ++reportsInFlight_;
  co_await request->SendWebRequest();
  --reportsInFlight_;
  request->Dispose();
}

void UpdateManager::sdkQuit() {
  auto* facade = PlatformSdkManager::getInstance();
  if (!facade) return;
  facade->customCallBack = [self = engine::HandleOf(this)](const std::optional<std::string>& str) {
    auto* me = self.get();
    if (!me || !str || *str != "exit" || me->_quitAlertView) return;
    me->_quitAlertView = std::make_shared<AlertPanel>();
    me->_quitAlertView->Show(
        "你确定要退出游戏吗？", "确定", "取消",
        [self] {
          if (auto* m = self.get()) m->_quitAlertView.reset();
          engine::Application::Quit(0);
        },
        [self] {
          if (auto* m = self.get()) m->_quitAlertView.reset();
        });
  };
  facade->vlsdk_Quit();
}

void UpdateManager::Update() {
  if (isCanUpdateView && updatePanel_) {
    updatePanel_->SetTipsAnimationOnZip(isAnimtaionTip, zipDecompressProcess);
    if (recompressHandler) {
      updatePanel_->setProgress(recompressHandler->progress);
      updatePanel_->InitView(true,
                             RecompressStatusText(recompressHandler->progress, recompressHandler->curCount,
                                                  recompressHandler->maxCount),
                             engine::Time::deltaTime());
    } else if (_updateResCount > 0) {
      const double p = _updateCountSize > 0
                           ? static_cast<double>(_downloadFinishSize) / static_cast<double>(_updateCountSize) * 100.0
                           : 0.0;
      updatePanel_->setProgress(static_cast<int>(p));
      updatePanel_->InitView(true, DownloadStatusText(_downloadFinishSize, _updateCountSize), engine::Time::deltaTime());
    }
  }
  if (ending_) FinishEndUpdate();
  else if (_updateResCount > 0 && _downloadFinishResNumber >= _updateResCount) EndUpdate(true);
  const double now = engine::Time::realtimeSinceStartup();
  if (!errorQueue.empty() && now - lastSendErrorTime > 5.0) {
    std::string text = std::move(errorQueue.front());
    errorQueue.pop_front();
    const std::string url = ErrorReportUrl();
    if (!url.empty()) StartCoroutine(postError(url, ErrorReportForm(text, static_cast<int64_t>(std::time(nullptr)))));
    lastSendErrorTime = now;
  }
  // Once the loading view is gone, the back key is Lua's (the quit question needs the view).
  if (engine::Application::platform() == engine::RuntimePlatform::Android &&
      engine::Input::GetKeyDown(engine::KeyCode::Escape) && engine::GameObject::Find("UpdatePanel"))
    sdkQuit();
}

}  // namespace VOVudu::Update
