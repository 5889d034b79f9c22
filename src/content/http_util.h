// Background file downloads for Lua: each request is a work item on the platform thread pool that
// streams the body into target + "_temp" through pooled buffers, moves it over the target, checks
// its MD5 and posts progress and the result as ThreadCallBack records, which the per-frame pump of
// WwwDownLoadFile delivers on the main thread. Requests may come from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "content/http_util_transfer.h"

namespace Assets::Code::_Net {

class HttpUtil {
 public:
  // Both callbacks take one value; every value posted here is a 32-bit integer.
  using Callback = std::function<void(int32_t value)>;

  // One pooled buffer; the pool is the list hanging after a head node that carries none.
  // Shared nodes, so that Lua can hold one too; links change only under PoolLock().
  struct ByteDataStruct {
    std::shared_ptr<ByteDataStruct> next;
    std::weak_ptr<ByteDataStruct> pre;
    std::vector<uint8_t> byteCache;
  };
  using ByteDataPtr = std::shared_ptr<ByteDataStruct>;

  // A work item.
  struct DownLoadInfo {
    std::string StrFileName;
    std::string FileDownloadUrl;
    std::string md5;  // expected lower-case hexadecimal MD5; empty for none
    Callback AppendSizeNotify;
    Callback FinishCb;
    uint64_t stopGeneration = 0;  // the stop count when the request was made
  };

  // The hand-off record between a worker and the pump; each record is its own (re-entrant) lock.
  class ThreadCallBack {
   public:
    enum { Idle = -1, Progress = 0, Final = 1 };
    Callback CallBack;
    int32_t Param = 0;
    int32_t State = Idle;
    std::recursive_mutex& Lock() { return lock_; }

   private:
    std::recursive_mutex lock_;
  };
  using ThreadCallBackPtr = std::shared_ptr<ThreadCallBack>;

  static inline std::atomic<int32_t> connectionLimit{100};
  static inline std::atomic<int32_t> buffSize{204800};

  static int32_t TimeOut() { return _timeOut.load(); }
  static void SetTimeOut(int32_t ms) { _timeOut = ms; }
  static int32_t ReadWriteTimeOut() { return _readWriteTimeOut.load(); }
  static void SetReadWriteTimeOut(int32_t ms) { _readWriteTimeOut = ms; }
  static bool IsStop() { return _isStop.load(); }
  static void SetIsStop(bool stop) { _isStop = stop; }
  // Buffers ever created (never lowered) and buffers now in the pool.
  static int32_t CurByteDataCount() { return curByteDataCount.load(); }
  static void SetCurByteDataCount(int32_t n) { curByteDataCount = n; }
  static int32_t PooledByteDataCount();
  // The count of stops so far; a work item made now carries it.
  static uint64_t StopGeneration() { return _stopGeneration.load(); }

  // Clears the stop flag, queues a work item without (or with) an expected MD5, then sleeps 1 ms.
  static void ThreadDownloadFile(const std::string& strFileName, const std::string& fileDownloadUrl,
                                 Callback appendSizeNotify, Callback finishCb);
  static void NewThreadDownloadFile(const std::string& strFileName, const std::string& fileDownloadUrl,
                                    const std::string& md5, Callback appendSizeNotify, Callback finishCb);
  // Queues the work item's body as it is (a stop stays in force), for callers off the pool.
  static void QueueLuaDownloadFile(DownLoadInfo info);
  // Ends every transfer queued or running now (none of them posts a result) and empties the pool.
  static void StopLuaDownloadThread();

  // The work item's body, on a pool thread.
  static void LuaDownloadFile(const DownLoadInfo& info);
  // The transfer into tempFilePath: 0, 16 or a transport status.
  static int32_t ReceiveData(const std::string& url, const std::string& tempFilePath,
                             const ThreadCallBackPtr& progress);
  static int32_t ReceiveData(const std::string& url, const std::string& tempFilePath,
                             const ThreadCallBackPtr& progress, uint64_t stopGeneration);
  static bool SaveFileAndEqualsMD5(const std::string& tempFilePath, const std::string& saveFilePath,
                                   const std::string& md5);

  static ThreadCallBackPtr CreateThreadCallBack(int32_t state, Callback callback, int32_t param);
  static void UpdateProgressCallback(const ThreadCallBackPtr& record, int32_t state, int32_t progress,
                                     bool isClear);

  static ByteDataPtr PopByteData();
  static void PushByteData(ByteDataPtr node);
  // The pool's head node (it carries no buffer) and the lock that guards the pool's links.
  static ByteDataPtr CurByteDataCache();
  static void SetCurByteDataCache(ByteDataPtr head);
  static std::mutex& PoolLock() { return _syncObjectLock; }

  static void InitRequestInfo(HttpTransferSettings& request);
  static void FileDelelte(const std::string& fileName);

 private:
  static bool Stopped(uint64_t generation) { return _isStop.load() || _stopGeneration.load() != generation; }
  static void Queue(DownLoadInfo info);

  static inline std::atomic<int32_t> _timeOut{15000};
  static inline std::atomic<int32_t> _readWriteTimeOut{30000};
  static inline std::atomic<bool> _isStop{false};
  // Raised by every stop; a work item made before a stop stays stopped after a later request
  // clears _isStop.
  static inline std::atomic<uint64_t> _stopGeneration{0};
  static inline std::mutex _syncObjectLock;
  static ByteDataPtr curByteDataCache;
  static inline std::atomic<int32_t> curByteDataCount{0};
};

}  // namespace Assets::Code::_Net
