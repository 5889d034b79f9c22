/*
 * Step advances the clocks once, then takes the world through its callbacks, hooks, tweens and
 * routines in a fixed order, leaving destruction and scene loads to the end. Run repeats Step with
 * either a fixed or a measured time until a quit or a limit, and finishes with Shutdown. Hooks
 * live in one state object for the whole process, keyed by id, so those of one phase run in the
 * order they were added.
 */
#include "engine/player.h"

#include "engine/input.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/debug.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/prefs.h"
#include "engine/render_settings.h"
#include "engine/render_texture.h"
#include "engine/routine.h"
#include "engine/runtime_assets.h"
#include "engine/scene.h"
#include "engine/static_batching.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"

namespace engine {

namespace {

struct Hook {
  FramePhase phase;
  std::function<void()> fn;
};

struct PlayerState {
  int nextHook = 1;
  std::map<int, Hook> hooks;
  bool inFrame = false;
};

PlayerState& P() {
  static PlayerState s;
  return s;
}

void RunHooks(FramePhase phase) {
  if (P().hooks.empty()) return;
  // The functions are copied out first, so a hook may add or remove hooks without disturbing this
  // loop. One added here waits for the next run of its phase, and one removed here still runs this
  // time.
  std::vector<std::function<void()>> due;
  for (auto& [id, h] : P().hooks)
    if (h.phase == phase) due.push_back(h.fn);
  for (auto& fn : due) {
    // Each hook has its own try block, so one that throws does not stop those after it.
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Exception(e);
    } catch (...) {
      Log::Exception("unknown exception in a frame hook");
    }
  }
}

// Every running tween takes its step; a callback that throws ends the tween phase of this frame.
void RunTweens() {
  try {
    Tweens::Update();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception("unknown exception in a tween callback");
  }
}

}  // namespace

void Player::Step(double dt) {
  auto& w = detail::World::Get();
  auto& t = Time::S();
  if (dt < 0) dt = 0;
  P().inFrame = true;
  w.inFrame = true;

  t.frameCount += 1;
  t.unscaledDeltaTime = static_cast<float>(dt);
  t.unscaledTime += dt;
  t.realtime += dt;
  // Only game time is clamped and scaled; the unscaled clocks take the full dt. With dt 0.5, a
  // maximum of 0.1 and a scale of 2, game time moves by 0.2.
  const double clamped = std::min(dt, static_cast<double>(t.maximumDeltaTime));
  const double scaled = clamped * t.timeScale;
  t.deltaTime = static_cast<float>(scaled);
  t.time += scaled;  // summed in double so that N frames of dt make N * dt

  MainThread::Drain();
  Log::DeliverQueued();
  Input::BeginFrame();
  RunHooks(FramePhase::FrameStart);

  w.RunStarts();
  // Physics catches up with game time in whole fixed steps.
  const double step = t.fixedDeltaTime;
  // The small tolerance keeps rounding from delaying a step that is just due. With a step of 0.02
  // and frames of 0.05, the first frame runs two steps and the second three, reaching 0.10.
  while (t.fixedTime + step <= t.time + 1e-9) {
    t.fixedTime += step;
    t.inFixedStep = true;
    w.ForEachActive([](Component* c) { c->FixedUpdate(); });
    RunHooks(FramePhase::PhysicsStep);
    t.inFixedStep = false;
  }

  // Run again so that components created during the fixed steps get their Start before Update.
  w.RunStarts();
  w.ForEachActive([](Component* c) { c->Update(); });
  RunHooks(FramePhase::Update);
  RunTweens();
  Routines::RunFramePhase();
  w.ForEachActive([](Component* c) { c->LateUpdate(); });
  RunHooks(FramePhase::LateUpdate);
  Canvas::ForceUpdateCanvases();
  w.ForEachActive([](Component* c) { c->OnRenderObject(); });
  RunHooks(FramePhase::Render);
  Routines::RunEndOfFramePhase();
  RunHooks(FramePhase::FrameEnd);

  w.ProcessDestroyQueue();
  SceneManager::ProcessPendingLoad();
  w.inFrame = false;
  P().inFrame = false;
  w.Collect();
}

RunResult Player::Run(const RunOptions& o) {
  using Clock = std::chrono::steady_clock;
  RunResult r;
  auto last = Clock::now();
  auto next = last;
  for (;;) {
    if (Application::quitRequested()) break;
    // Limits are tested before a frame, so a limit of 0 runs none.
    if (o.frames >= 0 && r.frames >= o.frames) {
      r.reason = RunResult::Reason::FrameLimit;
      break;
    }
    // This is scaled game time, so a lower time scale makes the run last longer in real time.
    if (o.seconds >= 0 && Time::time() >= o.seconds - 1e-9) {
      r.reason = RunResult::Reason::TimeLimit;
      break;
    }
    double dt;
    if (o.fixedDt > 0) {
      dt = o.fixedDt;
    } else {
      int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 30;
      // The deadline advances by a fixed interval from the previous deadline, not from the wake-up
      // time, so small oversleeps do not add up.
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      auto now = Clock::now();
      if (next > now) {
        std::this_thread::sleep_until(next);
      } else {
        next = now;  // late: do not try to catch up with a burst of frames
      }
      now = Clock::now();
      // Measured after the sleep, from one wake-up to the next, so dt includes the wait.
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    Step(dt);
    ++r.frames;
  }
  if (Application::quitRequested()) {
    r.reason = Application::restartRequested() ? RunResult::Reason::Restart : RunResult::Reason::Quit;
    r.exitCode = Application::exitCode();
  }
  Shutdown();
  return r;
}

void Player::Shutdown() {
  auto& w = detail::World::Get();
  // Quit callbacks come before the save, so preferences they change are written, and before Clear,
  // while their components still exist.
  w.ForEachActive([](Component* c) { c->OnApplicationQuit(); });
  if (Prefs::HasUnsavedChanges()) Prefs::Save();
  w.Clear();
  Routines::StopAll();
}

void Player::SendApplicationPause(bool paused) {
  detail::World::Get().ForEachActive([paused](Component* c) { c->OnApplicationPause(paused); });
}

bool Player::inFrame() { return P().inFrame; }

int Player::AddHook(FramePhase phase, std::function<void()> fn) {
  // Reset does not restart this counter, so an id kept from before a Reset does not match a newer
  // hook.
  int id = P().nextHook++;
  P().hooks.emplace(id, Hook{phase, std::move(fn)});
  return id;
}

void Player::RemoveHook(int id) { P().hooks.erase(id); }

void Player::Reset() {
  detail::World::Get().inFrame = false;
  // Destroy callbacks run in here, so the resets below also wipe what those callbacks change.
  detail::World::Get().Clear();
  Routines::StopAll();
  Tweens::Reset();
  MainThread::Clear();
  P().hooks.clear();
  P().inFrame = false;
  SceneManager::Reset();
  Time::Reset();
  Application::Reset();
  Screen::Reset();
  Prefs::Reset();
  Input::Reset();
  RuntimeAssets::Clear();
  RenderSettings::Reset();
  StaticBatchingUtility::Reset();
  Debug::Reset();
  RenderTexture::SetActive(nullptr);
}

}  // namespace engine
