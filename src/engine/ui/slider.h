// A UI slider: a value between a minimum and a maximum (0 and 1 by default), clamped (and rounded
// with wholeNumbers) when set; onValueChanged hears each change of the value. A press or a drag on
// it sets the value by the pointer's place across its rectangle, left edge minimum, right edge
// maximum, while it is interactable.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

  void OnPointerDown(PointerEvent& e) override;
  void OnInitializePotentialDrag(PointerEvent& e) override { e.useDragThreshold = false; }
  void OnDrag(PointerEvent& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateDrag(const PointerEvent& e);
  float value_ = 0;
};

}  // namespace engine
