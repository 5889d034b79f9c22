// Records every engine log line (any thread) while it lives, and keeps them off standard error.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace qrva::test {

class LogLines {
 public:
  LogLines() {
    engine::Log::SetSink([this](engine::LogType type, const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(type, line);
    });
  }
  ~LogLines() { engine::Log::ResetSink(); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::vector<std::pair<engine::LogType, std::string>> All() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // How many lines of that type contain the text (any type when type is omitted).
  int Count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [t, l] : lines_) n += l.find(text) != std::string::npos;
    return n;
  }
  int Count(engine::LogType type, const std::string& text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [t, l] : lines_) n += t == type && l.find(text) != std::string::npos;
    return n;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<engine::LogType, std::string>> lines_;
};

}  // namespace qrva::test
