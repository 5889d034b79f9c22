#include "content/thread_pool.h"

#include <exception>

#include "engine/log.h"

namespace qrva {

ThreadPool::ThreadPool(std::size_t maxWorkers) : maxWorkers_(maxWorkers == 0 ? 1 : maxWorkers) {}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

ThreadPool& ThreadPool::Shared() {
  static ThreadPool pool;
  return pool;
}

void ThreadPool::QueueUserWorkItem(std::function<void()> item) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(item));
  // A parked worker that is not yet claimed takes it; otherwise grow, up to the limit.
  if (waiting_ >= queue_.size()) {
    wake_.notify_one();
  } else if (workers_.size() < maxWorkers_) {
    workers_.emplace_back([this] { Worker(); });
  } else {
    wake_.notify_one();
  }
}

bool ThreadPool::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && running_ == 0; });
}

std::size_t ThreadPool::WorkerCount() const {
  std::lock_guard lock(mutex_);
  return workers_.size();
}

void ThreadPool::Worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++waiting_;
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --waiting_;
    if (queue_.empty()) return;  // stopping, with nothing left to run
    auto item = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    try {
      item();
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    } catch (...) {
      engine::Log::Exception("unknown exception in a pool work item");
    }
    item = nullptr;  // release what the item captured before the pool counts it done
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace qrva
