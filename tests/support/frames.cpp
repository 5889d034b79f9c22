
/*
 * Repeats a step until a condition holds or a steady-clock deadline passes; the frame waits are
 * the same loop with one engine frame as the step.
 */
#include <thread>

#include <gtest/gtest.h>

#include "engine/player.h"
#include "support/frames.h"

namespace qrva::test {

bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds pause, std::source_location where) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // The deadline is looked at only between steps, so a slow step can overrun the timeout. The
    // condition is tested once even with a timeout of zero.
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
          << "the awaited condition did not hold within " << timeout.count() << " ms";
      return false;
    }
    step();
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  return true;
}

bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, std::source_location where) {
  // `where` is passed on explicitly; the default argument would report this line instead of the
  // test's.
  return StepUntil(StepFrame, done, timeout, 1ms, where);
}

void StepFrame() { engine::Player::Step(0.02); }

}  // namespace qrva::test
