#include "content/www_download_file.h"

#include <algorithm>

namespace Assets::Code::_Net {

WwwDownLoadFile* WwwDownLoadFile::Instance() {
  if (auto* p = _instance.load(std::memory_order_acquire)) return p;
  std::lock_guard lock(_lockInstanceFind);
  return _instance.load(std::memory_order_acquire);
}

WwwDownLoadFile::WwwDownLoadFile() {
  WwwDownLoadFile* expected = nullptr;
  _instance.compare_exchange_strong(expected, this, std::memory_order_acq_rel);
}

WwwDownLoadFile::~WwwDownLoadFile() {
  WwwDownLoadFile* expected = this;
  _instance.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void WwwDownLoadFile::AddThreadCallBack(const HttpUtil::ThreadCallBackPtr& record) {
  std::lock_guard lock(_threadCallBacksLock);
  if (std::find(_threadCallBacks.begin(), _threadCallBacks.end(), record) == _threadCallBacks.end()) {
    _threadCallBacks.push_back(record);
  }
}

std::size_t WwwDownLoadFile::PendingThreadCallBacks() {
  std::lock_guard lock(_threadCallBacksLock);
  return _threadCallBacks.size();
}

void WwwDownLoadFile::Update() { PumpThreadCallBacks(); }

void WwwDownLoadFile::PumpThreadCallBacks() {
  // List lock, then each record's lock; both re-entrant, since a callback may post a new record.
  // Records added meanwhile are handled in the same pass (the length is read again each time).
  std::lock_guard listLock(_threadCallBacksLock);
  for (std::size_t i = 0; i < _threadCallBacks.size();) {
    HttpUtil::ThreadCallBackPtr record = _threadCallBacks[i];
    std::lock_guard recordLock(record->Lock());
    switch (record->State) {
      case HttpUtil::ThreadCallBack::Progress: {
        ++i;
        if (!record->CallBack) break;
        // Taken before the call: a callback that raises is not given the same bytes again.
        int32_t bytes = record->Param;
        record->Param = 0;
        HttpUtil::Callback cb = record->CallBack;
        cb(bytes);
        break;
      }
      case HttpUtil::ThreadCallBack::Final: {
        // Out of the list before the call: a callback that raises is not delivered again.
        _threadCallBacks.erase(_threadCallBacks.begin() + static_cast<std::ptrdiff_t>(i));
        HttpUtil::Callback cb = record->CallBack;
        if (cb) cb(record->Param);
        break;
      }
      default:
        ++i;
        break;
    }
  }
}

}  // namespace Assets::Code::_Net
