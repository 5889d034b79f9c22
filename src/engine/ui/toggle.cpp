/*
 * Keeps toggles and their group in step. A change asked for through a toggle ends in Set, which
 * lets an active group switch the other toggles off or refuse to have none on. The group knows
 * only the toggles registered with it: they join in OnEnable or SetGroup and leave in OnDisable.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
  bool was = isOn_;
  isOn_ = on;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    // isOn_ is already written, so AnyTogglesOn below sees this toggle's new state. The others'
    // off events run before this toggle's own event.
    if (isOn_) {
      g->NotifyToggleOn(this, notify);
    } else if (!g->AnyTogglesOn() && !g->allowSwitchOff) {
      isOn_ = true;  // the last one on stays on
    }
  }
  // A toggle that was on and is kept on by its group ends where it began, so it sends nothing.
  if (notify && isOn_ != was) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = HandleOf(group);
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(this);
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::OnPointerClick(PointerEvent&) {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (!t) return;
  Handle<Toggle> h = HandleOf(t);
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Handle<Toggle>& x) { return x == h; }))
    toggles_.push_back(h);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  Handle<Toggle> h = HandleOf(t);
  // Handles whose toggle is gone are swept out in the same pass.
  std::erase_if(toggles_, [&](const Handle<Toggle>& x) { return x == h || !x; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
  for (Toggle* other : toggles()) {
    if (other == t || !other->isOn_) continue;
    other->isOn_ = false;
    if (sendCallback) other->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool keep = allowSwitchOff;
  // Otherwise Set would turn the last toggle back on.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->Set(false, sendCallback);
  allowSwitchOff = keep;
}

bool ToggleGroup::AnyTogglesOn() const {
  auto all = toggles();
  return std::any_of(all.begin(), all.end(), [](Toggle* t) { return t->isOn(); });
}

// Active means on here, among the registered toggles.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (auto& h : toggles_)
    if (Toggle* t = h.get()) out.push_back(t);
  return out;
}

}  // namespace engine
