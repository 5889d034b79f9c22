/*
 * Collects layout roots that need work and rebuilds them once per canvas update. Marks come from
 * SetDirty, from a comparison of each tracked part's saved state, and from graphics whose
 * preferred size changed; LayoutRoot turns each into the outermost group to rebuild. RebuildRoots
 * then runs Calculate and Control on both axes, and the states and sizes are noted again
 * afterwards so that the results do not count as new changes. The lists are function-level statics
 * shared by all callers, with no locking. The layout types' description fields are registered here
 * too.
 */
#include "engine/ui/layout_rebuilder.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

std::vector<LayoutBehaviour*>& Tracked() {
  static std::vector<LayoutBehaviour*> parts;
  return parts;
}

// The preferred size each text or image had when its layout last saw it.
std::unordered_map<const Graphic*, glm::vec2>& SeenSizes() {
  // Keyed by address, so Forget must run before a graphic goes away; otherwise a new one at the
  // same address would be compared with the old one's size.
  static std::unordered_map<const Graphic*, glm::vec2> sizes;
  return sizes;
}

// Held as handles because a rectangle may be destroyed between marking and rebuilding;
// RebuildRoots checks each one again.
std::vector<Handle<RectTransform>>& Marked() {
  static std::vector<Handle<RectTransform>> roots;
  return roots;
}

bool Usable(const RectTransform* r) { return r && !r->IsDestroyed() && r->gameObject() && !r->gameObject()->IsDestroyed(); }

bool HasActiveGroup(const RectTransform* r) {
  if (!Usable(r)) return false;
  for (auto* g : r->gameObject()->GetComponents<LayoutGroup>())
    if (g->IsActive()) return true;
  return false;
}

// Expects a usable rectangle, since the fitter loop reads its object without a check. LayoutRoot
// makes that check first.
bool HasActiveController(const RectTransform* r) {
  if (HasActiveGroup(r)) return true;
  for (auto* f : r->gameObject()->GetComponents<ContentSizeFitter>())
    if (f->IsActive()) return true;
  return false;
}

int Depth(const RectTransform* r) {
  int d = 0;
  for (const Transform* t = r->transform(); t; t = t->parent()) ++d;
  return d;
}

// Children come first because a group reads the totals its child groups have just stored. The walk
// also passes through objects without a group, so groups further down are reached.
void Calculate(RectTransform* r, int axis) {
  if (!r->gameObject()->activeInHierarchy()) return;
  for (Transform* c : r->transform()->children())
    if (RectTransform* cr = c->rectTransform(); cr && !c->IsDestroyed()) Calculate(cr, axis);
  for (auto* g : r->gameObject()->GetComponents<LayoutGroup>())
    if (g->IsActive()) g->CalculateLayoutInput(axis);
}

void Control(RectTransform* r, int axis) {
  if (!r->gameObject()->activeInHierarchy()) return;
  // Fitters run before the groups on the same object, so that the groups place their children in
  // the size the fitter has just set.
  for (auto* f : r->gameObject()->GetComponents<ContentSizeFitter>())
    if (f->IsActive()) f->SetLayout(axis);
  for (auto* g : r->gameObject()->GetComponents<LayoutGroup>())
    if (g->IsActive()) g->SetLayout(axis);
  // A child list copy: nothing here reparents, but a child may be destroyed by nothing we call.
  const std::vector<Transform*> children = r->transform()->children();
  for (Transform* c : children)
    if (RectTransform* cr = c->rectTransform(); cr && !c->IsDestroyed()) Control(cr, axis);
}

// An enumeration's number from a description, 0 to last.
int InRange(const nlohmann::json& j, int last) {
  const int v = j.get<int>();
  // Checked before the cast to an enumeration, as later code calculates with the number: a
  // childAlignment of 9 would give a vertical factor of 9 / 3 * 0.5 = 1.5, outside the rectangle.
  if (v < 0 || v > last) throw std::invalid_argument("0 to " + std::to_string(last) + " expected, got " + std::to_string(v));
  return v;
}

template <class T>
void GroupFields(ComponentRegistry::Type<T> type) {
  using J = nlohmann::json;
  type.Field("padding",
             [](T& g, const J& j) {
               // The array is left, right, top, bottom, and a missing entry throws. A new record
               // replaces the old one, so whoever still holds the old one no longer affects this
               // group.
               g.padding = std::make_shared<RectOffset>(
                   RectOffset{j.at(0).get<int>(), j.at(1).get<int>(), j.at(2).get<int>(), j.at(3).get<int>()});
             })
      .Field("childAlignment", [](T& g, const J& j) { g.childAlignment = static_cast<TextAnchor>(InRange(j, 8)); })
      .Field("spacing", [](T& g, const J& j) { g.spacing = j.get<float>(); })
      .Field("childForceExpandWidth", [](T& g, const J& j) { g.childForceExpandWidth = j.get<bool>(); })
      .Field("childForceExpandHeight", [](T& g, const J& j) { g.childForceExpandHeight = j.get<bool>(); })
      .Field("childControlWidth", [](T& g, const J& j) { g.childControlWidth = j.get<bool>(); })
      .Field("childControlHeight", [](T& g, const J& j) { g.childControlHeight = j.get<bool>(); });
}

// Texts and images are the graphics with sizes of their own.
bool HasOwnSize(const Graphic* g) { return dynamic_cast<const Text*>(g) || dynamic_cast<const Image*>(g); }

bool PreferredOfGraphic(const Graphic* g, glm::vec2& size) {
  if (auto* t = dynamic_cast<const Text*>(g)) {
    size = {t->preferredWidth(), t->preferredHeight()};
    return true;
  }
  if (auto* i = dynamic_cast<const Image*>(g)) {
    size = {i->preferredWidth(), i->preferredHeight()};
    return true;
  }
  return false;
}

// After a rebuild: a text's preferred height follows the width the rebuild gave it.
void NoteSizesUnder(const RectTransform* root) {
  glm::vec2 size;
  // Recording the final sizes keeps MarkIfResized from taking a text's new height, caused by this
  // rebuild, for a fresh change.
  for (Graphic* g : root->gameObject()->GetComponentsInChildren<Graphic>())
    if (g->IsActive() && PreferredOfGraphic(g, size)) SeenSizes()[g] = size;
}

}  // namespace

// Works at once on the given rectangle and what lies under it. It neither climbs to the layout
// root nor touches the queue.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!Usable(rect)) return;
  for (int axis = 0; axis < 2; ++axis) {
    Calculate(rect, axis);
    Control(rect, axis);
  }
}

RectTransform* LayoutRebuilder::LayoutRoot(RectTransform* rect) {
  if (!Usable(rect)) return nullptr;
  RectTransform* root = rect;
  while (RectTransform* parent = root->parentRect()) {
    // The climb ends at the first parent without an active group. With a group, then a plain
    // object, then an inner group, a child of the inner group has that inner group as its root.
    if (!HasActiveGroup(parent)) break;
    root = parent;
  }
  // No parent group took the rectangle in, so it needs a group or fitter of its own to count as a
  // layout.
  if (root == rect && !HasActiveController(rect)) return nullptr;
  return root;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  RectTransform* root = LayoutRoot(rect);
  if (!root) return;
  auto& marked = Marked();
  for (auto& h : marked)
    if (h.get() == root) return;
  marked.push_back(HandleOf(root));
}

void LayoutRebuilder::RebuildMarked(const std::vector<Graphic*>& graphics) {
  // Without enabled layout parts there is nothing to lay out (and nothing marked is left).
  if (Tracked().empty()) {
    Marked().clear();
    return;
  }
  MarkChangedParts();
  // Both marking steps come before the test for an empty queue, so changes found in this update
  // are laid out in this update.
  for (Graphic* g : graphics) MarkIfResized(g);
  if (Marked().empty()) return;
  RebuildRoots();
  // What the rebuilds changed is their own doing, not a change to answer next time.
  for (LayoutBehaviour* b : Tracked()) {
    // Cleared first because WriteState appends.
    b->state_.clear();
    b->WriteState(b->state_);
  }
}

void LayoutRebuilder::MarkChangedParts() {
  // Kept between updates so that a quiet frame allocates nothing. The copy of the list keeps the
  // walk safe should anything it calls enable or disable a part.
  static std::string state;
  static std::vector<LayoutBehaviour*> parts;
  parts = Tracked();
  for (LayoutBehaviour* b : parts) {
    state.clear();
    b->WriteState(state);
    if (state != b->state_) {
      // Saved before marking, so a part that belongs to no layout root is not reported as changed
      // again at the next update.
      b->state_ = state;
      b->SetDirty();
    }
  }
}

void LayoutRebuilder::RebuildRoots() {
  std::vector<RectTransform*> roots;
  for (auto& h : Marked())
    if (RectTransform* r = h.get(); Usable(r)) roots.push_back(r);
  // The queue is emptied once its usable roots are copied out, so the rebuilds work on a fixed
  // list.
  Marked().clear();
  // An ancestor has a smaller depth than anything under it, so outer roots come first, and the
  // test below needs to look only at roots already done. Roots of equal depth keep the order they
  // were marked in.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const RectTransform* a, const RectTransform* b) { return Depth(a) < Depth(b); });
  std::vector<RectTransform*> done;
  for (RectTransform* r : roots) {
    // A root under one rebuilt already was rebuilt with it.
    bool covered = std::any_of(done.begin(), done.end(),
                               [r](const RectTransform* d) { return r->transform()->IsChildOf(d->transform()); });
    if (covered) continue;
    ForceRebuildLayoutImmediate(r);
    NoteSizesUnder(r);
    done.push_back(r);
  }
  // Drops marks made during the rebuilds themselves, which would otherwise cause another rebuild
  // at the next update.
  Marked().clear();
}

void LayoutRebuilder::MarkIfResized(Graphic* g) {
  // A change that leaves the preferred size (a colour, a material) leaves the layout alone.
  if (!HasOwnSize(g) || !g->canvas() || !g->NeedsRebuild()) return;
  // The root is looked up before measuring, so a graphic outside any layout is neither measured
  // nor remembered.
  RectTransform* root = LayoutRoot(g->rectTransform());
  glm::vec2 size;
  if (!root || !PreferredOfGraphic(g, size)) return;
  // Inserts only if the graphic is new, and a new one always marks its layout. For a known one, 80
  // by 20 again stops here, while 95 by 20 is stored and marks the root.
  auto [it, added] = SeenSizes().try_emplace(g, size);
  if (!added && it->second == size) return;
  it->second = size;
  MarkLayoutForRebuild(root);
}

void LayoutRebuilder::Forget(const Graphic* g) { SeenSizes().erase(g); }

void LayoutRebuilder::Track(LayoutBehaviour* b) {
  auto& t = Tracked();
  // A part is listed once even if it is tracked twice, so a single Untrack removes it.
  if (std::find(t.begin(), t.end(), b) == t.end()) t.push_back(b);
}

void LayoutRebuilder::Untrack(LayoutBehaviour* b) { std::erase(Tracked(), b); }

void RegisterLayoutTypes() {
  ComponentRegistry::Register<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
  GroupFields(ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup"));
  GroupFields(ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup"));
  using Fit = ContentSizeFitter::FitMode;
  // Both fits accept 0 to 2; InRange throws on other numbers before the cast.
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
      .Field("horizontalFit", [](ContentSizeFitter& f, const nlohmann::json& j) { f.horizontalFit = static_cast<Fit>(InRange(j, 2)); })
      .Field("verticalFit", [](ContentSizeFitter& f, const nlohmann::json& j) { f.verticalFit = static_cast<Fit>(InRange(j, 2)); });
}

}  // namespace engine
