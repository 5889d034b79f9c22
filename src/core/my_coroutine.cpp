#include "core/my_coroutine.h"

MyCoroutine::MyCoroutine(engine::Routine c, bool autoStart) : task(CoroutineCreator::CreateTask(std::move(c))) {
  std::weak_ptr<FinishedHandlers> finished = Finished;
  task->Finished.Add([finished](bool manual) {
    if (auto f = finished.lock(); f && !f->empty()) f->Raise(manual);
  });
  if (autoStart) Start();
}

void MyCoroutine::TaskFinished(bool manual) {
  if (!Finished->empty()) Finished->Raise(manual);
}
