/*
 * Keeps the flags of the latest Init, and only whether an application id was given; a second Init
 * overwrites them, Reset clears them.
 */
#include "client/crash_report.h"

#include "engine/log.h"

bool CrashReport::started_ = false;
CrashReport::Start CrashReport::start_;

void CrashReport::Init(const std::string& appId, bool debugMode, bool exceptionHandler) {
  started_ = true;
  start_ = {debugMode, exceptionHandler, !appId.empty()};
  engine::Log::Info("CrashReport: started, exception handler " + std::string(exceptionHandler ? "on" : "off"));
}

void CrashReport::Reset() {
  started_ = false;
  start_ = Start{};
}
