// WwwDownLoadFile: the in-game asset list (pending entries, merges, the writer thread).
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "content/content_settings.h"
#include "content/file_utils.h"
#include "content/thread_pool.h"
#include "content/update_manager.h"
#include "content/www_download_file.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/web_request.h"

namespace Assets::Code::_Net {

namespace fs = std::filesystem;
using VOVudu::Update::AssetUpdateInfo;

namespace {

// A decimal byte count as the list stores it; anything else is the caller's error.
int64_t ParseSize(const std::string& text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw std::invalid_argument("asset size is not a decimal number: \"" + text + "\"");
  }
  return value;
}

std::string SizeText(float kb) {
  if (std::floor(kb) == kb && std::fabs(kb) < 1e15f) return std::to_string(static_cast<long long>(kb));
  std::ostringstream out;
  out << kb;
  return out.str();
}

}  // namespace

std::vector<AssetUpdateInfo> WwwDownLoadFile::LocalAssetInfoList() {
  std::lock_guard lock(_lockObject);
  return _localAssetInfoList.items();
}

void WwwDownLoadFile::SetAssetInfos() {
  isEnd = false;
  if (!_localAssetInfoDic && !_isLoadingAssetInfo) StartCoroutine(ReadLocalAssetInfo());
}

engine::Routine WwwDownLoadFile::ReadLocalAssetInfo() {
  _isLoadingAssetInfo = true;
  std::string path = GetBasePath(AssetSource::Cache, AssetInfoFileName);
  std::string url;
  std::error_code ec;
  if (fs::exists(path, ec)) {
    url = "file:///" + path;
  } else if (VOVudu::Update::ContentSettings::isDefaultCombineClientType) {
    path = GetBasePath(AssetSource::StreamingAssets, AssetInfoFileName);
    url = path;
  }
  if (url.empty()) {
    _localAssetInfoDic.emplace();
    {
      std::lock_guard lock(_lockObject);
      _localAssetInfoList.Clear();
    }
    WriteAssetInfos(false);
    _isLoadingAssetInfo = false;
    co_return;
  }
  auto request = engine::WebRequest::Get(url);
  co_await request->SendWebRequest();
  if (request->error().empty()) {
    _localAssetInfoDic = ParserResVersionList(request->downloadHandler()->text(), true);
    WriteAssetInfos(false);
  } else {
    engine::Log::Error(path + " : " + request->error());
  }
  request->Dispose();
  _isLoadingAssetInfo = false;
}

void WwwDownLoadFile::UpdateAssetInfo(const std::string& assetInfo, bool isEndArg, const std::string& md5,
                                      const std::string& size) {
  if (assetInfo.empty()) return;
  auto report = std::make_shared<Report>();
  report->entry = AssetUpdateInfo{assetInfo, "", ""};
  report->isEnd = isEndArg;
  if (md5.empty()) {
    // The file is read on the pool; its measure comes back at a frame boundary.
    const std::string path = GetBasePath(AssetSource::Cache, assetInfo);
    _reports.push_back(report);
    qrva::ThreadPool::Shared().QueueUserWorkItem([self = engine::HandleOf(this), report, path] {
      std::string error;
      std::optional<AssetUpdateInfo> measured;
      try {
        int64_t bytes = -1;
        std::string sum = VOVudu::Update::UpdateManager::GetMd5(path, bytes);
        if (bytes >= 0) measured = AssetUpdateInfo{report->entry->Path, std::to_string(bytes), std::move(sum)};
      } catch (const std::exception& e) {
        error = e.what();
      }
      engine::MainThread::Post([self, report, measured = std::move(measured), error] {
        auto* me = self.get();
        if (!me) return;
        if (!error.empty())
          engine::Log::Error("从serverAssetInfo中获取不到md5,   " + report->entry->Path + ",      " + error);
        report->entry = measured;
        report->ready = true;
        me->TakeReadyReports();
      });
    });
    return;
  }
  ParseSize(size);  // a size that is no number is refused at once
  report->entry->Size = size;
  report->entry->Md5 = md5;
  report->ready = true;
  _reports.push_back(report);
  TakeReadyReports();
}

void WwwDownLoadFile::TakeReadyReports() {
  while (!_reports.empty() && _reports.front()->ready) {
    auto report = std::move(_reports.front());
    _reports.pop_front();
    isEnd = report->isEnd;
    if (report->entry) {
      _curCacheWriteSize += static_cast<float>(ParseSize(report->entry->Size) / 1024);
      _localAssetInfoTempDic.Set(*report->entry);
    }
    if (!_isLoadingAssetInfo) WriteAssetInfos(false);
  }
}

void WwwDownLoadFile::WriteAssetInfoImmediately(bool isForce) {
  if (_curCacheWriteSize > 0 || isForce) WriteAssetInfos(true);
}

void WwwDownLoadFile::WriteAssetInfos(bool isImmediately) {
  if (!isImmediately && _curCacheWriteSize < _limitCacheWriteSize && !isEnd) return;
  // Before the local list has been read there is nothing to merge into: the pending entries wait
  // for the first merge after the read.
  if (!_localAssetInfoDic) return;
  {
    std::lock_guard lock(_lockObject);
    for (const auto& ref : _localAssetInfoTempDic) {
      AssetUpdateInfo pending = ref.ToInfo();
      if (_localAssetInfoDic->contains(pending.Path)) _localAssetInfoList.Remove(pending.Path);
      _localAssetInfoList.Add(pending);
      _localAssetInfoDic->Set(pending);
    }
  }
  engine::Log::Info("--------------------writeAssetInfo ------------------ : " + SizeText(_curCacheWriteSize));
  std::error_code ec;
  fs::create_directories(fs::path(_localAssetInfoFilePath).parent_path(), ec);
  {
    std::lock_guard lock(_lockObject);
    isUpdateAssetInfo = true;
  }
  StartWriter();
  _localAssetInfoTempDic.Clear();
  _curCacheWriteSize = 0;
}

void WwwDownLoadFile::StartWriter() {
  if (writeAssetInfoThread.joinable()) return;
  {
    std::lock_guard lock(_writerWaitLock);
    _writerStop = false;
  }
  writeAssetInfoThread = std::thread([this] { WriterLoop(); });
}

void WwwDownLoadFile::StopWriter() {
  if (!writeAssetInfoThread.joinable()) return;
  {
    std::lock_guard lock(_writerWaitLock);
    _writerStop = true;
  }
  _writerWake.notify_all();
  writeAssetInfoThread.join();
}

void WwwDownLoadFile::WriterLoop() {
  for (;;) {
    bool stopping;
    {
      std::unique_lock lock(_writerWaitLock);
      stopping = _writerWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return _writerStop; });
    }
    // Several merges within one wait give one write; a merge during a write gives one more.
    if (isUpdateAssetInfo.exchange(false)) {
      std::string text;
      {
        std::lock_guard lock(_lockObject);
        if (!_localAssetInfoList.empty()) text = _localAssetInfoList.Serialize();
      }
      if (!text.empty()) Assets::Plugins::Code::FileUtils::WriteFile(_localAssetInfoFilePath, text);
    }
    if (stopping) return;  // the last merge has been written above
  }
}

}  // namespace Assets::Code::_Net
