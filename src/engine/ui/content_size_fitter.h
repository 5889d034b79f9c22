// Sizes its own rectangle, per axis, to the min or preferred size of its object (as LayoutUtility
// reads it), keeping the anchors; unconstrained leaves the axis alone. Run by LayoutRebuilder
// before the groups of the same object; main thread.
#pragma once

#include "engine/ui/layout_element.h"

namespace engine {

class ContentSizeFitter : public LayoutBehaviour {
 public:
  // Numbered as the engine numbers them.
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis);
  void WriteState(std::string& out) const override;
};

}  // namespace engine
