/*
 * Holds the frame clock in one shared state, and answers with the physics-step values instead of
 * the frame values while inFixedStep is set.
 */
#include "engine/time.h"

#include <algorithm>

namespace engine {

Time::State& Time::S() {
  static State s;
  return s;
}

float Time::deltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
double Time::time() { return S().inFixedStep ? S().fixedTime : S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
double Time::realtimeSinceStartup() { return S().realtime; }
double Time::fixedTime() { return S().fixedTime; }
int64_t Time::frameCount() { return S().frameCount; }
float Time::timeScale() { return S().timeScale; }
// With NaN, std::max returns its first argument, so the scale becomes 0; the two setters below
// keep the same argument order.
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) { S().fixedDeltaTime = std::max(0.0001f, step); }
float Time::maximumDeltaTime() { return S().maximumDeltaTime; }
// The floor is the step at the time of the call: with a step of 0.02, asking for 0.01 stores 0.02.
void Time::SetMaximumDeltaTime(float seconds) { S().maximumDeltaTime = std::max(S().fixedDeltaTime, seconds); }
bool Time::inFixedTimeStep() { return S().inFixedStep; }
void Time::Reset() { S() = State{}; }

}  // namespace engine
