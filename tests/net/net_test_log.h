// The log capture of the connection tests: the log switch on while it lives, since the connection
// logs through it.
#pragma once

#include "core/debuger.h"
#include "support/log_capture.h"

namespace qrva::test {

class NetLog : public LogCapture {
 public:
  NetLog() { Debuger::EnableLog = true; }
  ~NetLog() { Debuger::EnableLog = false; }
  std::vector<std::string> Errors() const { return OfType(engine::LogType::Error); }
};

}  // namespace qrva::test
