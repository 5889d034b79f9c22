// A scroll view: a drag moves its content by the pointer's movement in viewport units, along the
// enabled axes. Unrestricted content goes anywhere; clamped content never leaves the viewport
// uncovered; elastic content may be pulled past the edge with growing resistance and springs back
// after the drag (over `elasticity` seconds). There is no inertia. Normalised positions run from
// 0 (bottom, left) to 1 (top, right). onValueChanged hears the normalised position from the late
// callback in frames where the content moved or changed size. Idle while disabled. Main thread.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  // Numbered as the engine numbers them.
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // this object's rectangle when unset
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  UIEvent<glm::vec2> onValueChanged;

  glm::vec2 normalizedPosition();
  void SetNormalizedPosition(glm::vec2 p);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  glm::vec2 velocity() const { return velocity_; }
  // Ends the spring-back of elastic content.
  void StopMovement() { velocity_ = glm::vec2(0); }
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEvent& e) override;
  void OnBeginDrag(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;
  void LateUpdate() override;
  void OnDisable() override;
  void AfterCopy(const CopyMap& map) override;

  // Bounds of the viewport and of the content in the viewport's local space (content at least as
  // large as the viewport, as its pivot places it).
  Rect viewBounds() const;
  Rect contentBounds() const;

 private:
  RectTransform* viewRect() const;
  void SetNormalizedPosition(float value, int axis);
  // How far content moved by delta would have to move back to keep the viewport covered.
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  void SetContentAnchoredPosition(glm::vec2 p);

  bool dragging_ = false;
  glm::vec2 pointerStartLocalCursor_{0};
  glm::vec2 contentStartPosition_{0};
  glm::vec2 velocity_{0};
  bool hasPrev_ = false;
  Rect prevView_, prevContent_;
  glm::vec2 prevPosition_{0};
};

}  // namespace engine
