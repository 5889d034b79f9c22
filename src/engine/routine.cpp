/*
 * Keeps the started routines in one static list and drives each as a RoutineTask. StartOwned
 * registers a task and runs its first step; RunFramePhase and RunEndOfFramePhase later call Run on
 * tasks whose wait is over. Run resumes the top coroutine, whose co_await calls back through
 * SetWait or PushFrame to leave a wait or a child frame on the task. Finished tasks stay listed
 * until the next RunFramePhase erases them.
 */
#include "engine/routine.h"

#include <algorithm>
#include <vector>

#include "engine/async_operation.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {

// One started routine: a stack of coroutine frames (a routine awaiting another pushes it) and the
// wait of the frame on top.
class RoutineTask : public std::enable_shared_from_this<RoutineTask> {
 public:
  struct Frame {
    Routine::CoHandle h;
    bool owned;    // destroyed with the task; otherwise a Routine object elsewhere owns it
    bool stepped;  // run by StepOnce: when its wait ends, the stepper below resumes instead
  };

  std::vector<Frame> stack;
  detail::Wait wait;
  // Exception of a finished child, kept until the awaiter in the frame below takes it and rethrows
  // it there.
  std::exception_ptr pending;
  Component* owner = nullptr;
  // Set while Run is resuming frames. Stop then only sets stopped, because a coroutine that is
  // executing can't be destroyed; Run calls Finish once control is back.
  bool running = false;
  bool stopped = false;
  bool finished = false;

  static Routine::CoHandle Take(Routine& r) { return r.release(); }
  void Run(bool fromWait);
  void Stop() {
    stopped = true;
    if (!running) Finish();
  }
  bool Ready();

 private:
  void Finish();
  void Report(std::exception_ptr ex);
};

namespace {

std::vector<std::shared_ptr<RoutineTask>>& Tasks() {
  static std::vector<std::shared_ptr<RoutineTask>> t;
  return t;
}

}  // namespace

void RoutineTask::Report(std::exception_ptr ex) {
  const Object* ctx = owner ? owner->gameObject() : nullptr;
  try {
    std::rethrow_exception(ex);
  } catch (const std::exception& e) {
    Log::Exception(e, ctx);
  } catch (...) {
    Log::Exception("unknown exception in a routine", ctx);
  }
}

void RoutineTask::Run(bool fromWait) {
  // The resumed code may drop the list's reference, as StopAll does, so this one keeps the task
  // alive until Run returns.
  auto keep = shared_from_this();
  running = true;
  bool divert = fromWait;
  while (!stack.empty() && !stopped) {
    // With frames A and stepped B, the end of B's wait pops B and resumes A. B stays suspended
    // where it was until A steps it again.
    if (divert && stack.back().stepped) stack.pop_back();
    divert = false;
    Routine::CoHandle h = stack.back().h;
    wait = {};
    h.resume();
    if (stopped) break;
    if (h.done()) {
      std::exception_ptr ex = h.promise().exception;
      // A frame that isn't owned outlives this pop, so its promise must not keep the exception.
      h.promise().exception = nullptr;
      bool owned = stack.back().owned;
      stack.pop_back();
      if (owned) h.destroy();
      if (stack.empty()) {
        if (ex) Report(ex);
        break;
      }
      pending = ex;
      // A finished child counts as a finished wait: a stepped routine hands back to its stepper.
      divert = !ex;
      continue;
    }
    // PushFrame left this kind: the pushed frame runs now, in the same frame.
    if (wait.kind == detail::Wait::Immediate) continue;
    break;
  }
  running = false;
  if (stopped || stack.empty()) Finish();
}

void RoutineTask::Finish() {
  finished = true;
  // Destroying a frame runs its locals' destructors, which may reach this task again, so the stack
  // is emptied first. Children go before the frames that await them, whose locals they may refer
  // to.
  auto frames = std::move(stack);
  stack.clear();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    if (it->owned) it->h.destroy();
  wait = {};
  pending = nullptr;
}

bool RoutineTask::Ready() {
  using W = detail::Wait;
  const int64_t frame = Time::frameCount();
  switch (wait.kind) {
    case W::None:
    case W::Immediate:
    case W::Frame:
      // A wait begun in frame 10 is ready from frame 11.
      return frame > wait.frame;
    // A microsecond of slack so that sums of frame times that should meet the mark do.
    case W::Scaled:
      return frame > wait.frame && Time::time() >= wait.until - 1e-6;
    case W::Real:
      return frame > wait.frame && Time::realtimeSinceStartup() >= wait.until - 1e-6;
    case W::EndOfFrame:
      // Left to RunEndOfFramePhase, which doesn't ask Ready.
      return false;
    case W::Until:
      return frame > wait.frame && wait.pred();
    case W::While:
      return frame > wait.frame && !wait.pred();
    case W::Task: {
      auto t = wait.task.lock();
      // A task that no longer exists counts as finished.
      return !t || t->finished;
    }
    case W::Async:
      return !wait.rawOp || wait.rawOp->isDone();
  }
  return true;
}

bool RoutineHandle::IsRunning() const {
  auto t = task_.lock();
  return t && !t->finished;
}

namespace detail {

bool AsyncDone(const AsyncOperation* op) { return !op || op->isDone(); }

void SetWait(RoutineTask* task, Wait wait) { task->wait = std::move(wait); }

void PushFrame(RoutineTask* task, Routine::CoHandle h, bool owned, bool stepped) {
  // The promise's await_transform finds the task through this pointer, so it must be set before
  // the frame is resumed.
  h.promise().task = task;
  task->stack.push_back({h, owned, stepped});
  task->wait = MakeWait(Wait::Immediate);
}

std::exception_ptr TakeException(RoutineTask* task) {
  auto e = task->pending;
  task->pending = nullptr;
  return e;
}

int64_t CurrentFrame() { return Time::frameCount(); }
double CurrentTime() { return Time::time(); }
double CurrentRealTime() { return Time::realtimeSinceStartup(); }

RoutineHandle StartOwned(Routine routine, Component* owner, std::vector<std::weak_ptr<RoutineTask>>* list) {
  if (!routine.valid() || routine.done()) return {};
  auto t = std::make_shared<RoutineTask>();
  t->owner = owner;
  auto h = RoutineTask::Take(routine);
  h.promise().task = t.get();
  t->stack.push_back({h, true, false});
  Tasks().push_back(t);
  if (list) {
    // Finished entries are swept only from 16 up: with 16 entries of which 10 are finished, 6 stay
    // and the new one is the seventh.
    if (list->size() >= 16)
      std::erase_if(*list, [](const std::weak_ptr<RoutineTask>& w) {
        auto p = w.lock();
        return !p || p->finished;
      });
    list->push_back(t);
  }
  t->Run(false);
  return RoutineHandle(t);
}

RoutineHandle StartOwned(Routine routine, Component* owner, std::vector<std::weak_ptr<RoutineTask>>& list) {
  return StartOwned(std::move(routine), owner, &list);
}

void StopTasks(std::vector<std::weak_ptr<RoutineTask>>& list) {
  // Entries added to list while these tasks are torn down land in the emptied list and aren't
  // stopped here.
  auto tasks = std::move(list);
  list.clear();
  for (auto& w : tasks)
    if (auto t = w.lock(); t && !t->finished) t->Stop();
}

bool AnyRunning(const std::vector<std::weak_ptr<RoutineTask>>& list) {
  for (auto& w : list)
    if (auto t = w.lock(); t && !t->finished) return true;
  return false;
}

}  // namespace detail

RoutineHandle StartRoutine(Routine routine, Component* owner) {
  if (owner) return owner->StartCoroutine(std::move(routine));
  return detail::StartOwned(std::move(routine), nullptr, nullptr);
}

void StopRoutine(const RoutineHandle& handle) {
  if (auto t = handle.task().lock(); t && !t->finished) t->Stop();
}

namespace Routines {

void RunFramePhase() {
  auto& tasks = Tasks();
  // Routines started during the phase lie past n and are first tested in the next one. Indexing
  // and the copied pointer hold up when the list reallocates.
  const size_t n = tasks.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<RoutineTask> t = tasks[i];
    if (t->finished || t->running) continue;
    bool ready = false;
    try {
      ready = t->Ready();
    } catch (const std::exception& e) {
      Log::Exception(e, t->owner ? t->owner->gameObject() : nullptr);
      // A predicate that throws ends its own routine; the loop goes on with the others.
      t->Stop();
      continue;
    }
    if (ready) t->Run(true);
  }
  std::erase_if(tasks, [](const std::shared_ptr<RoutineTask>& t) { return t->finished; });
}

void RunEndOfFramePhase() {
  // Collected first, so a routine that awaits EndOfFrame again runs once per call. One stopped by
  // an earlier one is skipped below.
  std::vector<std::shared_ptr<RoutineTask>> due;
  for (auto& t : Tasks())
    if (!t->finished && !t->running && t->wait.kind == detail::Wait::EndOfFrame) due.push_back(t);
  for (auto& t : due)
    if (!t->finished) t->Run(true);
}

void StopAll() {
  auto tasks = std::move(Tasks());
  Tasks().clear();
  for (auto& t : tasks)
    if (!t->finished) t->Stop();
}

size_t Count() {
  size_t n = 0;
  for (auto& t : Tasks())
    if (!t->finished) ++n;
  return n;
}

}  // namespace Routines

}  // namespace engine
