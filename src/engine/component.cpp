/*
 * Gives components their routines and delayed calls, and passes the enabled switch on to the
 * world. Coroutines and delayed calls both run as routines but are kept in separate lists, so
 * stopping one kind leaves the other running.
 */
#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

namespace detail {
RoutineHandle StartOwned(Routine routine, Component* owner, std::vector<std::weak_ptr<RoutineTask>>& list);
void StopTasks(std::vector<std::weak_ptr<RoutineTask>>& list);
bool AnyRunning(const std::vector<std::weak_ptr<RoutineTask>>& list);
}  // namespace detail

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
  // A transform ignores the switch.
  if (isTransform_) return;
  detail::World::Get().SetEnabled(this, enabled);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || IsDestroyed() || !gameObject_->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the object '" + (gameObject_ ? gameObject_->GetName() : "") +
                   "' is inactive or destroyed.",
               gameObject_);
    return {};
  }
  return detail::StartOwned(std::move(routine), this, routines_);
}

void Component::StopCoroutine(const RoutineHandle& handle) { StopRoutine(handle); }

void Component::StopAllCoroutines() { detail::StopTasks(routines_); }

namespace {
// The parameters are taken by value because they must live in the coroutine's frame across the
// waits; a reference could dangle.
Routine InvokeLater(std::function<void()> fn, double delay, double repeat) {
  co_await Seconds{delay};
  for (;;) {
    fn();
    if (repeat <= 0) co_return;
    // The next wait begins after fn returns. A delay of 2 and a repeat of 0.5 give calls at about
    // 2, 2.5 and 3 seconds.
    co_await Seconds{repeat};
  }
}
}  // namespace

void Component::Invoke(std::function<void()> fn, double delaySeconds) {
  // Unlike StartCoroutine, this doesn't require an active object.
  if (!fn || IsDestroyed()) return;
  detail::StartOwned(InvokeLater(std::move(fn), delaySeconds, 0), this, invokes_);
}

void Component::InvokeRepeating(std::function<void()> fn, double delaySeconds, double repeatSeconds) {
  if (!fn || IsDestroyed()) return;
  // InvokeLater takes a repeat of zero to mean a single call, so it is refused here.
  if (repeatSeconds <= 0) {
    Log::Error("InvokeRepeating: the repeat time must be above zero.", gameObject_);
    return;
  }
  detail::StartOwned(InvokeLater(std::move(fn), delaySeconds, repeatSeconds), this, invokes_);
}

void Component::CancelInvoke() { detail::StopTasks(invokes_); }

bool Component::IsInvoking() const { return detail::AnyRunning(invokes_); }

}  // namespace engine
