// Stand-in for the crash-report service: records that it was started and with what, and writes the
// one information line of its own log. Started once by start-up on the main thread.
#pragma once

#include <string>

class CrashReport {
 public:
  struct Start {
    bool debugMode = false;
    bool exceptionHandler = false;
    bool appIdSet = false;  // the id itself is a setting and is never logged or kept here
  };

  static void Init(const std::string& appId, bool debugMode, bool exceptionHandler);
  static bool started() { return started_; }
  static const Start& lastStart() { return start_; }
  static void Reset();

 private:
  static bool started_;
  static Start start_;
};
