/*
 * Runs the life of scene objects: the world owns them and decides which callbacks a component
 * gets, and much of GameObject hands over to it. A component comes in through Wake, Enable and a
 * queued Start, and leaves through Disable and OnDestroy. Effective activity flows down the
 * transform tree from parent to child. Destruction marks and unlinks, while freeing is left to
 * Collect, which does nothing during a frame, so raw pointers held within a frame stay valid.
 * While the suspended count is above zero, new components and activations are recorded without
 * waking anything.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

namespace engine {

namespace detail {

World& World::Get() {
  static World w;
  return w;
}

void World::Add(std::shared_ptr<GameObject> go) { objects.push_back(std::move(go)); }

// Recomputes the subtree from the parent's effective state; a root counts as having an active
// parent.
void World::UpdateActive(GameObject* go) {
  Transform* p = go->transform_->parent_;
  SetActiveInHierarchy(go, p ? p->gameObject_->activeInHierarchy_ : true);
}

// Waking depends on each component's own flags and not on a change of the object's state, so a
// call after suspension ends still wakes what was skipped, and a repeated call wakes nothing
// twice. Turning off runs only on a real change from active to inactive.
void World::SetActiveInHierarchy(GameObject* go, bool parentActive) {
  if (go->IsDestroyed() || go->destroying_) return;
  const bool now = go->activeSelf_ && parentActive;
  const bool was = go->activeInHierarchy_;
  go->activeInHierarchy_ = now;
  if (now && suspended == 0) {
    // Goes by index and rereads the size because a callback may add components, which can move the
    // vector's storage.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->isTransform_ || c->IsDestroyed()) continue;
      if (!go->activeInHierarchy_) break;  // a callback deactivated the object
      if (!c->awoken_) Wake(c);
      // Awake may have deactivated the object or destroyed this component, so both are checked
      // again before OnEnable.
      if (!go->activeInHierarchy_ || c->IsDestroyed()) continue;
      if (c->enabled_ && !c->enabledState_) Enable(c);
    }
  } else if (!now && was) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->IsDestroyed()) continue;
      if (c->enabledState_) Disable(c);
      c->StopAllCoroutines();
    }
  }
  // Works on a copy because callbacks may change the child list; a child that was destroyed or
  // moved elsewhere meanwhile is skipped below.
  std::vector<Transform*> kids = go->transform_->children_;
  for (Transform* k : kids) {
    GameObject* child = k->gameObject_;
    if (child->IsDestroyed() || k->parent_ != go->transform_) continue;
    SetActiveInHierarchy(child, go->activeInHierarchy_);
  }
}

// The flag is set before Awake runs, so an activation triggered from inside Awake doesn't wake the
// component again. The index records its slot in the live list, for DestroyComponent to empty.
void World::Wake(Component* c) {
  c->awoken_ = true;
  c->liveIndex_ = static_cast<int>(live.size());
  live.push_back(c);
  Call(c, [](Component* x) { x->Awake(); });
}

// Queues Start rather than calling it. A component switched off and on before its start is queued
// twice; RunStarts drops the second entry by the started flag.
void World::Enable(Component* c) {
  c->enabledState_ = true;
  if (!c->started_) pendingStart.push_back(HandleOf(c));
  Call(c, [](Component* x) { x->OnEnable(); });
}

void World::Disable(Component* c) {
  c->enabledState_ = false;
  Call(c, [](Component* x) { x->OnDisable(); });
}

// The owner and name are set before Wake, so Awake can already use them. The first rectangle
// attached becomes the transform's rectangle. On an inactive object, or during suspension, the
// component only joins the list and is woken by a later SetActiveInHierarchy.
void World::Attach(GameObject* go, std::shared_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = go;
  raw->SetName(go->GetName());
  if (auto* rect = dynamic_cast<RectTransform*>(raw); rect && !go->transform_->rect_) go->transform_->rect_ = rect;
  go->components_.push_back(std::move(c));
  if (!go->activeInHierarchy_ || suspended > 0 || go->IsDestroyed() || go->destroying_) return;
  Wake(raw);
  if (go->activeInHierarchy_ && !raw->IsDestroyed() && raw->enabled_ && !raw->enabledState_) Enable(raw);
}

void World::SetEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  // The wish is stored even when no callback can run yet; SetActiveInHierarchy reads it once the
  // object becomes active.
  c->enabled_ = enabled;
  if (!c->awoken_ || c->IsDestroyed() || !c->gameObject_) return;
  if (enabled && c->gameObject_->activeInHierarchy_ && !c->enabledState_) {
    Enable(c);
  } else if (!enabled && c->enabledState_) {
    Disable(c);
  }
}

void World::DestroyNow(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyObject(go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (c->isTransform_) {
      Log::Error("Destroying the transform component is not permitted; destroy the object instead.",
                 c->gameObject_);
      return;
    }
    DestroyComponent(c);
  }
}

// OnDestroy runs before the mark, while the component still counts as alive, and only if Awake
// ran.
void World::DestroyComponent(Component* c) {
  if (c->IsDestroyed()) return;
  if (c->enabledState_) Disable(c);
  c->StopAllCoroutines();
  c->CancelInvoke();
  if (c->awoken_) Call(c, [](Component* x) { x->OnDestroy(); });
  c->MarkDestroyed();
  if (c->gameObject_ && c->gameObject_->transform_->rect_ == c) c->gameObject_->transform_->rect_ = nullptr;
  // The slot is emptied, not erased, so the other indices stay right. With A, B, C live,
  // destroying B leaves A, null, C; Collect later closes the gap and gives C index 1.
  if (c->liveIndex_ >= 0) live[c->liveIndex_] = nullptr;
  needsCollect = true;
}

void World::DestroyObject(GameObject* go) {
  if (go->IsDestroyed() || go->destroying_) return;
  // Set first so that a callback destroying this object again returns at once, and so that Attach
  // and Create no longer wake components or add children here.
  go->destroying_ = true;
  // Every enabled component is disabled before the first OnDestroy, so no OnDestroy runs while a
  // sibling present at this point is still waiting for its OnDisable.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (!c->IsDestroyed() && c->enabledState_) Disable(c);
  }
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->isTransform_) continue;
    DestroyComponent(c);
  }
  // A copy, because each child removes itself from the parent's list as it goes.
  std::vector<Transform*> kids = go->transform_->children_;
  for (Transform* k : kids) DestroyObject(k->gameObject_);
  if (Transform* p = go->transform_->parent_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), go->transform_), sib.end());
    go->transform_->parent_ = nullptr;
  }
  // The transform is marked after the components and children are done, so their callbacks can
  // still reach it.
  go->transform_->MarkDestroyed();
  go->activeInHierarchy_ = false;
  go->MarkDestroyed();
  needsCollect = true;
}

void World::QueueDestroy(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (go->destroyQueued_) return;
    // Drops repeated requests for an object. A component may be queued twice, but its second
    // handle reads null by then.
    go->destroyQueued_ = true;
  }
  pendingDestroy.push_back(HandleOf(obj));
}

void World::ProcessDestroyQueue() {
  // OnDestroy may queue more; those go in the same frame, within reason.
  for (int round = 0; round < 16 && !pendingDestroy.empty(); ++round) {
    // Moving the batch out lets callbacks queue more without disturbing the loop. What is left
    // after 16 rounds stays queued for the next call.
    auto batch = std::move(pendingDestroy);
    pendingDestroy.clear();
    for (auto& h : batch)
      if (Object* o = h.get()) DestroyNow(o);
  }
}

// Frees destroyed objects and components, then closes gaps in the live list and renumbers it.
// During a frame the request stays set and is served by a later call.
void World::Collect() {
  if (!needsCollect || inFrame) return;
  needsCollect = false;
  std::erase_if(objects, [](const std::shared_ptr<GameObject>& g) { return g->IsDestroyed(); });
  for (auto& g : objects)
    std::erase_if(g->components_, [](const std::shared_ptr<Component>& c) { return c->IsDestroyed(); });
  std::erase(live, nullptr);
  for (size_t i = 0; i < live.size(); ++i) live[i]->liveIndex_ = static_cast<int>(i);
}

void World::Clear() {
  // OnDestroy may create objects; those go too, within reason.
  auto anyAlive = [this] {
    for (auto& g : objects)
      if (!g->IsDestroyed()) return true;
    return false;
  };
  for (int round = 0; round < 8 && anyAlive(); ++round) {
    // The copy holds shared ownership, so the loops stay valid if callbacks create objects. Roots
    // go first and take their children with them; the second loop takes whatever is still alive.
    auto all = objects;
    for (auto& g : all)
      if (!g->IsDestroyed() && !g->transform_->parent_) DestroyObject(g.get());
    for (auto& g : all)
      if (!g->IsDestroyed()) DestroyObject(g.get());
    needsCollect = true;
    Collect();
  }
  pendingDestroy.clear();
  pendingStart.clear();
  suspended = 0;
  needsCollect = true;
  Collect();
}

// Starts queued by a Start callback wait for the next call. A component disabled before its turn
// is skipped without being marked, and Enable queues it again later.
void World::RunStarts() {
  if (pendingStart.empty()) return;
  auto batch = std::move(pendingStart);
  pendingStart.clear();
  for (auto& h : batch) {
    Component* c = h.get();
    if (!c || c->started_ || !c->enabledState_) continue;
    c->started_ = true;
    Call(c, [](Component* x) { x->Start(); });
  }
}

}  // namespace detail

using detail::World;

GameObject::GameObject(Key, std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

// The transform is put in directly as the first component, not through Attach, so it gets no Awake
// or OnEnable. A null parent, or one being destroyed, leaves the new object a root.
Handle<GameObject> GameObject::Create(std::string name, Handle<GameObject> parent) {
  auto go = std::make_shared<GameObject>(Key{}, std::move(name));
  auto t = std::make_shared<Transform>();
  t->isTransform_ = true;
  t->gameObject_ = go.get();
  t->SetName(go->GetName());
  go->transform_ = t.get();
  go->components_.push_back(std::move(t));
  Handle<GameObject> h(go);
  World::Get().Add(go);
  if (GameObject* p = parent.get(); p && !p->destroying_) {
    go->transform_->parent_ = p->transform_;
    p->transform_->children_.push_back(go->transform_);
  }
  World::Get().UpdateActive(go.get());
  return h;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  activeSelf_ = active;
  World::Get().UpdateActive(this);
}

void GameObject::Attach(std::shared_ptr<Component> c) { World::Get().Attach(this, std::move(c)); }

Component* GameObject::AddComponent(std::string_view typeName) {
  const auto* e = ComponentRegistry::Find(typeName);
  if (!e) {
    Log::Error("AddComponent: no component type named '" + std::string(typeName) + "'", this);
    return nullptr;
  }
  auto c = e->create();
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  const auto* e = ComponentRegistry::Find(typeName);
  if (!e) return nullptr;
  for (auto& c : components_)
    if (!c->IsDestroyed() && e->is(*c)) return c.get();
  return nullptr;
}

bool GameObject::SendMessage(const std::string& method, const std::string& arg) {
  if (!activeInHierarchy_ || IsDestroyed()) return false;
  bool handled = false;
  // The copy keeps the components alive and the loop valid if a handler adds or removes some.
  auto comps = components_;
  for (auto& c : comps) {
    if (c->IsDestroyed() || c->isTransform_ || !c->awoken_) continue;
    // OnMessage stands left of the "or" so that it is called even when an earlier component has
    // handled the message.
    World::Call(c.get(), [&](Component* x) { handled = x->OnMessage(method, arg) || handled; });
  }
  return handled;
}

namespace {
bool Usable(const GameObject& g) { return !g.IsDestroyed() && g.activeInHierarchy(); }
}  // namespace

// A plain name matches at any depth, in the world's list order. For "A/B" each active A is tried
// until one has an active B below it, so an A without B doesn't end the search; "/A/B" accepts
// only an A without a parent.
Handle<GameObject> GameObject::Find(std::string_view path) {
  auto& objs = World::Get().objects;
  if (path.find('/') == std::string_view::npos) {
    for (auto& g : objs)
      if (Usable(*g) && g->GetName() == path) return Handle<GameObject>(g);
    return {};
  }
  bool rootOnly = path.front() == '/';
  if (rootOnly) path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (auto& g : objs) {
    if (!Usable(*g) || g->GetName() != first) continue;
    if (rootOnly && g->transform_->parent_) continue;
    if (rest.empty()) return Handle<GameObject>(g);
    if (Transform* t = g->transform_->Find(rest); t && Usable(*t->gameObject())) return HandleOf(t->gameObject());
  }
  return {};
}

Handle<GameObject> GameObject::FindWithTag(std::string_view tag) {
  for (auto& g : World::Get().objects)
    if (Usable(*g) && g->tag_ == tag) return Handle<GameObject>(g);
  return {};
}

std::vector<Handle<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<Handle<GameObject>> out;
  for (auto& g : World::Get().objects)
    if (Usable(*g) && g->tag_ == tag) out.emplace_back(g);
  return out;
}

void GameObject::DontDestroyOnLoad(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go || go->IsDestroyed()) return;
  if (go->transform_->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects or components on root objects.", go);
    return;
  }
  go->dontDestroyOnLoad_ = true;
}

void GameObject::Destroy(Object* obj) { World::Get().QueueDestroy(obj); }
void GameObject::DestroyImmediate(Object* obj) { World::Get().DestroyNow(obj); }

}  // namespace engine
