// Stepping frames (or pumping a queue) until something has happened, bounded in wall time: the one
// wait loop of the tests. A time-out fails the test at the caller's line, so a wait can never pass
// silently; the result is there for ASSERT_TRUE, which also stops the test.
#pragma once

#include <chrono>
#include <functional>
#include <source_location>

namespace qrva::test {

using namespace std::chrono_literals;

// Until done() holds: calls step(), then pauses `pause` so that worker threads and loopback peers
// get their turn. Checks done() before the first step. On time-out: a test failure and false.
bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = 20s, std::chrono::milliseconds pause = 1ms,
               std::source_location where = std::source_location::current());

// The same with engine frames of 0.02 s of game time (engine::Player::Step).
bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s,
                 std::source_location where = std::source_location::current());

// One engine frame of 0.02 s, the step the frame waits use.
void StepFrame();

}  // namespace qrva::test
