// The parts of the UI layout: the base every layout part shares (it marks its layout for the next
// canvas update when it is enabled, disabled or changed), the layout element that overrides an
// object's sizes, and the sizes a layout reads from an object. Axes: 0 horizontal, 1 vertical.
// Main thread.
#pragma once

#include <string>

#include "engine/ui/ui_behaviour.h"

namespace engine {

class RectTransform;

class LayoutBehaviour : public UIBehaviour {
 public:
  RectTransform* rectTransform() const;
  // Queues the layout this part belongs to for the next canvas update.
  void SetDirty();
  // Appends the values its layout is built from; LayoutRebuilder compares them at each canvas
  // update, so a changed member needs no call of SetDirty.
  virtual void WriteState(std::string& out) const;

  void OnEnable() override;
  void OnDisable() override;

  LayoutBehaviour() = default;
  LayoutBehaviour(const LayoutBehaviour& o) : UIBehaviour(o) {}

 private:
  friend class LayoutRebuilder;
  std::string state_;
};

// Sizes set here (a negative value leaves a size unset) win over those of the object's other
// parts; ignoreLayout takes the object out of its parent group.
class LayoutElement : public LayoutBehaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;

  void WriteState(std::string& out) const override;
};

// An object's sizes as a layout sees them: among its enabled texts, images, layout groups and
// layout elements, each size is the largest one set (a layout element's set sizes first).
// Preferred is at least min; unset sizes are 0.
class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform* rect, int axis);
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);
  // Whether an enabled layout element on the object takes it out of its parent group.
  static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace engine
