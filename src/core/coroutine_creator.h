// The shared routine host for code that is not a scene component: one component on the persistent
// "GameManager" object, plus pausable, stoppable tasks that report their end. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/singleton_manager.h"
#include "engine/routine.h"

// Handlers of a task's end, called with `manual` (true when the task was stopped).
class FinishedHandlers {
 public:
  using Handler = std::function<void(bool manual)>;
  int Add(Handler h) {
    int id = next_++;
    handlers_.emplace(id, std::move(h));
    return id;
  }
  void Remove(int id) { handlers_.erase(id); }
  bool empty() const { return handlers_.empty(); }
  void Raise(bool manual) const {
    auto copy = handlers_;
    for (auto& [id, h] : copy) h(manual);
  }

 private:
  int next_ = 1;
  std::map<int, Handler> handlers_;
};

class CoroutineCreator : public SingletonManager<CoroutineCreator> {
 public:
  // A task: its routine stepped by a wrapper routine on the shared host, which between steps
  // honours pause (one test a frame) and stop (seen at the next resumption).
  class CoroutineState : public std::enable_shared_from_this<CoroutineState> {
   public:
    explicit CoroutineState(engine::Routine c) : coroutine(std::move(c)) {}

    bool Running() const { return running; }
    bool Paused() const { return paused; }
    void Pause() { paused = true; }
    void Unpause() { paused = false; }
    // Starts stepping on the shared host; a task starts once, later calls are ignored.
    void Start();
    // The task ends at its next resumption and reports Finished(true).
    void Stop() {
      stopped = true;
      running = false;
    }

    engine::Routine coroutine;
    bool running = false;
    bool paused = false;
    bool stopped = false;
    // Raised once when the task ends; not raised when a step throws.
    FinishedHandlers Finished;

   private:
    static engine::Routine CallWrapper(std::shared_ptr<CoroutineState> self);
    bool started_ = false;
  };

  static engine::RoutineHandle Start(engine::Routine routine);
  static void Stop(const engine::RoutineHandle& handle);
  static std::shared_ptr<CoroutineState> CreateTask(engine::Routine routine);
};
