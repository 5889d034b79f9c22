// The base of every asynchronous operation that routines can await (web requests, bundle loads):
// its owner reports progress and completion on the main thread; completion callbacks run there.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  using CompletedCallback = std::function<void(AsyncOperation&)>;

  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_; }
  // 0 to 1; 1 once done.
  float progress() const { return done_ ? 1.0f : progress_; }
  int priority() const { return priority_; }
  void SetPriority(int p) { priority_ = p; }

  // Runs cb when the operation completes, or at once when it already has.
  void OnCompleted(CompletedCallback cb);

 protected:
  void SetProgress(float p) { progress_ = p; }
  // Marks the operation done and runs the completion callbacks (main thread). A second call does nothing.
  void Complete();

 private:
  bool done_ = false;
  float progress_ = 0;
  int priority_ = 0;
  std::vector<CompletedCallback> completed_;
};

}  // namespace engine
