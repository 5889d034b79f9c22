// Collects engine log lines (from any thread) for the connection tests, with the log switch on.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/debuger.h"
#include "engine/log.h"

namespace qrva::test {

class NetLog {
 public:
  NetLog() {
    Debuger::EnableLog = true;
    engine::Log::SetSink([this](engine::LogType type, const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back({type, line});
    });
  }
  ~NetLog() {
    engine::Log::ResetSink();
    Debuger::EnableLog = false;
  }
  NetLog(const NetLog&) = delete;
  NetLog& operator=(const NetLog&) = delete;

  // Lines that start with the prefix, optionally of one type only.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines_)
      if (l.line.rfind(prefix, 0) == 0) out.push_back(l.line);
    return out;
  }
  std::vector<std::string> Errors() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines_)
      if (l.type == engine::LogType::Error) out.push_back(l.line);
    return out;
  }

 private:
  struct Line {
    engine::LogType type;
    std::string line;
  };
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace qrva::test
