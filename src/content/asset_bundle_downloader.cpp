#include "content/asset_bundle_downloader.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "content/http_util_transfer.h"
#include "content/thread_pool.h"
#include "engine/md5.h"

namespace VOVudu::Manager {

namespace fs = std::filesystem;
using Assets::Code::_Net::HttpTransfer;
using Assets::Code::_Net::HttpTransferResult;
using Assets::Code::_Net::HttpTransferSettings;

// The open transfer; used by one download thread at a time. Whoever ends the download first (the
// transfer or Dispose) claims it; the other then stops without touching the status.
struct AssetBundleDownloader::DownloadInfo {
  std::atomic<bool> released{false};
  std::atomic<bool> cancelled{false};
  std::FILE* file = nullptr;
  std::vector<uint8_t> buffer;
  bool useMd5 = false;
  engine::Md5 md5;
  HttpTransferSettings request;

  ~DownloadInfo() {
    if (file) std::fclose(file);
  }
};

namespace {

using Shared = AssetBundleDownloader::Shared;
using DownloadInfo = AssetBundleDownloader::DownloadInfo;

void SetText(Shared& s, std::string error, std::optional<std::string> md5 = std::nullopt, bool setMd5 = false) {
  std::lock_guard lock(s.textLock);
  s.ErrorMessage = std::move(error);
  if (setMd5) s.MD5 = std::move(md5);
}

// Takes the transfer away from the downloader; false when Dispose (or another step) did first.
bool Claim(Shared& s, const std::shared_ptr<DownloadInfo>& info) {
  if (info->released.exchange(true)) return false;
  std::lock_guard lock(s.transferLock);
  if (s.m_DownloadInfo == info) s.m_DownloadInfo.reset();
  return true;
}

void Fail(Shared& s, const std::shared_ptr<DownloadInfo>& info, const std::string& message, int32_t status = -1) {
  if (!Claim(s, info)) return;
  SetText(s, message);
  if (status != -1) s.StatusCode = status;
  s.isDone = true;
}

void Finish(const std::shared_ptr<Shared>& sp, const std::shared_ptr<DownloadInfo>& info) {
  Shared& s = *sp;
  if (s.DownloadedSize.load() != s.TotalSize.load() || s.Progress.load() < 1.0f) {
    if (!Claim(s, info)) return;
    SetText(s, "Read Data Error.");
    s.StatusCode = 16;
    s.isDone = true;
    return;
  }
  std::FILE* f = info->file;
  info->file = nullptr;
  if (std::fclose(f) != 0) throw std::system_error(errno, std::generic_category(), "close " + s.m_TempSavePath);
  std::optional<std::string> md5;
  if (info->useMd5) {
    md5 = info->md5.HexDigest();
  }
  if (!Claim(s, info)) return;
  // The transfer is claimed: from here every failure must end the download itself.
  std::error_code ec;
  fs::rename(s.m_TempSavePath, s.m_SavePath, ec);  // one step: a file target is replaced, never lost
  if (ec) {
    std::string message = "Cannot move " + s.m_TempSavePath + " to " + s.m_SavePath + ": " + ec.message();
    fs::remove(s.m_TempSavePath, ec);
    SetText(s, std::move(message));
    s.StatusCode = 16;
    s.isDone = true;
    return;
  }
  {
    std::lock_guard lock(s.textLock);
    if (md5) s.MD5 = std::move(md5);
  }
  s.StatusCode = 0;
  s.isDone = true;
}

// The response and every read, on a pool thread.
void RunTransfer(const std::shared_ptr<Shared>& sp, const std::shared_ptr<DownloadInfo>& info) {
  Shared& s = *sp;
  try {
    HttpTransferResult r = HttpTransfer::Get(
        info->request, info->buffer.data(), info->buffer.size(),
        [&](int64_t length) {
          s.TotalSize = length < 0 ? -1 : static_cast<int32_t>(length);
        },
        [&](const uint8_t* data, std::size_t size) {
          if (info->cancelled) return false;
          if (std::fwrite(data, 1, size, info->file) != size) {
            throw std::system_error(errno, std::generic_category(), "write " + s.m_TempSavePath);
          }
          if (info->useMd5) info->md5.Update(data, size);
          int32_t done = s.DownloadedSize += static_cast<int32_t>(size);
          int32_t total = s.TotalSize;
          if (total > 0) s.Progress = static_cast<float>(done) / static_cast<float>(total);
          int32_t pause = s.DownloadSpeedLimit;
          if (pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
          return true;
        });
    if (info->cancelled) return;
    switch (r.kind) {
      case HttpTransferResult::Kind::Completed:
        Finish(sp, info);
        break;
      case HttpTransferResult::Kind::Stopped:
        break;
      case HttpTransferResult::Kind::NotHttp:
        Fail(s, info, "The address is not an HTTP address: " + s.m_URL);
        break;
      case HttpTransferResult::Kind::Transport:
        Fail(s, info, r.message, static_cast<int32_t>(r.status));
        break;
      case HttpTransferResult::Kind::Other:
        Fail(s, info, r.message);
        break;
    }
  } catch (const std::exception& e) {
    Fail(s, info, e.what());
  }
}

// The start thread: prepares the file and the request and hands the transfer to the pool.
void Start(const std::shared_ptr<Shared>& sp, const std::shared_ptr<DownloadInfo>& info) {
  Shared& s = *sp;
  static const int kNice[] = {10, 5, 0, -5, -10};
  int32_t priority = std::clamp<int32_t>(s.ThreadPriority, 0, 4);
  if (priority != 2) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice[priority]);  // best effort
  try {
    if (info->cancelled) return;
    std::error_code ec;
    if (fs::exists(s.m_TempSavePath, ec)) fs::remove(s.m_TempSavePath);
    fs::path folder = fs::path(s.m_SavePath).parent_path();
    if (!folder.empty()) fs::create_directories(folder);
    info->file = std::fopen(s.m_TempSavePath.c_str(), "wb");
    if (!info->file) throw std::system_error(errno, std::generic_category(), "open " + s.m_TempSavePath);
    std::setvbuf(info->file, nullptr, _IONBF, 0);
    info->buffer.assign(static_cast<std::size_t>(std::max<int32_t>(1, s.BufferSize)), 0);
    info->useMd5 = s.UseMD5Compare;
    if (info->useMd5) info->md5.Reset();
    info->request.url = s.m_URL;
    info->request.connectionLimit = s.ConnectionLimit;
    info->request.timeoutMs = s.Timeout;
    info->request.readWriteTimeoutMs = s.ReadWriteTimeout;
    info->request.contentType = "application/octet-stream";
    info->request.cancel = &info->cancelled;
    if (info->cancelled) return;
    qrva::ThreadPool& pool = qrva::ThreadPool::Shared();
    HttpTransfer::CancelAtExit();
    pool.QueueUserWorkItem([sp, info] { RunTransfer(sp, info); });
  } catch (const std::exception& e) {
    Fail(s, info, e.what());
  }
}

}  // namespace

AssetBundleDownloader::AssetBundleDownloader(std::string url, std::string savePath) : s_(std::make_shared<Shared>()) {
  HttpTransfer::GlobalInit();
  s_->m_URL = std::move(url);
  s_->m_SavePath = std::move(savePath);
  s_->m_TempSavePath = s_->m_SavePath + TempPrefix;
}

AssetBundleDownloader::~AssetBundleDownloader() { Dispose(); }

std::string AssetBundleDownloader::ErrorMessage() const {
  std::lock_guard lock(s_->textLock);
  return s_->ErrorMessage;
}

std::optional<std::string> AssetBundleDownloader::MD5() const {
  std::lock_guard lock(s_->textLock);
  return s_->MD5;
}

void AssetBundleDownloader::StartDownload() {
  auto info = std::make_shared<DownloadInfo>();
  {
    std::lock_guard lock(s_->transferLock);
    if (s_->m_DownloadInfo) return;  // already running
    s_->m_DownloadInfo = info;
  }
  // The start thread holds what it uses, so it needs no joining.
  std::thread([sp = s_, info] { Start(sp, info); }).detach();
}

void AssetBundleDownloader::Dispose() {
  s_->isDone = true;
  std::shared_ptr<DownloadInfo> info;
  {
    std::lock_guard lock(s_->transferLock);
    info.swap(s_->m_DownloadInfo);
  }
  if (!info) return;
  // The thread that uses the transfer sees this at its next step, stops and closes what it opened.
  info->released = true;
  info->cancelled = true;
}

}  // namespace VOVudu::Manager
