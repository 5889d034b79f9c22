// Layout groups: they size and place the active child rectangles of their object in a row
// (horizontal) or a column (vertical), inside the padding and with spacing between the children.
// A child's size along an axis is its own when the group does not control that axis, else
// between its min and preferred size by the room there is, plus a share of what is left by its
// flexible size (force-expand makes every child flexible). What is left over without flexible
// children, and a child smaller than its cell, is placed by childAlignment. The group reports its
// children's sizes plus padding and spacing as its own. A group moves its children's anchors to
// the upper left. Run by LayoutRebuilder; main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/layout_element.h"
#include "engine/ui/text_generator.h"

namespace engine {

// Padding inside a rectangle.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutGroup : public LayoutBehaviour {
 public:
  // Shared with whoever holds it (Lua), as a record the group reads at each layout.
  std::shared_ptr<RectOffset> padding = std::make_shared<RectOffset>();
  // The nine places, numbered 0 upper left to 8 lower right, row by row.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // What the last calculation gave for the group itself.
  float totalMinSize(int axis) const { return totalMin_[axis]; }
  float totalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float totalFlexibleSize(int axis) const { return totalFlexible_[axis]; }

  // Bottom-up: the children's sizes along axis are up to date.
  virtual void CalculateLayoutInput(int axis) = 0;
  // Top-down: sizes and places the children along axis in the group's rectangle.
  virtual void SetLayout(int axis) = 0;

  // The children the group lays out: active, with a rectangle, not ignoring layout, in order.
  std::vector<RectTransform*> LayoutChildren() const;

  void WriteState(std::string& out) const override;

  LayoutGroup() = default;
  // A copy gets its own padding record.
  LayoutGroup(const LayoutGroup& o)
      : LayoutBehaviour(o), padding(std::make_shared<RectOffset>(o.padding ? *o.padding : RectOffset{})),
        childAlignment(o.childAlignment) {}

 protected:
  float Padding(int axis) const;
  float AlignmentOnAxis(int axis) const;
  // Where content of this size (padding excluded) starts along axis, aligned in the rectangle.
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  // Anchors the child to the upper left and puts its edge at pos from the group's edge (left or
  // top), sized when a size is given.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, std::optional<float> size = {});

 private:
  glm::vec2 totalMin_{0};
  glm::vec2 totalPreferred_{0};
  glm::vec2 totalFlexible_{0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;

  void WriteState(std::string& out) const override;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  struct ChildSizes {
    float min, preferred, flexible;
  };
  ChildSizes GetChildSizes(const RectTransform* child, int axis) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, false); }
  void SetLayout(int axis) override { SetChildrenAlongAxis(axis, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, true); }
  void SetLayout(int axis) override { SetChildrenAlongAxis(axis, true); }
};

}  // namespace engine
