// The frame clock: read by everything on the main thread, advanced only by the frame loop
// (Player), which tests drive with a fixed step.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled time of this frame (the fixed step while physics-step callbacks run), clamped to
  // maximumDeltaTime like the engine does after a long stall.
  static float deltaTime();
  static float unscaledDeltaTime();
  // Scaled game time at the start of this frame.
  static double time();
  static double unscaledTime();
  // Real seconds since start-up: the sum of frame times under a test clock, the wall clock otherwise.
  static double realtimeSinceStartup();
  // Time of the current (or last) physics step.
  static double fixedTime();
  // Number of the frame being run; the first frame is 1, 0 before any frame.
  static int64_t frameCount();

  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float step);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);

  // True while physics-step callbacks run.
  static bool inFixedTimeStep();

  // Back to the state before the first frame (Player::Reset).
  static void Reset();

 private:
  friend class Player;
  struct State {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    double fixedTime = 0;
    int64_t frameCount = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
  };
  static State& S();
};

}  // namespace engine
