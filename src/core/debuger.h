// The process-wide log switch: its calls reach the engine log only while logging is on.
#pragma once

#include <string_view>

#include "engine/object.h"

class Debuger {
 public:
  static inline bool EnableLog = false;

  static void Log(std::string_view message, const engine::Object* context = nullptr);
  static void LogError(std::string_view message, const engine::Object* context = nullptr);
};
