/*
 * Tests the switch at each call, so a change applies from the next message; skipped messages are
 * lost.
 */
#include "core/debuger.h"

#include "engine/log.h"

void Debuger::Log(std::string_view message, const engine::Object* context) {
  if (EnableLog) engine::Log::Info(message, context);
}

void Debuger::LogError(std::string_view message, const engine::Object* context) {
  if (EnableLog) engine::Log::Error(message, context);
}
