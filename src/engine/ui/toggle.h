// A toggle (a click flips isOn; onValueChanged hears each change) and the toggle group that keeps
// at most one of its toggles on. A toggle belongs to its group while it is enabled. With
// allowSwitchOff off, the last toggle on stays on. Main thread.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  // Leaves the old group and, while enabled, joins the new one (which then turns the others off
  // when this one is on).
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEvent& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void AfterCopy(const CopyMap& map) override {
    Selectable::AfterCopy(map);
    map.Remap(group_);
  }

 protected:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  Handle<ToggleGroup> group_;
  bool isOn_ = false;
};

class ToggleGroup : public UIBehaviour {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  void SetAllTogglesOff(bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  std::vector<Toggle*> toggles() const;
  // The copy's toggles join it when they are enabled.
  void AfterCopy(const CopyMap&) override { toggles_.clear(); }

 private:
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine
