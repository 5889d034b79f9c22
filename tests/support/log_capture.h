// The one log capture of the tests: collects every engine log line (any thread) written while it
// lives, and keeps them off standard error. Captures nest: the newest one gets the lines, and the
// one before it gets them again once the newer one ends. Tests create one on the stack around the
// code whose log they check; fixtures that keep lines in a shape of their own (EngineTest's
// `logged`, the launcher's lines by frame) build on it with a hook that sees each line as well.
#pragma once

#include <cstdint>
#include <functional>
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
    int64_t frame = -1;  // the engine frame it was written in (-1 for a line of another thread)
  };
  using Hook = std::function<void(const Line&)>;

  // `also`, when given, is handed each line too (under the capture's lock, on the writing thread).
  explicit LogCapture(Hook also = nullptr);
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
  // The lines that start with the prefix, and the lines of one type, in order.
  std::vector<std::string> Starting(const std::string& prefix) const;
  std::vector<std::string> OfType(engine::LogType type) const;
  void Clear();

 private:
  void Add(engine::LogType type, const std::string& text);

  Hook also_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace qrva::test
