#include "content/http_util.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "content/md5_hex.h"
#include "content/thread_pool.h"
#include "content/www_download_file.h"
#include "engine/log.h"

namespace Assets::Code::_Net {

namespace fs = std::filesystem;

HttpUtil::ByteDataPtr HttpUtil::curByteDataCache = std::make_shared<HttpUtil::ByteDataStruct>();

namespace {

// Puts the progress record in its final state whichever way a transfer ends, so the pump
// delivers what was counted and drops the record.
class FinalProgress {
 public:
  explicit FinalProgress(const HttpUtil::ThreadCallBackPtr& record) : record_(record) {}
  ~FinalProgress() { HttpUtil::UpdateProgressCallback(record_, HttpUtil::ThreadCallBack::Final, 0, false); }
  FinalProgress(const FinalProgress&) = delete;
  FinalProgress& operator=(const FinalProgress&) = delete;

 private:
  const HttpUtil::ThreadCallBackPtr& record_;
};

}  // namespace

int32_t HttpUtil::PooledByteDataCount() {
  std::lock_guard lock(_syncObjectLock);
  int32_t n = 0;
  for (auto* p = curByteDataCache->next.get(); p; p = p->next.get()) ++n;
  return n;
}

void HttpUtil::Queue(DownLoadInfo info) {
  HttpTransfer::GlobalInit();  // before any worker can start a transfer
  _isStop = false;
  info.stopGeneration = _stopGeneration.load();
  qrva::ThreadPool& pool = qrva::ThreadPool::Shared();
  HttpTransfer::CancelAtExit();
  pool.QueueUserWorkItem([info = std::move(info)] { LuaDownloadFile(info); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpUtil::QueueLuaDownloadFile(DownLoadInfo info) {
  HttpTransfer::GlobalInit();
  info.stopGeneration = _stopGeneration.load();
  qrva::ThreadPool& pool = qrva::ThreadPool::Shared();
  HttpTransfer::CancelAtExit();
  pool.QueueUserWorkItem([info = std::move(info)] { LuaDownloadFile(info); });
}

void HttpUtil::ThreadDownloadFile(const std::string& strFileName, const std::string& fileDownloadUrl,
                                  Callback appendSizeNotify, Callback finishCb) {
  Queue({strFileName, fileDownloadUrl, "", std::move(appendSizeNotify), std::move(finishCb)});
}

void HttpUtil::NewThreadDownloadFile(const std::string& strFileName, const std::string& fileDownloadUrl,
                                     const std::string& md5, Callback appendSizeNotify, Callback finishCb) {
  Queue({strFileName, fileDownloadUrl, md5, std::move(appendSizeNotify), std::move(finishCb)});
}

void HttpUtil::StopLuaDownloadThread() {
  engine::Log::Info("清理下载线程======");
  ++_stopGeneration;
  _isStop = true;
  std::lock_guard lock(_syncObjectLock);
  curByteDataCache->next.reset();
}

void HttpUtil::LuaDownloadFile(const DownLoadInfo& info) {
  const uint64_t generation = info.stopGeneration;
  if (Stopped(generation)) return;
  ThreadCallBackPtr progress;
  if (info.AppendSizeNotify) progress = CreateThreadCallBack(ThreadCallBack::Idle, info.AppendSizeNotify, 0);

  const std::string temp = info.StrFileName + "_temp";
  FileDelelte(temp);
  std::error_code ec;
  fs::path folder = fs::path(info.StrFileName).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);  // a failure shows when the file is opened

  int32_t result = ReceiveData(info.FileDownloadUrl, temp, progress, generation);
  if (Stopped(generation)) return;
  if (result == 0) result = SaveFileAndEqualsMD5(temp, info.StrFileName, info.md5) ? 0 : 16;
  if (info.FinishCb) CreateThreadCallBack(ThreadCallBack::Final, info.FinishCb, result);
}

int32_t HttpUtil::ReceiveData(const std::string& url, const std::string& tempFilePath,
                              const ThreadCallBackPtr& progress) {
  return ReceiveData(url, tempFilePath, progress, _stopGeneration.load());
}

int32_t HttpUtil::ReceiveData(const std::string& url, const std::string& tempFilePath,
                              const ThreadCallBackPtr& progress, uint64_t stopGeneration) {
  FinalProgress finalProgress(progress);
  HttpTransferSettings request;
  request.url = url;
  InitRequestInfo(request);

  std::FILE* file = std::fopen(tempFilePath.c_str(), "wb");
  if (!file) {
    engine::Log::Error(url + " 下载出错：" + std::strerror(errno));
    return 16;
  }
  ByteDataPtr buffer = PopByteData();
  if (!buffer) {
    std::fclose(file);
    return 16;
  }
  std::setvbuf(file, nullptr, _IONBF, 0);  // each read goes to the file as it is

  int32_t result = 16;
  try {
    HttpTransferResult r = HttpTransfer::Get(
        request, buffer->byteCache.data(), buffer->byteCache.size(), nullptr,
        [&](const uint8_t* data, std::size_t size) {
          // One read per 50 ms at most for each transfer.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          if (Stopped(stopGeneration)) return false;
          if (std::fwrite(data, 1, size, file) != size) {
            throw std::system_error(errno, std::generic_category(), "write " + tempFilePath);
          }
          UpdateProgressCallback(progress, ThreadCallBack::Progress, static_cast<int32_t>(size), false);
          return true;
        });
    switch (r.kind) {
      case HttpTransferResult::Kind::Completed:
      case HttpTransferResult::Kind::Stopped:
        result = Stopped(stopGeneration) ? 16 : 0;
        break;
      case HttpTransferResult::Kind::NotHttp:
        result = 16;
        break;
      case HttpTransferResult::Kind::Transport:
        result = static_cast<int32_t>(r.status);
        engine::Log::Error(url + " 下载出错：" + r.message + "     :     " + WebExceptionStatusName(r.status));
        break;
      case HttpTransferResult::Kind::Other:
        result = 16;
        engine::Log::Error(url + " 下载出错：" + r.message);
        break;
    }
  } catch (const std::exception& e) {
    result = 16;
    engine::Log::Error(url + " 下载出错：" + e.what());
  }
  // A failed close means the file is incomplete.
  if (std::fclose(file) != 0 && result == 0) {
    result = 16;
    engine::Log::Error(url + " 下载出错：" + std::strerror(errno));
  }
  PushByteData(std::move(buffer));
  return result;
}

bool HttpUtil::SaveFileAndEqualsMD5(const std::string& tempFilePath, const std::string& saveFilePath,
                                    const std::string& md5) {
  std::error_code ec;
  if (!fs::exists(tempFilePath, ec)) return false;
  try {
    // The new file is checked before it replaces anything, so a damaged download leaves the old one.
    if (!md5.empty()) {
      std::string cur = VOVudu::Update::Md5OfFile(tempFilePath);
      if (cur != md5) {  // exact text: the expected value must be lower-case
        fs::remove(tempFilePath, ec);
        engine::Log::Error("assetMd5 no same :" + saveFilePath + ",   md5: " + md5 + ", curMd5: " + cur);
        return false;
      }
    }
    fs::rename(tempFilePath, saveFilePath);  // one step: the target is the old file or the new one
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("saveFile or equals md5 is error: ") + e.what());
    return false;
  }
}

HttpUtil::ThreadCallBackPtr HttpUtil::CreateThreadCallBack(int32_t state, Callback callback, int32_t param) {
  auto record = std::make_shared<ThreadCallBack>();
  record->State = state;
  record->CallBack = std::move(callback);
  record->Param = param;
  // The record is complete before anyone else can see it, so it is posted without holding its
  // lock: the only lock order left is the pump's (list, then record).
  WwwDownLoadFile* pump = WwwDownLoadFile::Instance();
  if (!pump) throw std::logic_error("WwwDownLoadFile is not there to deliver download callbacks");
  pump->AddThreadCallBack(record);
  return record;
}

void HttpUtil::UpdateProgressCallback(const ThreadCallBackPtr& record, int32_t state, int32_t progress,
                                      bool isClear) {
  if (!record) return;
  std::lock_guard lock(record->Lock());
  if (isClear) record->CallBack = nullptr;
  record->State = state;
  record->Param += progress;
}

HttpUtil::ByteDataPtr HttpUtil::PopByteData() {
  if (_isStop) return nullptr;
  int32_t count = 0;
  {
    std::lock_guard lock(_syncObjectLock);
    ByteDataStruct* last = curByteDataCache.get();
    while (last->next) last = last->next.get();
    if (last != curByteDataCache.get()) {
      // The most recently returned buffer comes out first.
      ByteDataPtr prev = last->pre.lock();
      ByteDataPtr node = std::move(prev->next);
      node->pre.reset();
      return node;
    }
    count = ++curByteDataCount;
  }
  auto node = std::make_shared<ByteDataStruct>();
  node->byteCache.assign(static_cast<std::size_t>(std::max<int32_t>(1, buffSize.load())), 0);
  engine::Log::Info("<color=#00ff00>pop byteData in " + std::to_string(count) + "</color>");
  return node;
}

void HttpUtil::PushByteData(ByteDataPtr node) {
  if (!node) return;
  engine::Log::Info("<color=#ff00ff>push byteData To " + std::to_string(curByteDataCount.load()) + "</color>");
  if (_isStop) return;  // dropped with its buffer
  std::fill(node->byteCache.begin(), node->byteCache.end(), uint8_t{0});
  std::lock_guard lock(_syncObjectLock);
  ByteDataPtr last = curByteDataCache;
  for (;;) {
    if (last == node) return;  // already pooled (Lua can push a node twice)
    if (!last->next) break;
    last = last->next;
  }
  node->pre = last;
  node->next.reset();
  last->next = std::move(node);
}

HttpUtil::ByteDataPtr HttpUtil::CurByteDataCache() {
  std::lock_guard lock(_syncObjectLock);
  return curByteDataCache;
}

void HttpUtil::SetCurByteDataCache(ByteDataPtr head) {
  if (!head) return;  // the pool always has a head
  std::lock_guard lock(_syncObjectLock);
  curByteDataCache = std::move(head);
}

void HttpUtil::InitRequestInfo(HttpTransferSettings& request) {
  request.connectionLimit = connectionLimit.load();
  request.timeoutMs = _timeOut.load();
  request.readWriteTimeoutMs = _readWriteTimeOut.load();
}

void HttpUtil::FileDelelte(const std::string& fileName) {
  if (fileName.empty()) return;
  std::error_code ec;
  if (fs::exists(fileName, ec)) fs::remove(fileName, ec);
}

}  // namespace Assets::Code::_Net
