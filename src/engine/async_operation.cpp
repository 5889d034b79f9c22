/*
 * Holds callbacks until the operation completes, then runs them in order; an exception from one is
 * logged and the rest still run.
 */
#include "engine/async_operation.h"

#include <exception>

#include "engine/log.h"

namespace engine {

namespace {
void RunCallback(const AsyncOperation::CompletedCallback& cb, AsyncOperation& op) {
  try {
    cb(op);
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception("unknown exception in a completion callback");
  }
}
}  // namespace

void AsyncOperation::OnCompleted(CompletedCallback cb) {
  if (!cb) return;
  if (done_) {
    RunCallback(cb, *this);
    return;
  }
  completed_.push_back(std::move(cb));
}

void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  progress_ = 1;
  // With done_ set first, a callback registered from inside a callback runs at once and never
  // touches this loop.
  auto cbs = std::move(completed_);
  completed_.clear();
  for (auto& cb : cbs) RunCallback(cb, *this);
}

}  // namespace engine
