// Lua face of the UI layout, in the module table UI: RectOffset (the padding record, shared with
// the group that holds it), LayoutElement, the horizontal and vertical groups, ContentSizeFitter
// (fits as integers: 0 unconstrained, 1 min, 2 preferred) and LayoutRebuilder's statics.
#include <memory>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

namespace {

constexpr const char* kUi = "UI";

// Alignments outside the nine places are refused rather than stored.
engine::TextAnchor AnchorOf(int v) {
  // The check comes before the cast because a cast alone would accept any integer. 8 is the last
  // place allowed; 9 raises "childAlignment: 0 to 8 expected, got 9".
  if (v < 0 || v > 8) throw ArgError("childAlignment: 0 to 8 expected, got " + std::to_string(v));
  return static_cast<engine::TextAnchor>(v);
}

// Serves both horizontalFit and verticalFit, which is why the message says just "fit". 2 is
// accepted and 3 is refused.
engine::ContentSizeFitter::FitMode FitOf(int v) {
  if (v < 0 || v > 2) throw ArgError("fit: 0 to 2 expected, got " + std::to_string(v));
  return static_cast<engine::ContentSizeFitter::FitMode>(v);
}

}  // namespace

// The layout parts in UI. A list of bindings, one entry a member: its length is the surface the
// scripts use.
void RegisterLayoutClasses(LuaState& s) {
  using engine::RectOffset;
  // The four numbers go in the order left, right, top, bottom, so RectOffset(1, 2, 3, 4) has right
  // 2 and top 3. Objects are held by shared_ptr, which lets a script and a layout group refer to
  // the same record.
  ClassBuilder<RectOffset>(s, "RectOffset", kUi)
      .Constructor<>()
      .Constructor([](int left, int right, int top, int bottom) {
        return std::make_shared<RectOffset>(RectOffset{left, right, top, bottom});
      })
      .Property("left", &RectOffset::left)
      .Property("right", &RectOffset::right)
      .Property("top", &RectOffset::top)
      .Property("bottom", &RectOffset::bottom)
      .Property("horizontal", &RectOffset::horizontal)
      .Property("vertical", &RectOffset::vertical);

  using engine::LayoutElement;
  // The six size names are the same as on LayoutGroup below, where they are bound with a getter
  // only.
  ClassBuilder<LayoutElement>(s, "LayoutElement", kUi)
      .Inherits<engine::UIBehaviour>()
      .Property("ignoreLayout", &LayoutElement::ignoreLayout)
      .Property("minWidth", &LayoutElement::minWidth)
      .Property("minHeight", &LayoutElement::minHeight)
      .Property("preferredWidth", &LayoutElement::preferredWidth)
      .Property("preferredHeight", &LayoutElement::preferredHeight)
      .Property("flexibleWidth", &LayoutElement::flexibleWidth)
      .Property("flexibleHeight", &LayoutElement::flexibleHeight);

  using engine::LayoutGroup;
  // The padding getter returns the group's own pointer, not a copy, so changing a side of
  // group.padding changes the group directly, and one RectOffset assigned to two groups is shared
  // by both. The size properties are totals that the group holds, read by axis: 0 is the width and
  // 1 the height.
  ClassBuilder<LayoutGroup>(s, "LayoutGroup", kUi)
      .Inherits<engine::UIBehaviour>()
      .Property("padding", [](const LayoutGroup& g) { return g.padding; },
                [](LayoutGroup& g, std::shared_ptr<RectOffset> p) {
                  // Refusing an empty pointer means that no script can leave a group without a
                  // padding record; the old one stays in place when this throws.
                  if (!p) throw ArgError("padding: a RectOffset expected");
                  g.padding = std::move(p);
                })
      .Property("childAlignment", [](const LayoutGroup& g) { return static_cast<int>(g.childAlignment); },
                [](LayoutGroup& g, int a) { g.childAlignment = AnchorOf(a); })
      .Property("minWidth", [](const LayoutGroup& g) { return g.totalMinSize(0); })
      .Property("minHeight", [](const LayoutGroup& g) { return g.totalMinSize(1); })
      .Property("preferredWidth", [](const LayoutGroup& g) { return g.totalPreferredSize(0); })
      .Property("preferredHeight", [](const LayoutGroup& g) { return g.totalPreferredSize(1); })
      .Property("flexibleWidth", [](const LayoutGroup& g) { return g.totalFlexibleSize(0); })
      .Property("flexibleHeight", [](const LayoutGroup& g) { return g.totalFlexibleSize(1); });
  using engine::HorizontalOrVerticalLayoutGroup;
  // Holds all the properties of the two concrete groups registered next, which add none of their
  // own. A property bound here therefore appears on both.
  ClassBuilder<HorizontalOrVerticalLayoutGroup>(s, "HorizontalOrVerticalLayoutGroup", kUi)
      .Inherits<LayoutGroup>()
      .Property("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .Property("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .Property("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
      .Property("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .Property("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  ClassBuilder<engine::HorizontalLayoutGroup>(s, "HorizontalLayoutGroup", kUi).Inherits<HorizontalOrVerticalLayoutGroup>();
  ClassBuilder<engine::VerticalLayoutGroup>(s, "VerticalLayoutGroup", kUi).Inherits<HorizontalOrVerticalLayoutGroup>();

  using engine::ContentSizeFitter;
  // The modes cross to Lua as integers. FitOf throws before the assignment happens, so a bad value
  // leaves the earlier mode in force.
  ClassBuilder<ContentSizeFitter>(s, "ContentSizeFitter", kUi)
      .Inherits<engine::UIBehaviour>()
      .Property("horizontalFit", [](const ContentSizeFitter& f) { return static_cast<int>(f.horizontalFit); },
                [](ContentSizeFitter& f, int m) { f.horizontalFit = FitOf(m); })
      .Property("verticalFit", [](const ContentSizeFitter& f) { return static_cast<int>(f.verticalFit); },
                [](ContentSizeFitter& f, int m) { f.verticalFit = FitOf(m); });

  using engine::LayoutRebuilder;
  // No constructor is bound: scripts use the class only for its two functions. Each takes the
  // RectTransform by reference and passes its address on, so LayoutRebuilder gets a pointer to an
  // actual object.
  ClassBuilder<LayoutRebuilder>(s, "LayoutRebuilder", kUi)
      .StaticFunction("ForceRebuildLayoutImmediate",
                      [](engine::RectTransform& r) { LayoutRebuilder::ForceRebuildLayoutImmediate(&r); })
      .StaticFunction("MarkLayoutForRebuild", [](engine::RectTransform& r) { LayoutRebuilder::MarkLayoutForRebuild(&r); });
}

}  // namespace lua
