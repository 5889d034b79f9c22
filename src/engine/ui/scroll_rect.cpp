/*
 * Scrolls by writing the content's anchoredPosition and nothing else. OnBeginDrag stores the
 * starting cursor and position, and OnDrag, which does nothing without them, places the content
 * relative to that start. LateUpdate springs elastic content back between drags and then reports
 * changes against the last saved bounds. Dragging and spring-back both rely on CalculateOffset,
 * which compares viewport and content in the viewport's local space.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Resistance of elastic content pulled past the edge: the pull moves it less and less.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result nears viewSize but never reaches it: in a view of 100, a pull of 100 yields about
  // 35.5 and a pull of 1000 about 84.6.
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target over about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // A rational approximation of e^-x that stays between 0 and 1 for any non-negative dt, so a long
  // frame cannot make the spring diverge.
  float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // A step that would pass the target lands on it, and velocity becomes 0 since out now equals
  // target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = (out - target) / std::max(dt, 1e-6f);
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject()->GetComponent<RectTransform>();
}

Rect ScrollRect::viewBounds() const {
  RectTransform* v = viewRect();
  return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return {};
  // Going through world corners gives scaled or rotated content its enclosing upright box in
  // viewport space.
  auto corners = c->GetWorldCorners();
  glm::mat4 toView = v->transform()->worldToLocalMatrix();
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (auto& w : corners) {
    glm::vec2 p(toView * glm::vec4(w, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  glm::vec2 size = hi - lo;
  glm::vec2 centre = (lo + hi) / 2.0f;
  Rect view = viewBounds();
  // Content smaller than the viewport counts as viewport-sized, placed by its pivot.
  for (int i = 0; i < 2; ++i) {
    float excess = view.size()[i] - size[i];
    if (excess > 0) {
      // The edge at the pivot stays where it is. In a view of 100, content of 40 centred at 0 with
      // pivot 1 has an excess of 60, so the centre moves to -30 and the right edge remains at 20.
      centre[i] -= excess * (c->pivot[i] - 0.5f);
      size[i] = view.size()[i];
    }
  }
  return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  Rect view = viewBounds(), c = contentBounds();
  glm::vec2 lo = c.min() + delta, hi = c.max() + delta;
  if (horizontal) {
    float minOffset = view.xMin() - lo.x, maxOffset = view.xMax() - hi.x;
    // A negative minOffset is a gap at the left edge, a positive maxOffset one at the right.
    // contentBounds is at least viewport-sized, so both cannot occur together. With the view from
    // 0 to 100 and content from 10 to 210, the offset is -10. The tolerance keeps rounding errors
    // from counting as gaps.
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    float minOffset = view.yMin() - lo.y, maxOffset = view.yMax() - hi.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  // A locked axis keeps its present value, whatever the caller worked out for it.
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  c->anchoredPosition = p;
}

void ScrollRect::OnInitializePotentialDrag(PointerEvent&) { velocity_ = glm::vec2(0); }

void ScrollRect::OnBeginDrag(PointerEvent& e) {
  if (!IsActive() || !content) return;
  pointerStartLocalCursor_ = glm::vec2(0);
  RectTransform::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera.get(),
                                                    pointerStartLocalCursor_);
  contentStartPosition_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEvent& e) {
  if (!dragging_ || !IsActive() || !content) return;
  glm::vec2 cursor;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera.get(), cursor))
    return;
  // Measured from the drag's start rather than added up per event, so content held at an edge
  // leaves it only once the pointer has come back over the excess.
  glm::vec2 position = contentStartPosition_ + (cursor - pointerStartLocalCursor_);
  glm::vec2 offset = CalculateOffset(position - content->anchoredPosition);
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect view = viewBounds();
    // Adding offset put the content exactly at the edge; this gives back the resisted part of the
    // pull. offset points inwards, so subtracting moves outwards.
    for (int i = 0; i < 2; ++i)
      if (offset[i] != 0) position[i] -= RubberDelta(offset[i], view.size()[i]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEvent&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = glm::vec2(0);
}

void ScrollRect::AfterCopy(const CopyMap& map) {
  map.Remap(content);
  map.Remap(viewport);
  dragging_ = false;
  velocity_ = glm::vec2(0);
  // The copy's first LateUpdate then only records its bounds, without raising onValueChanged.
  hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  if (!dragging_ && movementType == MovementType::Elastic) {
    glm::vec2 offset = CalculateOffset(glm::vec2(0));
    if (offset != glm::vec2(0)) {
      glm::vec2 position = c->anchoredPosition;
      float dt = Time::unscaledDeltaTime();
      // velocity_ carries the spring's state from frame to frame, so it is cleared only when
      // neither axis is out of place.
      for (int i = 0; i < 2; ++i)
        if (offset[i] != 0) position[i] = SmoothDamp(position[i], position[i] + offset[i], velocity_[i], elasticity, dt);
      SetContentAnchoredPosition(position);
    } else {
      velocity_ = glm::vec2(0);
    }
  }
  Rect view = viewBounds(), bounds = contentBounds();
  if (!hasPrev_ || view != prevView_ || bounds != prevContent_ || c->anchoredPosition != prevPosition_) {
    bool first = !hasPrev_;
    hasPrev_ = true;
    // Saved before the event goes out, so a listener that moves the content is noticed in the next
    // LateUpdate.
    prevView_ = view;
    prevContent_ = bounds;
    prevPosition_ = c->anchoredPosition;
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
}

float ScrollRect::horizontalNormalizedPosition() {
  Rect view = viewBounds(), c = contentBounds();
  // Without hidden content there is no range to divide by, so the answer is one of the two ends.
  // Otherwise, a view from 0 to 100 over content from -50 to 250 gives 50 / 200 = 0.25.
  if (c.width <= view.width) return view.xMin() > c.xMin() ? 1.0f : 0.0f;
  return (view.xMin() - c.xMin()) / (c.width - view.width);
}

float ScrollRect::verticalNormalizedPosition() {
  Rect view = viewBounds(), c = contentBounds();
  if (c.height <= view.height) return view.yMin() > c.yMin() ? 1.0f : 0.0f;
  return (view.yMin() - c.yMin()) / (c.height - view.height);
}

glm::vec2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
  SetNormalizedPosition(p.x, 0);
  SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  Rect view = viewBounds(), bounds = contentBounds();
  float hidden = bounds.size()[axis] - view.size()[axis];
  // The inverse of the getters: with 200 hidden and the view starting at 0, a value of 0.25 wants
  // the content to start at -50.
  float wantedMin = view.min()[axis] - value * hidden;
  float move = wantedMin - bounds.min()[axis];
  // Tiny moves are dropped, so writing back a position just read does not make the content creep.
  if (std::abs(move) > 0.01f) {
    glm::vec2 a = c->anchoredPosition;
    a[axis] += move;
    c->anchoredPosition = a;
    velocity_[axis] = 0;
  }
}

}  // namespace engine
