// The in-game download service on the scene object "MainScritp": every frame it delivers the
// progress and result records that download workers post (the callback pump), on the main thread.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "content/http_util.h"

namespace Assets::Code::_Net {

class WwwDownLoadFile {
 public:
  static constexpr const char* ObjectName = "MainScritp";

  // The service. Found (or made) once on the main thread; worker threads only read it and get
  // null when it has not been made yet.
  static WwwDownLoadFile* Instance();

  WwwDownLoadFile();
  ~WwwDownLoadFile();

  // Any thread: queues a record for the pump unless it is queued already.
  void AddThreadCallBack(const HttpUtil::ThreadCallBackPtr& record);

  // The per-frame step.
  void Update();
  // The callback pump: delivers progress (the bytes since the last frame) and final records.
  void PumpThreadCallBacks();

  std::size_t PendingThreadCallBacks();

 private:
  std::recursive_mutex _threadCallBacksLock;
  std::vector<HttpUtil::ThreadCallBackPtr> _threadCallBacks;

  static inline std::atomic<WwwDownLoadFile*> _instance{nullptr};
  static inline std::mutex _lockInstanceFind;
};

}  // namespace Assets::Code::_Net
