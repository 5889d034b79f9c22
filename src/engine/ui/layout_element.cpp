/*
 * Ties each layout part to the rebuild queue and answers what size an object asks for. Enabling or
 * disabling a part marks its layout, and the bytes from WriteState let the rebuilder notice
 * changed members. The size queries share LayoutProperty, which walks the object's active UI
 * components and has SizeOf read each one. A layout group answers with the totals of its last
 * calculation, so that calculation must run before a parent asks.
 */
#include "engine/ui/layout_element.h"

#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_state.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* LayoutBehaviour::rectTransform() const {
  return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

void LayoutBehaviour::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void LayoutBehaviour::WriteState(std::string& out) const {
  // The rectangle's own size is part of the state, so resizing the object from elsewhere marks its
  // layout although no member of the part changed.
  if (const RectTransform* r = rectTransform()) PutState(out, r->size());
}

void LayoutBehaviour::OnEnable() {
  LayoutRebuilder::Track(this);
  // An empty state differs from whatever WriteState appends, so the next update treats a newly
  // enabled part as changed.
  state_.clear();
  SetDirty();
}

void LayoutBehaviour::OnDisable() {
  LayoutRebuilder::Untrack(this);
  SetDirty();
}

void LayoutElement::WriteState(std::string& out) const {
  LayoutBehaviour::WriteState(out);
  PutState(out, ignoreLayout);
  for (float v : {minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight}) PutState(out, v);
}

namespace {

enum class Size { Min, Preferred, Flexible };

// One part's size, or a negative value when it sets none.
float SizeOf(const Component* c, Size which, int axis, int& priority) {
  priority = 0;
  if (auto* e = dynamic_cast<const LayoutElement*>(c)) {
    priority = 1;
    switch (which) {
      case Size::Min: return axis == 0 ? e->minWidth : e->minHeight;
      case Size::Preferred: return axis == 0 ? e->preferredWidth : e->preferredHeight;
      case Size::Flexible: return axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    }
  }
  if (auto* g = dynamic_cast<const LayoutGroup*>(c)) {
    switch (which) {
      case Size::Min: return g->totalMinSize(axis);
      case Size::Preferred: return g->totalPreferredSize(axis);
      case Size::Flexible: return g->totalFlexibleSize(axis);
    }
  }
  if (auto* t = dynamic_cast<const Text*>(c)) {
    if (which == Size::Min) return 0;
    if (which == Size::Preferred) return axis == 0 ? t->preferredWidth() : t->preferredHeight();
    return -1;
  }
  if (auto* i = dynamic_cast<const Image*>(c)) {
    if (which == Size::Min) return 0;
    if (which == Size::Preferred) return axis == 0 ? i->preferredWidth() : i->preferredHeight();
    return -1;
  }
  return -1;
}

float LayoutProperty(const RectTransform* rect, Size which, int axis) {
  if (!rect || !rect->gameObject()) return 0;
  float best = 0;
  int bestPriority = -1;
  for (auto& c : rect->gameObject()->components()) {
    auto* b = dynamic_cast<const UIBehaviour*>(c.get());
    if (!b || c->IsDestroyed() || !b->IsActive()) continue;
    int priority = 0;
    float v = SizeOf(b, which, axis, priority);
    // Unset sizes are skipped before they can raise bestPriority, so an element left at -1 does
    // not hide the other parts. With an image preferring 100, an element set to 40 gives 40, a
    // second element set to 60 gives 60, and elements at -1 leave 100, in whatever order the
    // components come.
    if (v < 0 || priority < bestPriority) continue;
    if (priority > bestPriority || v > best) best = v;
    bestPriority = priority;
  }
  return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) { return LayoutProperty(rect, Size::Min, axis); }

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  // A min of 80 with a preferred size of 50 gives 80.
  return std::max(GetMinSize(rect, axis), LayoutProperty(rect, Size::Preferred, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return LayoutProperty(rect, Size::Flexible, axis);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
  if (!rect || !rect->gameObject()) return false;
  for (auto* e : rect->gameObject()->GetComponents<LayoutElement>())
    if (e->IsActive() && e->ignoreLayout) return true;
  return false;
}

}  // namespace engine
