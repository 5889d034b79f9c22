/*
 * Turns the pointer's place across the rectangle into a value and sends it through Set, which
 * alone changes value_.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::Set(float v, bool notify) {
  // std::clamp needs ordered bounds, and the limits may run backwards.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::OnPointerDown(PointerEvent& e) {
  Selectable::OnPointerDown(e);
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEvent& e) { UpdateDrag(e); }

void Slider::UpdateDrag(const PointerEvent& e) {
  if (!IsActive() || !IsInteractable()) return;
  RectTransform* rt = transform()->rectTransform();
  glm::vec2 local;
  if (!rt || !RectTransform::ScreenPointToLocalPointInRectangle(rt, e.position, e.pressEventCamera.get(), local)) return;
  Rect r = rt->rect();
  if (r.width <= 0) return;
  // With limits 0 and 10, a point 30 into a width of 120 gives t 0.25 and value 2.5.
  float t = std::clamp((local.x - r.xMin()) / r.width, 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * t);
}

}  // namespace engine
