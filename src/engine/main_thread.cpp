/*
 * Keeps one mutex-guarded queue that Post appends to and Drain empties in posting order on the
 * thread that calls it.
 */
#include "engine/main_thread.h"

#include <deque>
#include <exception>
#include <mutex>

#include "engine/log.h"

namespace engine::MainThread {

namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
}  // namespace

void Post(std::function<void()> fn) {
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(fn));
}

int Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    // Swapping lets the lock go before the callbacks run, so they can call Post themselves without
    // deadlocking.
    batch.swap(g_queue);
  }
  int n = 0;
  for (auto& fn : batch) {
    // Counted before the call, so a callback that throws is included.
    ++n;
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Exception(e);
    } catch (...) {
      Log::Exception("unknown exception in a posted callback");
    }
  }
  return n;
}

size_t Pending() {
  std::lock_guard lock(g_mutex);
  return g_queue.size();
}

void Clear() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
}

}  // namespace engine::MainThread
