// The UI rectangle of a scene object: anchors in the parent's rectangle, position, size and pivot,
// with the offsets derived from them. It drives its object's Transform: local x and y are the
// anchor reference point in the parent's rectangle plus anchoredPosition (re-derived on every
// read, so changes of anchors, pivot, size or parent show at once), and writing the local
// position writes anchoredPosition back. A root rectangle (no UI rectangle as parent) takes its
// size delta as its size and the origin as its reference point, unless a root canvas sizes and
// places it. Main thread.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/rect.h"

namespace engine {

class Camera;
class Canvas;
class Transform;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 pivot{0.5f, 0.5f};

  // Lower-left and upper-right corners relative to the anchors.
  glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1) - pivot); }
  void SetOffsetMin(glm::vec2 value);
  void SetOffsetMax(glm::vec2 value);

  // The rectangle's size: the parent's size spanned by the anchors plus the size delta.
  glm::vec2 size() const;
  // The rectangle in its own local space (the pivot at the origin).
  Rect rect() const;
  // The UI rectangle of the parent object, or null.
  RectTransform* parentRect() const;
  // Where anchoredPosition is measured from, in the parent's local space.
  glm::vec2 anchorReference() const;

  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> GetLocalCorners() const;
  std::array<glm::vec3, 4> GetWorldCorners() const;

  // The canvas that sizes and places this rectangle (a root canvas on the same object), or null.
  Canvas* drivingCanvas() const;

  // Screen points (pixels, origin bottom-left) against a rectangle: the camera's ray through the
  // point, or without a camera the line through the point along z, meets the rectangle's plane.
  // False when the line runs parallel to the plane or the plane lies behind the camera.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam,
                                                 glm::vec3& worldPoint);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam,
                                                 glm::vec2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint, const Camera* cam);
  // The screen point of a world point through the camera; without one, x and y as they are.
  static glm::vec2 WorldToScreenPoint(const Camera* cam, const glm::vec3& worldPoint);

  void AfterCopy(const CopyMap&) override { canvas_ = nullptr; }

 private:
  friend class Transform;
  friend class Canvas;
  // Transform's side: bring its local pose up to date; take a written local position.
  void Drive(Transform& t) const;
  void LocalPositionWritten(const glm::vec3& p);

  Canvas* canvas_ = nullptr;  // set while a root canvas on this object is enabled
};

}  // namespace engine
