// A UI slider: a value between a minimum and a maximum (0 and 1 by default), clamped when set.
#pragma once

#include <algorithm>

#include "engine/component.h"

namespace engine {

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;

  float value() const { return value_; }
  void SetValue(float v) { value_ = std::clamp(v, minValue, maxValue); }
  float normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

 private:
  float value_ = 0;
};

}  // namespace engine
