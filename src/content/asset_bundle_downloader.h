// One background download of one file for Lua: started on a thread of its own, continued on the
// pool by the transfer, written to savePath + ".temp" and moved over savePath at the end. Lua polls
// the status fields from the main thread; the download threads write them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace VOVudu::Manager {

class AssetBundleDownloader {
 public:
  static constexpr const char* TempPrefix = ".temp";

  AssetBundleDownloader(std::string url, std::string savePath);
  ~AssetBundleDownloader();  // disposes a download still open
  AssetBundleDownloader(const AssetBundleDownloader&) = delete;
  AssetBundleDownloader& operator=(const AssetBundleDownloader&) = delete;

  // Settings, read when the download starts.
  int32_t Timeout() const { return s_->Timeout; }
  void SetTimeout(int32_t ms) { s_->Timeout = ms; }
  int32_t ReadWriteTimeout() const { return s_->ReadWriteTimeout; }
  void SetReadWriteTimeout(int32_t ms) { s_->ReadWriteTimeout = ms; }
  int32_t BufferSize() const { return s_->BufferSize; }
  void SetBufferSize(int32_t bytes) { s_->BufferSize = bytes; }
  // 0 lowest … 2 normal … 4 highest, for the start thread.
  int32_t ThreadPriority() const { return s_->ThreadPriority; }
  void SetThreadPriority(int32_t p) { s_->ThreadPriority = p; }
  int32_t ConnectionLimit() const { return s_->ConnectionLimit; }
  void SetConnectionLimit(int32_t n) { s_->ConnectionLimit = n; }
  // Pause after each chunk written, in ms; 0 for none.
  int32_t DownloadSpeedLimit() const { return s_->DownloadSpeedLimit; }
  void SetDownloadSpeedLimit(int32_t ms) { s_->DownloadSpeedLimit = ms; }
  bool UseMD5Compare() const { return s_->UseMD5Compare; }
  void SetUseMD5Compare(bool on) { s_->UseMD5Compare = on; }

  // Status, each field read as a whole; isDone is set after the others.
  int32_t DownloadedSize() const { return s_->DownloadedSize; }
  int32_t TotalSize() const { return s_->TotalSize; }
  float Progress() const { return s_->Progress; }
  bool isDone() const { return s_->isDone; }
  int32_t StatusCode() const { return s_->StatusCode; }
  std::string ErrorMessage() const;
  std::optional<std::string> MD5() const;

  void StartDownload();
  void Dispose();

  struct DownloadInfo;
  struct Shared {
    std::string m_URL;
    std::string m_SavePath;
    std::string m_TempSavePath;

    std::atomic<int32_t> Timeout{120000};
    std::atomic<int32_t> ReadWriteTimeout{120000};
    std::atomic<int32_t> BufferSize{204800};
    std::atomic<int32_t> ThreadPriority{2};
    std::atomic<int32_t> ConnectionLimit{100};
    std::atomic<int32_t> DownloadSpeedLimit{0};
    std::atomic<bool> UseMD5Compare{true};

    std::atomic<int32_t> DownloadedSize{0};
    std::atomic<int32_t> TotalSize{0};
    std::atomic<float> Progress{0};
    std::atomic<bool> isDone{false};
    std::atomic<int32_t> StatusCode{-1};
    mutable std::mutex textLock;
    std::string ErrorMessage;
    std::optional<std::string> MD5;

    std::mutex transferLock;
    std::shared_ptr<DownloadInfo> m_DownloadInfo;  // null when no transfer is open
  };

 private:
  std::shared_ptr<Shared> s_;
};

}  // namespace VOVudu::Manager
