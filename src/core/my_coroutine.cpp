#include "core/my_coroutine.h"

MyCoroutine::MyCoroutine(engine::Routine c, bool autoStart) : task(CoroutineCreator::CreateTask(std::move(c))) {
  // The subscription holds the handle's subscribers, so a handle dropped while its task runs still
  // reports the end to them. A task ends once: afterwards the subscribers are let go, which also
  // frees a handle that one of them holds.
  task->Finished.Add([finished = Finished](bool manual) {
    if (!finished->empty()) finished->Raise(manual);
    *finished = FinishedHandlers{};
  });
  if (autoStart) Start();
}

void MyCoroutine::TaskFinished(bool manual) {
  if (!Finished->empty()) Finished->Raise(manual);
}
