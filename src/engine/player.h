// The frame loop. One frame, in order: posted messages and queued log lines are delivered; pending
// Start calls; physics steps at the fixed step (FixedUpdate, then the physics hooks); Update;
// tweens; routines; LateUpdate; render callbacks; end-of-frame routines; destroys; a scene load asked
// during the frame. A callback that throws is logged as an exception and the frame goes on.
// Tests drive it with Step(dt); the programs with Run. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Where a hook runs within the frame.
enum class FramePhase {
  FrameStart,  // after the posted messages, before the physics steps
  PhysicsStep, // after each step's FixedUpdate calls (the physics stand-in simulates here)
  Update,      // after the Update calls, before the routines
  LateUpdate,  // after the LateUpdate calls
  Render,      // after the OnRenderObject calls
  FrameEnd,    // after the end-of-frame routines, before the destroys
};

struct RunOptions {
  int64_t frames = -1;   // stop after this many frames; below zero: no limit
  double seconds = -1;   // stop once this much game time has run; below zero: no limit
  double fixedDt = 0;    // above zero: every frame takes this time, as fast as the machine goes
};

struct RunResult {
  enum class Reason { Quit, Restart, FrameLimit, TimeLimit };
  Reason reason = Reason::Quit;
  int exitCode = 0;
  int64_t frames = 0;
};

class Player {
 public:
  // Runs one frame that takes dt seconds (unscaled).
  static void Step(double dt);
  // Runs frames until the application quits or a limit is reached, then shuts down.
  static RunResult Run(const RunOptions& options);
  // OnApplicationQuit to every active component, changed preferences saved, everything destroyed.
  static void Shutdown();
  static void SendApplicationPause(bool paused);
  static bool inFrame();

  // A hook is part of the world: Reset removes it. Returns an id for RemoveHook.
  static int AddHook(FramePhase phase, std::function<void()> fn);
  static void RemoveHook(int id);

  // Tears the world down for the next test: objects destroyed (their callbacks run), routines
  // stopped, hooks, scenes, time, application settings and preferences in memory back to start.
  static void Reset();
};

}  // namespace engine
