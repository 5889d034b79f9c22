/*
 * Resizes a rectangle along one axis to its minimum or preferred layout size by writing its size
 * delta.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/layout_state.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::SetLayout(int axis) {
  RectTransform* r = rectTransform();
  const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  if (!r || fit == FitMode::Unconstrained) return;
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(r, axis) : LayoutUtility::GetPreferredSize(r, axis);
  // The size delta that gives this size with the current anchors.
  const RectTransform* parent = r->parentRect();
  // Spread anchors already supply part of the size: in a parent 400 wide, anchors 0.25 to 0.75
  // span 200, so a size of 300 needs a delta of 100.
  const float spanned = parent ? parent->size()[axis] * (r->anchorMax[axis] - r->anchorMin[axis]) : 0;
  r->sizeDelta[axis] = size - spanned;
}

void ContentSizeFitter::WriteState(std::string& out) const {
  LayoutBehaviour::WriteState(out);
  PutState(out, horizontalFit);
  PutState(out, verticalFit);
}

}  // namespace engine
