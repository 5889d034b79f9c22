// Collects every engine log line written while it lives (and keeps them off standard error).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/log.h"

namespace qrva::test {

class LogCapture {
 public:
  struct Line {
    engine::LogType type;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // Whether some line contains the text.
  bool Contains(const std::string& text) const;
  // Whether some line is exactly the text.
  bool Has(const std::string& line) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace qrva::test
