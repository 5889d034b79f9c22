// Frame-stepped routines as C++20 coroutines. A function returning `Routine` is a routine; it is
// started on a component (Component::StartCoroutine) or without an owner (StartRoutine). Starting
// runs its first step at once; the frame loop resumes it when what it awaits is over:
//   co_await NextFrame{};  co_await Seconds{1.5};  co_await RealSeconds{1};  co_await EndOfFrame{};
//   co_await Until{pred};  co_await While{pred};  co_await Until{state, pred};
//   co_await OtherRoutine(args);  co_await handle;
//   co_await asyncOperation;  (a shared_ptr to, or a reference to, an AsyncOperation)
// Waits for time, conditions, other routines and operations are tested in the routine phase of
// the frame (after the frame callbacks), end-of-frame waits at the end of the frame. Main thread only.
//
// Every wait may be written as a temporary. What a wait keeps (a predicate, its state, an
// operation, a child routine) moves into the routine's task when the wait begins, and the
// awaiters are trivially destructible, so nothing of a wait depends on how the compiler handles
// temporaries across a suspension. GCC 12 copies a lambda (or a brace-built aggregate) written
// inside a co_await expression bit for bit and destroys both copies, so a predicate may only
// borrow (capture by reference, pointer or trivial value: the routine's locals outlive its waits)
// and owned state goes in as the first argument, Until{state, pred}, taken through a constructor,
// which GCC handles correctly. The forms it would break do not compile.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Component;
class AsyncOperation;
class RoutineTask;

struct NextFrame {};
struct EndOfFrame {};
// Scaled game time.
struct Seconds {
  double seconds;
};
// Real time, not affected by the time scale.
struct RealSeconds {
  double seconds;
};
namespace detail {
// A predicate a wait may hold: callable as bool(state...), and nothing to do when destroyed.
template <class F, class... S>
concept BorrowingPredicate = std::is_trivially_destructible_v<F> && std::is_invocable_r_v<bool, F&, S&...>;
// State a wait may own: a class with constructors (a shared_ptr, a handle, a string), never a
// lambda or a brace-built aggregate, unless destroying it does nothing.
template <class S>
concept OwnedWaitState = std::is_trivially_destructible_v<S> ||
                         (!std::is_aggregate_v<S> && !std::is_invocable_v<S&> && std::is_move_constructible_v<S>);

class Condition {
 public:
  std::function<bool()>&& Take() { return std::move(test_); }

 protected:
  template <class F>
  explicit Condition(F pred) : test_(pred) {}
  template <class S, class F>
  Condition(S state, F pred) : test_([state = std::move(state), pred]() mutable -> bool { return pred(state); }) {}

 private:
  std::function<bool()> test_;
};
}  // namespace detail

// Resumes once pred() is true (tested at once, then once a frame). Until{state, pred}: the wait
// owns state and tests pred(state).
class Until : public detail::Condition {
 public:
  template <class F>
    requires detail::BorrowingPredicate<F>
  Until(F pred) : Condition(pred) {}
  template <class S, class F>
    requires detail::OwnedWaitState<S> && detail::BorrowingPredicate<F, S>
  Until(S state, F pred) : Condition(std::move(state), pred) {}
};

// Resumes once pred() is false; the same forms as Until.
class While : public detail::Condition {
 public:
  template <class F>
    requires detail::BorrowingPredicate<F>
  While(F pred) : Condition(pred) {}
  template <class S, class F>
    requires detail::OwnedWaitState<S> && detail::BorrowingPredicate<F, S>
  While(S state, F pred) : Condition(std::move(state), pred) {}
};

// A started routine. Empty handles and handles of finished routines are harmless everywhere.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  bool operator==(const RoutineHandle& o) const {
    return !task_.owner_before(o.task_) && !o.task_.owner_before(task_);
  }
  const std::weak_ptr<RoutineTask>& task() const { return task_; }
  explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task_(std::move(t)) {}

 private:
  std::weak_ptr<RoutineTask> task_;
};

namespace detail {

// What a suspended routine waits for.
struct Wait {
  enum Kind { None, Immediate, Frame, Scaled, Real, EndOfFrame, Until, While, Task, Async };
  Kind kind = None;
  int64_t frame = 0;  // the frame the wait began in: time and condition waits resume in a later one
  double until = 0;
  std::function<bool()> pred;
  std::weak_ptr<RoutineTask> task;
  std::shared_ptr<AsyncOperation> op;  // kept alive while awaited
  const AsyncOperation* rawOp = nullptr;
};

inline Wait MakeWait(Wait::Kind kind, int64_t frame = 0, double until = 0) {
  Wait w;
  w.kind = kind;
  w.frame = frame;
  w.until = until;
  return w;
}

bool AsyncDone(const AsyncOperation* op);
struct ChildAwaiter;
struct StepAwaiter;

}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using CoHandle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  // True when there is no routine or it has run to its end.
  bool done() const { return !h_ || h_.done(); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  friend class RoutineTask;
  friend struct detail::ChildAwaiter;
  friend struct detail::StepAwaiter;
  explicit Routine(CoHandle h) : h_(h) {}
  CoHandle release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }
  CoHandle h_;
};

namespace detail {

void SetWait(RoutineTask* task, Wait wait);
void PushFrame(RoutineTask* task, Routine::CoHandle h, bool owned, bool stepped);
std::exception_ptr TakeException(RoutineTask* task);
int64_t CurrentFrame();
double CurrentTime();
double CurrentRealTime();

// The awaiters hold no state of their own: a wait that does not end at once is handed to the
// task when the await begins (await_transform), so they are trivially destructible.
struct WaitAwaiter {
  bool ready = false;
  bool await_ready() const noexcept { return ready; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

struct ChildAwaiter {
  Routine::CoHandle child;  // taken from the Routine; owned by the task once pushed
  RoutineTask* task = nullptr;
  bool await_ready() const noexcept { return !child; }
  void await_suspend(std::coroutine_handle<>) const { PushFrame(task, child, true, false); }
  void await_resume() const {
    if (child) {
      if (auto e = TakeException(task)) std::rethrow_exception(e);
    }
  }
};
static_assert(std::is_trivially_destructible_v<WaitAwaiter> && std::is_trivially_destructible_v<ChildAwaiter>);

}  // namespace detail

// Runs one step of another routine from inside a routine: `bool more = co_await StepOnce{r};`
// resumes r until it next waits; the engine then serves r's wait and resumes the caller, which
// decides whether to step again. False once r has ended. An exception from r passes to the caller.
struct StepOnce {
  Routine& routine;
};

namespace detail {

struct StepAwaiter {
  Routine& routine;
  RoutineTask* task = nullptr;
  bool await_ready() const noexcept { return routine.done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    task = h.promise().task;
    PushFrame(task, routine.h_, false, true);
  }
  bool await_resume() {
    if (task) {
      if (auto e = TakeException(task)) std::rethrow_exception(e);
    }
    return !routine.done();
  }
};
}  // namespace detail

struct Routine::promise_type {
  RoutineTask* task = nullptr;
  std::exception_ptr exception;

  Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { exception = std::current_exception(); }

  detail::WaitAwaiter await_transform(NextFrame) { return Await(detail::MakeWait(detail::Wait::Frame, detail::CurrentFrame())); }
  detail::WaitAwaiter await_transform(EndOfFrame) { return Await(detail::MakeWait(detail::Wait::EndOfFrame)); }
  detail::WaitAwaiter await_transform(Seconds s) {
    return Await(detail::MakeWait(detail::Wait::Scaled, detail::CurrentFrame(), detail::CurrentTime() + s.seconds));
  }
  detail::WaitAwaiter await_transform(RealSeconds s) {
    return Await(detail::MakeWait(detail::Wait::Real, detail::CurrentFrame(), detail::CurrentRealTime() + s.seconds));
  }
  detail::WaitAwaiter await_transform(Until u) { return AwaitCondition(detail::Wait::Until, u.Take(), true); }
  detail::WaitAwaiter await_transform(While c) { return AwaitCondition(detail::Wait::While, c.Take(), false); }
  detail::WaitAwaiter await_transform(const RoutineHandle& other) {
    if (!other.IsRunning()) return {true};
    auto w = detail::MakeWait(detail::Wait::Task);
    w.task = other.task();
    return Await(std::move(w));
  }
  template <class Op>
    requires std::is_base_of_v<AsyncOperation, Op>
  detail::WaitAwaiter await_transform(const std::shared_ptr<Op>& op) {
    if (!op || detail::AsyncDone(op.get())) return {true};
    auto w = detail::MakeWait(detail::Wait::Async);
    w.op = op;
    w.rawOp = op.get();
    return Await(std::move(w));
  }
  template <class Op>
    requires std::is_base_of_v<AsyncOperation, Op>
  detail::WaitAwaiter await_transform(Op& op) {
    if (detail::AsyncDone(&op)) return {true};
    auto w = detail::MakeWait(detail::Wait::Async);
    w.rawOp = &op;
    return Await(std::move(w));
  }
  detail::ChildAwaiter await_transform(Routine&& child) {
    CoHandle h = child.release();
    if (h && h.done()) {
      h.destroy();
      h = nullptr;
    }
    return {h, task};
  }
  detail::StepAwaiter await_transform(StepOnce s) { return {s.routine, nullptr}; }

 private:
  detail::WaitAwaiter Await(detail::Wait w) {
    detail::SetWait(task, std::move(w));
    return {false};
  }
  detail::WaitAwaiter AwaitCondition(detail::Wait::Kind kind, std::function<bool()>&& pred, bool resumeWhen) {
    if (!pred || pred() == resumeWhen) return {true};
    auto w = detail::MakeWait(kind, detail::CurrentFrame());
    w.pred = std::move(pred);
    return Await(std::move(w));
  }
};

// Starts a routine: its first step runs now. With an owner this is owner->StartCoroutine (the
// routine stops when the owner's object is deactivated or destroyed); without one it runs until it
// ends or is stopped.
RoutineHandle StartRoutine(Routine routine, Component* owner = nullptr);
void StopRoutine(const RoutineHandle& handle);

// The frame loop's side (Player): the routine phase and the end-of-frame phase.
namespace Routines {
void RunFramePhase();
void RunEndOfFramePhase();
// Stops every routine (Player::Reset).
void StopAll();
size_t Count();
}  // namespace Routines

}  // namespace engine
