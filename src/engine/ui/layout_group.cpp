/*
 * Computes a row's or column's own sizes from its children, then sizes and places those children
 * in its rectangle. For each axis CalcAlongAxis must run first: it stores totals that
 * SetChildrenAlongAxis later compares with the real size to share out the room. Both passes take
 * their children from LayoutChildren and their sizes from GetChildSizes, so they agree on what is
 * laid out. Placement ends in SetChildAlongAxis, which writes the child's anchors, position and,
 * when given one, size.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/layout_state.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Clamps toward lo first: a lower bound above the upper one wins.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  const Transform* t = transform();
  if (!t) return out;
  for (Transform* c : t->children()) {
    if (c->IsDestroyed() || !c->gameObject()->activeInHierarchy()) continue;
    RectTransform* r = c->rectTransform();
    if (r && !LayoutUtility::IgnoresLayout(r)) out.push_back(r);
  }
  return out;
}

void LayoutGroup::WriteState(std::string& out) const {
  LayoutBehaviour::WriteState(out);
  // The padding's values are written rather than its pointer, so an edit to the shared record is
  // noticed. A null record counts as zero padding.
  PutState(out, padding ? *padding : RectOffset{});
  PutState(out, childAlignment);
  for (const RectTransform* c : LayoutChildren()) {
    // The child pointers go in as an ordered list, so adding, removing or reordering children
    // changes the state.
    PutState(out, c);
    PutState(out, c->sizeDelta);
    PutState(out, c->pivot);
  }
}

float LayoutGroup::Padding(int axis) const {
  if (!padding) return 0;
  return static_cast<float>(axis == 0 ? padding->horizontal() : padding->vertical());
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  // Column and row of the nine places become 0, 0.5 or 1. Place 5 gives 5 % 3 = 2, so 1 across
  // (right), and 5 / 3 = 1, so 0.5 down (middle).
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const RectTransform* r = rectTransform();
  const float available = r ? r->rect().size()[axis] : 0;
  // With 200 available, padding 10 on both sides and content of 100, the surplus is 80, and
  // centred content starts at 10 + 40 = 50. Content that is too large makes the surplus negative,
  // so centred or far alignment moves the start back past the padding.
  const float surplus = available - (requiredSpaceWithoutPadding + Padding(axis));
  const float lead = padding ? static_cast<float>(axis == 0 ? padding->left : padding->top) : 0;
  return lead + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, std::optional<float> size) {
  if (!child) return;
  child->anchorMin = child->anchorMax = glm::vec2(0, 1);
  // Without a given size the child keeps its sizeDelta and is only moved. On the vertical axis,
  // pos 10, size 40 and a pivot of 0.5 give -10 - 20 = -30.
  const float s = size.value_or(child->sizeDelta[axis]);
  if (size) child->sizeDelta[axis] = s;
  // Positions run right from the left edge and down from the top edge.
  child->anchoredPosition[axis] = axis == 0 ? pos + s * child->pivot.x : -pos - s * (1 - child->pivot.y);
}

void HorizontalOrVerticalLayoutGroup::WriteState(std::string& out) const {
  LayoutGroup::WriteState(out);
  PutState(out, spacing);
  for (bool b : {childForceExpandWidth, childForceExpandHeight, childControlWidth, childControlHeight}) PutState(out, b);
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child,
                                                                                           int axis) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  ChildSizes s{};
  if (control) {
    s.min = LayoutUtility::GetMinSize(child, axis);
    s.preferred = LayoutUtility::GetPreferredSize(child, axis);
    s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
  } else {
    s.min = s.preferred = child->sizeDelta[axis];
    s.flexible = 0;
  }
  // Raises a flexible size of 0 to 1 but leaves a larger one, such as 3, as it is.
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float pad = Padding(axis);
  // True for the axis the children do not follow each other on: the width of a column or the
  // height of a row. There the largest child counts instead of the sum.
  const bool across = isVertical != (axis == 1);
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  const auto children = LayoutChildren();
  for (const RectTransform* c : children) {
    const ChildSizes s = GetChildSizes(c, axis);
    if (across) {
      totalMin = std::max(s.min + pad, totalMin);
      totalPreferred = std::max(s.preferred + pad, totalPreferred);
      totalFlexible = std::max(s.flexible, totalFlexible);
    } else {
      totalMin += s.min + spacing;
      totalPreferred += s.preferred + spacing;
      totalFlexible += s.flexible;
    }
  }
  // The loop adds spacing after each child, but it belongs only between them. Three children of 50
  // with spacing 10 and total padding 20 reach 200, and taking one spacing back gives 190.
  if (!across && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const RectTransform* r = rectTransform();
  if (!r) return;
  const float size = r->rect().size()[axis];
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const float alignment = AlignmentOnAxis(axis);
  const bool across = isVertical != (axis == 1);
  const auto children = LayoutChildren();
  if (across) {
    const float inner = size - Padding(axis);
    for (RectTransform* c : children) {
      const ChildSizes s = GetChildSizes(c, axis);
      // With 100 inside the padding, min 20 and preferred 60, a child gets 60, or 100 if it is
      // flexible. A min of 150 gives 150 and overflows.
      const float required = Clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
      const float start = StartOffset(axis, required);
      if (control) SetChildAlongAxis(c, axis, start, required);
      else SetChildAlongAxis(c, axis, start + (required - c->sizeDelta[axis]) * alignment);
    }
    return;
  }
  float pos = padding ? static_cast<float>(axis == 0 ? padding->left : padding->top) : 0;
  float perFlexible = 0;
  const float surplus = size - totalPreferredSize(axis);
  if (surplus > 0) {
    // StartOffset adds the padding itself, so it is taken out of the total here. With flexible
    // children the surplus is shared instead: 100 left over and a flexible total of 2 give 50 per
    // unit.
    if (totalFlexibleSize(axis) == 0) pos = StartOffset(axis, totalPreferredSize(axis) - Padding(axis));
    else perFlexible = surplus / totalFlexibleSize(axis);
  }
  // Between min and preferred sizes, every child takes the same fraction of its range.
  float minToPreferred = 0;
  // The test avoids dividing by zero when the totals are equal. With totals of 100 and 200 and a
  // size of 150 the fraction is 0.5, so a child with min 20 and preferred 60 gets 40.
  if (totalMinSize(axis) != totalPreferredSize(axis))
    minToPreferred = Clamp((size - totalMinSize(axis)) / (totalPreferredSize(axis) - totalMinSize(axis)), 0, 1);
  for (RectTransform* c : children) {
    const ChildSizes s = GetChildSizes(c, axis);
    const float childSize = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * perFlexible;
    if (control) SetChildAlongAxis(c, axis, pos, childSize);
    else SetChildAlongAxis(c, axis, pos + (childSize - c->sizeDelta[axis]) * alignment);
    // The step is the cell's size, even when the child kept a different size of its own.
    pos += childSize + spacing;
  }
}

}  // namespace engine
