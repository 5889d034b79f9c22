#include "support/log_capture.h"

#include <algorithm>

namespace qrva::test {

LogCapture::LogCapture() {
  engine::Log::SetSink([this](engine::LogType type, const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back({type, line});
  });
}

LogCapture::~LogCapture() { engine::Log::ResetSink(); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

bool LogCapture::Has(const std::string& line) const {
  auto all = Lines();
  return std::any_of(all.begin(), all.end(), [&](const Line& l) { return l.text == line; });
}

int LogCapture::Count(const std::string& text) const {
  auto all = Lines();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Line& l) {
    return l.text.find(text) != std::string::npos;
  }));
}

int LogCapture::Count(engine::LogType type, const std::string& text) const {
  auto all = Lines();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Line& l) {
    return l.type == type && l.text.find(text) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace qrva::test
