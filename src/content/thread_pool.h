// The platform thread pool that background downloads run on: work items queued from any thread
// run on worker threads that are started on demand and reused once idle.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qrva {

class ThreadPool {
 public:
  // Enough for every download a game runs at once; beyond it items wait for a free worker.
  static constexpr std::size_t kMaxWorkers = 64;

  explicit ThreadPool(std::size_t maxWorkers = kMaxWorkers);
  ~ThreadPool();  // lets queued items finish, then joins every worker
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process's pool.
  static ThreadPool& Shared();

  void QueueUserWorkItem(std::function<void()> item);

  // Waits until nothing is queued or running; false when the wait ran out first.
  bool WaitIdle(std::chrono::milliseconds timeout);

  std::size_t WorkerCount() const;

 private:
  void Worker();

  const std::size_t maxWorkers_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  std::size_t waiting_ = 0;  // workers parked on wake_
  std::size_t running_ = 0;  // items being run
  bool stopping_ = false;
};

}  // namespace qrva
