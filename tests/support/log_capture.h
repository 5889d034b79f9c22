// Collects every engine log line (any thread) written while it lives, and keeps them off standard
// error. Tests create one on the stack around the code whose log they check.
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
  // How many lines contain the text (of that type only, in the second form).
  int Count(const std::string& text) const;
  int Count(engine::LogType type, const std::string& text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace qrva::test
