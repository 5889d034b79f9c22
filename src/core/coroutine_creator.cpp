#include "core/coroutine_creator.h"

engine::RoutineHandle CoroutineCreator::Start(engine::Routine routine) {
  return Instance()->StartCoroutine(std::move(routine));
}

void CoroutineCreator::Stop(const engine::RoutineHandle& handle) { Instance()->StopCoroutine(handle); }

std::shared_ptr<CoroutineCreator::CoroutineState> CoroutineCreator::CreateTask(engine::Routine routine) {
  return std::make_shared<CoroutineState>(std::move(routine));
}

void CoroutineCreator::CoroutineState::Start() {
  // A second start would step the same routine from two wrappers.
  if (started_) return;
  started_ = true;
  running = true;
  CoroutineCreator::Start(CallWrapper(shared_from_this()));
}

engine::Routine CoroutineCreator::CoroutineState::CallWrapper(std::shared_ptr<CoroutineState> self) {
  engine::Routine e = std::move(self->coroutine);
  while (self->running) {
    if (self->paused) {
      co_await engine::NextFrame{};
      continue;
    }
    if (e.valid() && co_await engine::StepOnce{e}) continue;
    self->running = false;
  }
  if (!self->Finished.empty()) self->Finished.Raise(self->stopped);
  // Raised once: dropping the subscribers now also frees handles that a subscriber captured.
  self->Finished = FinishedHandlers{};
}
