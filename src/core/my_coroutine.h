// The handle other code keeps on a task of the shared routine host: it makes the task, forwards
// start, stop and pause to it, and passes on its end. Copies share the task. Main thread only.
#pragma once

#include <memory>

#include "core/coroutine_creator.h"

class MyCoroutine {
 public:
  MyCoroutine(engine::Routine c, bool autoStart);

  void Start() { task->Start(); }
  void Stop() { task->Stop(); }
  void Pause() { task->Pause(); }
  void Unpause() { task->Unpause(); }
  bool Running() const { return task->Running(); }
  bool Paused() const { return task->Paused(); }

  // Raises Finished with `manual` when it has subscribers (the task's end calls it).
  void TaskFinished(bool manual);

  std::shared_ptr<CoroutineCreator::CoroutineState> task;
  // Shared with the task's subscription: the task keeps them until it has ended.
  std::shared_ptr<FinishedHandlers> Finished = std::make_shared<FinishedHandlers>();
};
