/*
 * Turns pointer input into handler calls by way of a flat list of graphics and mask rectangles.
 * Update drives it: BuildCandidates walks the root canvases, Raycast stores the front hit in the
 * pointer's event, and the press, move and drag steps read that event and call ExecuteEvents. What
 * lasts between frames is one event per finger or mouse in pointers_, and the selection in
 * selected_. The list is a snapshot of the scene, so it must be rebuilt before a new frame's
 * pointers are tested.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Kept in the order of enabling. The front entry is the current system, so when it is disabled the
// next one takes over.
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// A non-null cast means the component implements the interface of that kind. A new EventKind needs
// a case both here and in Call; without one here it has no handlers.
bool Handles(Component* c, EventKind kind) {
  switch (kind) {
    case EventKind::PointerEnter: return dynamic_cast<IPointerEnterHandler*>(c);
    case EventKind::PointerExit: return dynamic_cast<IPointerExitHandler*>(c);
    case EventKind::PointerDown: return dynamic_cast<IPointerDownHandler*>(c);
    case EventKind::PointerUp: return dynamic_cast<IPointerUpHandler*>(c);
    case EventKind::PointerClick: return dynamic_cast<IPointerClickHandler*>(c);
    case EventKind::InitializePotentialDrag: return dynamic_cast<IInitializePotentialDragHandler*>(c);
    case EventKind::BeginDrag: return dynamic_cast<IBeginDragHandler*>(c);
    case EventKind::Drag: return dynamic_cast<IDragHandler*>(c);
    case EventKind::EndDrag: return dynamic_cast<IEndDragHandler*>(c);
    case EventKind::Drop: return dynamic_cast<IDropHandler*>(c);
    case EventKind::Scroll: return dynamic_cast<IScrollHandler*>(c);
    case EventKind::UpdateSelected: return dynamic_cast<IUpdateSelectedHandler*>(c);
    case EventKind::Select: return dynamic_cast<ISelectHandler*>(c);
    case EventKind::Deselect: return dynamic_cast<IDeselectHandler*>(c);
    case EventKind::Move: return dynamic_cast<IMoveHandler*>(c);
    case EventKind::Submit: return dynamic_cast<ISubmitHandler*>(c);
    case EventKind::Cancel: return dynamic_cast<ICancelHandler*>(c);
  }
  return false;
}

// Execute checks that the pointer kinds get a PointerEvent.
void Call(Component* c, EventKind kind, BaseEventData& d) {
  PointerEvent* p = dynamic_cast<PointerEvent*>(&d);
  // The cast results are used unchecked, which holds only because Eligible has already passed this
  // component for the same kind.
  switch (kind) {
    case EventKind::PointerEnter: dynamic_cast<IPointerEnterHandler*>(c)->OnPointerEnter(*p); break;
    case EventKind::PointerExit: dynamic_cast<IPointerExitHandler*>(c)->OnPointerExit(*p); break;
    case EventKind::PointerDown: dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(*p); break;
    case EventKind::PointerUp: dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(*p); break;
    case EventKind::PointerClick: dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(*p); break;
    case EventKind::InitializePotentialDrag:
      dynamic_cast<IInitializePotentialDragHandler*>(c)->OnInitializePotentialDrag(*p);
      break;
    case EventKind::BeginDrag: dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(*p); break;
    case EventKind::Drag: dynamic_cast<IDragHandler*>(c)->OnDrag(*p); break;
    case EventKind::EndDrag: dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(*p); break;
    case EventKind::Drop: dynamic_cast<IDropHandler*>(c)->OnDrop(*p); break;
    case EventKind::Scroll: dynamic_cast<IScrollHandler*>(c)->OnScroll(*p); break;
    case EventKind::UpdateSelected: dynamic_cast<IUpdateSelectedHandler*>(c)->OnUpdateSelected(d); break;
    case EventKind::Select: dynamic_cast<ISelectHandler*>(c)->OnSelect(d); break;
    case EventKind::Deselect: dynamic_cast<IDeselectHandler*>(c)->OnDeselect(d); break;
    case EventKind::Move: dynamic_cast<IMoveHandler*>(c)->OnMove(d); break;
    case EventKind::Submit: dynamic_cast<ISubmitHandler*>(c)->OnSubmit(d); break;
    case EventKind::Cancel: dynamic_cast<ICancelHandler*>(c)->OnCancel(d); break;
  }
}

// Names the kinds that accept a plain BaseEventData. A kind added to the enum counts as a pointer
// kind until it is listed here.
bool IsPointerKind(EventKind k) {
  return k != EventKind::UpdateSelected && k != EventKind::Select && k != EventKind::Deselect && k != EventKind::Move &&
         k != EventKind::Submit && k != EventKind::Cancel;
}

bool Eligible(const std::shared_ptr<Component>& c, EventKind kind) {
  return !c->IsDestroyed() && c->isActiveAndEnabled() && Handles(c.get(), kind);
}

}  // namespace

BaseEventData::BaseEventData(EventSystem* es) : eventSystem_(HandleOf(es)) {}

GameObject* BaseEventData::selectedObject() const {
  EventSystem* es = eventSystem();
  return es ? es->currentSelectedGameObject() : nullptr;
}

bool ExecuteEvents::CanHandle(const GameObject* go, EventKind kind) {
  if (!go || go->IsDestroyed()) return false;
  for (auto& c : go->components())
    if (Eligible(c, kind)) return true;
  return false;
}

bool ExecuteEvents::Execute(GameObject* go, BaseEventData& data, EventKind kind) {
  if (!go || go->IsDestroyed()) return false;
  if (IsPointerKind(kind) && !dynamic_cast<PointerEvent*>(&data)) return false;
  // Collected before any call, as a handler may add or remove components of go and upset a loop
  // over them. The shared pointers keep each handler alive until the loop ends.
  std::vector<std::shared_ptr<Component>> handlers;
  for (auto& c : go->components())
    if (Eligible(c, kind)) handlers.push_back(c);
  for (auto& c : handlers) {
    // An earlier handler may have destroyed this one. Only destruction is checked again: a
    // component disabled by an earlier handler still gets its call.
    if (c->IsDestroyed()) continue;
    try {
      Call(c.get(), kind, data);
    } catch (const std::exception& e) {
      Log::Exception(e, go);
    } catch (...) {
      Log::Exception("unknown exception in a UI event handler", go);
    }
  }
  // True means that a handler was found, even if it threw.
  return !handlers.empty();
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* root, EventKind kind) {
  // Starts at root itself, so an object that handles the kind wins over its ancestors. A null or
  // destroyed root gives null.
  for (Transform* t = root && !root->IsDestroyed() ? root->transform() : nullptr; t; t = t->parent())
    if (CanHandle(t->gameObject(), kind)) return t->gameObject();
  return nullptr;
}

GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData& data, EventKind kind) {
  GameObject* target = GetEventHandler(root, kind);
  if (target) Execute(target, data, kind);
  return target;
}

// ---------------------------------------------------------------------------------------------
EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().front(); }

void EventSystem::OnEnable() { Enabled().push_back(this); }

void EventSystem::OnDisable() {
  // Taken off the list before the exit events go out, so a handler that asks for current() no
  // longer gets this system.
  std::erase(Enabled(), this);
  // Pointers held over a disable start afresh.
  for (auto& [id, e] : pointers_) HandlePointerExitAndEnter(*e, nullptr);
  pointers_.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData* data) {
  // A Select or Deselect handler that tries to change the selection is refused here, which
  // prevents recursion. Execute catches what handlers throw, so the flag is cleared again after a
  // failing handler.
  if (selecting_) {
    Log::Error("Attempting to select " + (go ? go->GetName() : std::string("nothing")) + " while already selecting an object.");
    return;
  }
  if (go == selected_.get()) return;
  BaseEventData fresh(this);
  BaseEventData& d = data ? *data : fresh;
  selecting_ = true;
  // Deselect runs while selected_ still names the old object; Select runs when it already names
  // the new one. Handlers that read the current selection depend on this order.
  ExecuteEvents::Execute(selected_.get(), d, EventKind::Deselect);
  selected_ = HandleOf(go);
  ExecuteEvents::Execute(go, d, EventKind::Select);
  selecting_ = false;
}

PointerEvent* EventSystem::GetPointer(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : it->second.get();
}

// Finds or makes the event of a pointer. created tells the caller that there is no earlier
// position to take a delta from. The returned shared pointer keeps the event alive during
// processing even if a handler disables the system and so empties pointers_.
std::shared_ptr<PointerEvent> EventSystem::Pointer(int id, bool& created) {
  auto& slot = pointers_[id];
  created = !slot;
  if (!slot) {
    slot = std::make_shared<PointerEvent>(this);
    slot->pointerId = id;
  }
  return slot;
}

// ---------------------------------------------------------------------------------------------
// Hits.
namespace {

// A transform's place in the world, carried down the walk so no matrix is built twice.
struct Pose {
  glm::mat4 toWorld{1};
  glm::mat4 toLocal{1};
  glm::quat rotation{1, 0, 0, 0};

  static Pose Of(const Transform* t) { return {t->localToWorldMatrix(), t->worldToLocalMatrix(), t->rotation()}; }
  // Composes the child's pose from its parent's: the forward matrix gains the local one on the
  // right, the inverse gains the local inverse on the left.
  Pose Child(const Transform* t) const {
    glm::vec3 s = t->localScale();
    glm::quat r = t->localRotation();
    glm::vec3 inv;
    // A zero scale has no inverse; 0 avoids the division and collapses the local coordinate on
    // that axis to 0.
    for (int i = 0; i < 3; ++i) inv[i] = s[i] != 0 ? 1 / s[i] : 0;
    glm::mat4 local = glm::translate(glm::mat4(1), t->localPosition()) * glm::mat4_cast(r) * glm::scale(glm::mat4(1), s);
    // Undoes the steps of local in reverse order. With position x 10, scale 2 and no rotation,
    // local x 3 goes to 16, and back as (16 - 10) * 0.5 = 3.
    glm::mat4 localInv = glm::scale(glm::mat4(1), inv) * glm::mat4_cast(glm::conjugate(r)) *
                         glm::translate(glm::mat4(1), -t->localPosition());
    return {toWorld * local, localInv * toLocal, rotation * r};
  }
};

// The plane passes through the object's origin with its rotated z axis as normal. The limits stay
// in local space, so rotated or scaled rectangles need no corner computation.
EventSystem::Area AreaOf(const RectTransform* rect, const Pose& pose) {
  EventSystem::Area a;
  a.planePoint = glm::vec3(pose.toWorld[3]);
  a.normal = pose.rotation * glm::vec3(0, 0, 1);
  a.worldToLocal = pose.toLocal;
  Rect r = rect->rect();
  a.xMin = r.xMin();
  a.yMin = r.yMin();
  a.xMax = r.xMax();
  a.yMax = r.yMax();
  return a;
}

// Where the pointer's line meets the area's plane, and whether that is inside the rectangle.
bool Inside(const EventSystem::Area& a, glm::vec2 p, const Camera* cam, glm::vec3* world) {
  // Without a camera, screen coordinates serve as world coordinates, and the ray runs straight
  // along z.
  Ray ray = cam ? cam->ScreenPointToRay(glm::vec3(p, 0)) : Ray{glm::vec3(p, 0), glm::vec3(0, 0, 1)};
  float denom = glm::dot(ray.direction, a.normal);
  // A ray parallel to the plane, as with a rectangle seen edge-on, has no single meeting point and
  // would divide by almost zero.
  if (std::abs(denom) < 1e-6f) return false;
  float dist = glm::dot(a.planePoint - ray.origin, a.normal) / denom;
  // A plane behind the camera is no hit. Without a camera the sign is ignored, so rectangles at
  // negative z can still be hit.
  if (cam && dist < 0) return false;
  glm::vec3 w = ray.GetPoint(dist);
  glm::vec4 local = a.worldToLocal * glm::vec4(w, 1);
  if (local.x < a.xMin || local.x > a.xMax || local.y < a.yMin || local.y > a.yMax) return false;
  if (world) *world = w;
  return true;
}

// Depth-first walk of one canvas tree. The lists and the depth counter are references, so
// successive canvases append to the same lists and continue the same numbering.
struct Walk {
  std::vector<EventSystem::Candidate>& out;
  std::vector<EventSystem::Area>& masks;
  Camera* camera;
  int sortingOrder;
  int& depth;

  // blocked and mask are passed by value: a change made here reaches the object's descendants but
  // not its siblings. An inactive object ends the walk for its whole subtree and uses up no depth.
  void Visit(GameObject* go, const Pose& pose, bool blocked, int mask) {
    if (!go->activeInHierarchy()) return;
    // One look at each component: groups, masks and graphics.
    bool ignoreParents = false, blocks = false, masking = false;
    graphics.clear();
    for (auto& c : go->components()) {
      Component* comp = c.get();
      if (comp->IsDestroyed() || !comp->isActiveAndEnabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(comp)) {
        graphics.push_back(g);
      } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
        ignoreParents = ignoreParents || group->ignoreParentGroups;
        blocks = blocks || !group->blocksRaycasts;
      } else if (dynamic_cast<Mask*>(comp) || dynamic_cast<RectMask2D*>(comp)) {
        masking = true;
      }
    }
    // The order matters: a group that both ignores its parents and blocks raycasts must end up
    // blocked.
    if (ignoreParents) blocked = false;
    if (blocks) blocked = true;
    if (RectTransform* rect = go->transform()->rectTransform()) {
      for (Graphic* g : graphics) {
        // Counted before the filter, so blocked and non-target graphics use up a number too and
        // depth stays the position in walk order.
        int d = depth++;
        if (blocked || !g->raycastTarget) continue;
        EventSystem::Candidate c;
        c.graphic = g;
        c.camera = camera;
        c.sortingOrder = sortingOrder;
        c.depth = d;
        c.area = AreaOf(rect, pose);
        c.area.parentMask = mask;
        out.push_back(c);
      }
      // Registered after the object's own graphics, so those are tested against the masks above
      // but not against this one. An outer mask at index 0 and a nested one at index 1 with
      // parentMask 0 form a chain; graphics below the nested one start at 1.
      if (masking) {
        EventSystem::Area a = AreaOf(rect, pose);
        a.parentMask = mask;
        masks.push_back(a);
        mask = static_cast<int>(masks.size()) - 1;
      }
    }
    for (Transform* child : go->transform()->children())
      Visit(child->gameObject(), pose.Child(child), blocked, mask);
  }
  // One buffer shared by all levels of the recursion. Visit must finish with it before descending,
  // since each child clears it.
  std::vector<Graphic*> graphics;
};

}  // namespace

void EventSystem::BuildCandidates() {
  candidates_.clear();
  masks_.clear();
  // Runs on across canvases, so between canvases of equal sorting order the one visited later
  // counts as in front.
  int depth = 0;
  for (Canvas* canvas : Canvas::enabledCanvases()) {
    // Nested canvases are reached by the walk from their root and take that root's camera and
    // sorting order; starting at them too would list their graphics twice.
    if (!canvas->isRootCanvas()) continue;
    Walk walk{candidates_, masks_, canvas->eventCamera(), canvas->sortingOrder, depth, {}};
    GameObject* go = canvas->gameObject();
    Transform* parent = go->transform()->parent();
    // The walk starts at the canvas and can't see groups above it, so their effect is worked out
    // here as the starting value.
    bool blocked = parent && !CanvasGroup::AllowsRaycasts(parent->gameObject());
    walk.Visit(go, Pose::Of(go->transform()), blocked, -1);
  }
}

std::vector<RaycastResult> EventSystem::Hits(glm::vec2 p) const {
  std::vector<const Candidate*> hit;
  std::vector<glm::vec3> worlds;
  for (const Candidate& c : candidates_) {
    Graphic* g = c.graphic;
    // Handlers run for an earlier pointer or step may have disabled or destroyed the graphic since
    // the list was built.
    if (g->IsDestroyed() || !g->isActiveAndEnabled()) continue;
    if (c.camera && !c.camera->pixelRect().Contains(p)) continue;
    glm::vec3 world;
    if (!Inside(c.area, p, c.camera, &world)) continue;
    bool masked = false;
    // Follows the chain of masks upward and stops at the first one that misses the point, or at
    // -1. All of them must contain the point.
    for (int m = c.area.parentMask; m >= 0 && !masked; m = masks_[static_cast<size_t>(m)].parentMask)
      masked = !Inside(masks_[static_cast<size_t>(m)], p, c.camera, nullptr);
    if (masked || !g->Raycast(p, c.camera)) continue;
    hit.push_back(&c);
    worlds.push_back(world);
  }
  // Sorts indices rather than hits, so that hit and worlds stay matched. A graphic with sorting
  // order 1 and depth 3 comes before one with order 0 and depth 9.
  std::vector<size_t> order(hit.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (hit[a]->sortingOrder != hit[b]->sortingOrder) return hit[a]->sortingOrder > hit[b]->sortingOrder;
    return hit[a]->depth > hit[b]->depth;
  });
  std::vector<RaycastResult> out;
  out.reserve(order.size());
  for (size_t i : order) {
    const Candidate& c = *hit[i];
    RaycastResult r;
    r.gameObject = HandleOf(c.graphic->gameObject());
    r.eventCamera = HandleOf(c.camera);
    r.sortingOrder = c.sortingOrder;
    r.depth = c.depth;
    r.index = static_cast<int>(out.size());
    r.worldPosition = worlds[i];
    r.worldNormal = -c.area.normal;
    r.screenPosition = p;
    // Without a camera, distance keeps its default of 0.
    if (c.camera) r.distance = glm::distance(c.camera->transform()->position(), worlds[i]);
    out.push_back(r);
  }
  return out;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const PointerEvent& e) {
  // Rebuilt here because callers may ask outside Update, when the list could be from an earlier
  // frame. This also replaces the list that Update's remaining pointers will use.
  BuildCandidates();
  return Hits(e.position);
}

void EventSystem::Raycast(PointerEvent& e) {
  auto hits = Hits(e.position);
  // With no hit, an empty result overwrites the old one; otherwise the object last hit would still
  // count as under the pointer.
  e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// ---------------------------------------------------------------------------------------------
// Pointer processing.
void EventSystem::Update() {
  if (current() != this) return;
  // Runs before BuildCandidates, so changes these handlers make to the scene are already in the
  // list used for this frame's hits.
  if (GameObject* sel = selected_.get()) {
    BaseEventData d(this);
    ExecuteEvents::Execute(sel, d, EventKind::UpdateSelected);
  }
  BuildCandidates();
  // While any touch exists the mouse is not processed at all.
  if (Input::touchCount() > 0) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      ProcessTouch(t.fingerId, t.position, t.phase == TouchPhase::Began, released);
    }
  } else if (Input::mousePresent()) {
    ProcessMouse();
  }
}

void EventSystem::ProcessTouch(int fingerId, glm::vec2 position, bool pressed, bool released) {
  bool created = false;
  auto e = Pointer(fingerId, created);
  // Must be computed before position is overwritten. A new or just pressed finger gets 0, as a
  // jump from an older position is not movement.
  e->delta = created || pressed ? glm::vec2(0) : position - e->position;
  e->position = position;
  Raycast(*e);
  ProcessPress(*e, pressed, released, true);
  // ProcessPress has already sent the exits, so the event is dropped and the next touch with this
  // finger id starts with a fresh one. The local pointer e keeps it valid until the return.
  if (released) {
    pointers_.erase(fingerId);
    return;
  }
  ProcessMove(*e);
  ProcessDrag(*e);
}

void EventSystem::ProcessMouse() {
  bool created = false;
  auto e = Pointer(-1, created);
  glm::vec2 position(Input::mousePosition());
  e->delta = created ? glm::vec2(0) : position - e->position;
  e->position = position;
  Raycast(*e);
  ProcessPress(*e, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
  ProcessMove(*e);
  ProcessDrag(*e);
}

// When press and release fall in the same frame, both blocks run in this order, so a quick tap
// still gives down, up and click.
void EventSystem::ProcessPress(PointerEvent& e, bool pressed, bool released, bool isTouch) {
  GameObject* over = e.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    e.eligibleForClick = true;
    e.delta = glm::vec2(0);
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    e.pressEventCamera = e.pointerCurrentRaycast.eventCamera;
    if (e.pointerEnter.get() != over) HandlePointerExitAndEnter(e, over);
    // Has to come before PointerDown: a down handler that selects its own object would otherwise
    // see that selection removed again.
    DeselectIfSelectionChanged(over, e);
    GameObject* press = ExecuteEvents::ExecuteHierarchy(over, e, EventKind::PointerDown);
    // An object without a down handler can still be clicked: the nearest click handler then stands
    // in as the pressed object.
    if (!press) press = ExecuteEvents::GetEventHandler(over, EventKind::PointerClick);
    e.pointerPress = HandleOf(press);
    e.rawPointerPress = HandleOf(over);
    // Looked up separately from the press, so the two may differ, as with a button inside a
    // draggable panel: the button is pressed, the panel dragged.
    e.pointerDrag = HandleOf(ExecuteEvents::GetEventHandler(over, EventKind::Drag));
    if (GameObject* drag = e.pointerDrag.get()) ExecuteEvents::Execute(drag, e, EventKind::InitializePotentialDrag);
  }
  if (released) {
    over = e.pointerCurrentRaycast.gameObject.get();
    ExecuteEvents::Execute(e.pointerPress.get(), e, EventKind::PointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler(over, EventKind::PointerClick);
    GameObject* press = e.pointerPress.get();
    // A click needs the release over the same click handler that was pressed: pressing one button
    // and releasing over another gives the first its PointerUp and neither a click.
    if (press && press == clickHandler && e.eligibleForClick) {
      ExecuteEvents::Execute(press, e, EventKind::PointerClick);
    } else if (e.pointerDrag.get() && e.dragging) {
      ExecuteEvents::ExecuteHierarchy(over, e, EventKind::Drop);
    }
    e.eligibleForClick = false;
    e.pointerPress = {};
    e.rawPointerPress = {};
    // EndDrag comes after Drop, so the drop target acts while the drag is still in progress and
    // pointerDrag is still set.
    if (GameObject* drag = e.pointerDrag.get(); drag && e.dragging) ExecuteEvents::Execute(drag, e, EventKind::EndDrag);
    e.dragging = false;
    e.pointerDrag = {};
    // A lifted finger hovers over nothing, so everything is exited; a mouse stays where it is and
    // keeps its hover.
    if (isTouch) {
      HandlePointerExitAndEnter(e, nullptr);
    } else if (over != e.pointerEnter.get()) {
      HandlePointerExitAndEnter(e, over);
    }
  }
}

void EventSystem::ProcessMove(PointerEvent& e) { HandlePointerExitAndEnter(e, e.pointerCurrentRaycast.gameObject.get()); }

void EventSystem::ProcessDrag(PointerEvent& e) {
  if (!e.IsPointerMoving() || !e.pointerDrag.get()) return;
  if (!e.dragging) {
    glm::vec2 d = e.pressPosition - e.position;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squares to avoid a root. With the threshold at 10, a move of (6, 8) from the press
    // gives 36 + 64 = 100, which just starts the drag.
    if (!e.useDragThreshold || glm::dot(d, d) >= threshold * threshold) {
      ExecuteEvents::Execute(e.pointerDrag.get(), e, EventKind::BeginDrag);
      e.dragging = true;
    }
  }
  if (!e.dragging) return;
  // When another object takes over the drag, the pressed one gets its PointerUp now and loses the
  // click. When one object is both, the press stays, and a release over it can still click.
  if (e.pointerPress.get() != e.pointerDrag.get()) {
    ExecuteEvents::Execute(e.pointerPress.get(), e, EventKind::PointerUp);
    e.eligibleForClick = false;
    e.pointerPress = {};
    e.rawPointerPress = {};
  }
  ExecuteEvents::Execute(e.pointerDrag.get(), e, EventKind::Drag);
}

void EventSystem::HandlePointerExitAndEnter(PointerEvent& e, GameObject* newEnter) {
  // With nothing to enter, or no valid last object to walk up from, the hovered list is the only
  // record of who is owed an exit. It is copied because handlers receive the event and could alter
  // the list.
  if (!newEnter || !e.pointerEnter.get()) {
    auto hovered = e.hovered;
    for (auto& h : hovered) ExecuteEvents::Execute(h.get(), e, EventKind::PointerExit);
    e.hovered.clear();
    if (!newEnter) {
      e.pointerEnter = {};
      return;
    }
  }
  GameObject* old = e.pointerEnter.get();
  if (old == newEnter) return;
  // The nearest object above both stays hovered.
  GameObject* common = nullptr;
  // Moving from A to B, both children of one panel, finds the panel: A gets the exit, B the enter,
  // and the panel neither. With no common ancestor both loops run up to the root.
  for (Transform* t = old ? old->transform() : nullptr; t && !common; t = t->parent())
    if (newEnter->transform()->IsChildOf(t)) common = t->gameObject();
  for (Transform* t = old ? old->transform() : nullptr; t && t->gameObject() != common; t = t->parent()) {
    ExecuteEvents::Execute(t->gameObject(), e, EventKind::PointerExit);
    Handle<GameObject> h = HandleOf(t->gameObject());
    std::erase_if(e.hovered, [&](const Handle<GameObject>& x) { return x == h; });
  }
  // Set between the two loops, so exit handlers still see the old object and enter handlers the
  // new one.
  e.pointerEnter = HandleOf(newEnter);
  for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent()) {
    ExecuteEvents::Execute(t->gameObject(), e, EventKind::PointerEnter);
    e.hovered.push_back(HandleOf(t->gameObject()));
  }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* over, BaseEventData& data) {
  // Compares the nearest Select handler, not the hit itself, so pressing a label inside the
  // selected object keeps the selection. This only clears; selecting the new object is left to
  // handlers.
  if (ExecuteEvents::GetEventHandler(over, EventKind::Select) != selected_.get()) SetSelectedGameObject(nullptr, &data);
}

}  // namespace engine
