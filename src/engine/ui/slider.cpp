#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::Set(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

}  // namespace engine
