// Shared pieces of the download tests: a captured engine log and a main-thread pump loop.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.h"

namespace qrva::test {

// Collects engine log lines from every thread while it lives.
class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetSink([this](engine::LogType type, const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back({type, line});
    });
  }
  ~LogCapture() { engine::Log::ResetSink(); }
  bool Contains(const std::string& text) {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_) {
      if (l.second.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::pair<engine::LogType, std::string>> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<engine::LogType, std::string>> lines_;
};

// Runs step every few milliseconds until done() or the time runs out; returns done().
inline bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace qrva::test
