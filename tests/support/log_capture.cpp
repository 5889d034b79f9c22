#include "support/log_capture.h"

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

bool LogCapture::Contains(const std::string& text) const {
  for (const auto& l : Lines()) {
    if (l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

bool LogCapture::Has(const std::string& line) const {
  for (const auto& l : Lines()) {
    if (l.text == line) return true;
  }
  return false;
}

}  // namespace qrva::test
