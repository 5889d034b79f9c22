// A UI slider: a value between a minimum and a maximum (0 and 1 by default), clamped (and rounded
// with wholeNumbers) when set; onValueChanged hears each change of the value.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

 private:
  void Set(float v, bool notify);
  float value_ = 0;
};

}  // namespace engine
