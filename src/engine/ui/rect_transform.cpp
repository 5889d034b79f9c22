/*
 * Derives a rectangle's size, corners and pose from its anchors and its chain of parent
 * rectangles. size() recurses upwards until a rectangle without a parent, or one driven by a
 * canvas, ends the chain; rect() and anchorReference() build on it and nothing is cached. Drive
 * carries the result into the Transform, and LocalPositionWritten is its inverse for x and y. The
 * static hit tests go from screen to plane to local space, each resting on the one before.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::SetOffsetMin(glm::vec2 value) {
  // The pivot takes its share of the move so that offsetMax stays put. With pivot 0.5, size 100
  // and position 0, raising the offset from -50 to -30 gives size 80 and position 10, and the far
  // edge is still at 50.
  glm::vec2 delta = value - offsetMin();
  sizeDelta -= delta;
  anchoredPosition += delta * (glm::vec2(1) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  glm::vec2 delta = value - offsetMax();
  sizeDelta += delta;
  anchoredPosition += delta * pivot;
}

RectTransform* RectTransform::parentRect() const {
  Transform* t = transform();
  Transform* p = t ? t->parent() : nullptr;
  return p ? p->rectTransform() : nullptr;
}

Canvas* RectTransform::drivingCanvas() const { return canvas_ && canvas_->DrivesItsRect() ? canvas_ : nullptr; }

glm::vec2 RectTransform::size() const {
  if (Canvas* c = drivingCanvas()) return c->RenderSize() / c->scaleFactor();
  RectTransform* parent = parentRect();
  if (!parent) return sizeDelta;
  // Anchors 0 and 1 with a size delta of -20 in a parent 300 wide give 280.
  return parent->size() * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::rect() const {
  glm::vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::anchorReference() const {
  RectTransform* parent = parentRect();
  if (!parent) return {0, 0};
  Rect pr = parent->rect();
  // Between split anchors the reference lies in proportion to the pivot: anchors 0 and 1 with
  // pivot 0.25 measure from a quarter of the way across the parent.
  glm::vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  return pr.min() + pr.size() * anchor;
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {glm::vec3(r.xMin(), r.yMin(), 0), glm::vec3(r.xMin(), r.yMax(), 0), glm::vec3(r.xMax(), r.yMax(), 0),
          glm::vec3(r.xMax(), r.yMin(), 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  glm::mat4 m = transform()->localToWorldMatrix();
  for (auto& c : corners) c = glm::vec3(m * glm::vec4(c, 1));
  return corners;
}

void RectTransform::Drive(Transform& t) const {
  if (IsDestroyed()) return;
  if (Canvas* c = drivingCanvas()) {
    glm::vec3 pos, scale;
    glm::quat rot;
    c->RootPose(pos, rot, scale);
    // The canvas pose is in world terms but the Transform stores a local one, so the parent's part
    // is taken out. A zero parent scale leaves that axis undivided.
    if (Transform* p = t.parent()) {
      pos = glm::vec3(p->worldToLocalMatrix() * glm::vec4(pos, 1));
      rot = glm::inverse(p->rotation()) * rot;
      glm::vec3 ps = p->lossyScale();
      for (int i = 0; i < 3; ++i) scale[i] = ps[i] != 0 ? scale[i] / ps[i] : scale[i];
    }
    t.localPosition_ = pos;
    t.localRotation_ = rot;
    t.localScale_ = scale;
    return;
  }
  glm::vec2 local = anchorReference() + anchoredPosition;
  // Only x and y belong to the layout; local z, rotation and scale keep what was set.
  t.localPosition_.x = local.x;
  t.localPosition_.y = local.y;
}

void RectTransform::LocalPositionWritten(const glm::vec3& p) {
  if (IsDestroyed() || drivingCanvas()) return;
  anchoredPosition = glm::vec2(p) - anchorReference();
}

bool RectTransform::ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                       const Camera* cam, glm::vec3& worldPoint) {
  worldPoint = glm::vec3(0);
  if (!rect || !rect->transform()) return false;
  Ray ray = cam ? cam->ScreenPointToRay(glm::vec3(screenPoint, 0)) : Ray{glm::vec3(screenPoint, 0), glm::vec3(0, 0, 1)};
  const Transform* t = rect->transform();
  glm::vec3 normal = t->rotation() * glm::vec3(0, 0, 1);
  float denom = glm::dot(ray.direction, normal);
  if (std::abs(denom) < 1e-6f) return false;
  float dist = glm::dot(t->position() - ray.origin, normal) / denom;
  // Without a camera the line runs both ways from the point, so a negative distance still counts
  // as a hit.
  if (cam && dist < 0) return false;
  worldPoint = ray.GetPoint(dist);
  return true;
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                       const Camera* cam, glm::vec2& localPoint) {
  localPoint = glm::vec2(0);
  glm::vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  localPoint = glm::vec2(rect->transform()->worldToLocalMatrix() * glm::vec4(world, 1));
  return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam) {
  glm::vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) && rect->rect().Contains(local);
}

glm::vec2 RectTransform::WorldToScreenPoint(const Camera* cam, const glm::vec3& worldPoint) {
  return cam ? glm::vec2(cam->WorldToScreenPoint(worldPoint)) : glm::vec2(worldPoint);
}

}  // namespace engine
