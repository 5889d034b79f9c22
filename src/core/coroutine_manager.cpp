/*
 * Builds both timed calls as small routines that wait once, then call, and hands them to
 * MyCoroutine.
 */
#include "core/coroutine_manager.h"

namespace {

// The callback is taken by value because the routine outlives the caller's frame while it waits.
engine::Routine AfterSeconds(CoroutineManager::CallBack cb, float seconds) {
  co_await engine::Seconds{seconds};
  if (cb) cb();
}

engine::Routine AfterFrame(CoroutineManager::CallBack cb) {
  co_await engine::NextFrame{};
  if (cb) cb();
}

}  // namespace

MyCoroutine CoroutineManager::WaitForSeconds(CallBack callback, float seconds, bool autoStart) {
  return MyCoroutine(AfterSeconds(std::move(callback), seconds), autoStart);
}

MyCoroutine CoroutineManager::WaitForNextFrame(CallBack callback, bool autoStart) {
  return MyCoroutine(AfterFrame(std::move(callback)), autoStart);
}
