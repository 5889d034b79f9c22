/*
 * Copies an object tree in three stages: CopyTree builds the copies and records each original with
 * its copy in the map, AfterCopy then works on the copied components with that map, and last the
 * new root is activated. Suspension spans the first two, so no Awake runs on a half-built tree.
 */
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

namespace detail {

GameObject* World::CopyTree(GameObject* original, GameObject* parent, CopyMap& map, std::vector<Component*>& copies) {
  Handle<GameObject> h = GameObject::Create(original->GetName(), parent);
  GameObject* go = h.get();
  go->SetTag(original->tag());
  go->SetLayer(original->layer());
  map.Add(original, go);
  map.Add(original->transform(), go->transform());
  for (auto& c : original->components()) {
    if (c->IsDestroyed() || c->isTransform_) continue;
    const auto* entry = ComponentRegistry::Find(ComponentRegistry::NameOf(*c));
    if (!entry || !entry->clone) {
      Log::Warning("Instantiate: a component of '" + original->GetName() + "' has no registered type; not copied", original);
      continue;
    }
    std::shared_ptr<Component> copy = entry->clone(*c);
    map.Add(c.get(), copy.get());
    copies.push_back(copy.get());
    Attach(go, std::move(copy));
  }
  // The raw pose: a copied rectangle derives x and y from its own anchored position.
  const Transform* from = original->transform();
  Transform* to = go->transform();
  to->localPosition_ = from->localPosition();
  to->localRotation_ = from->localRotation();
  to->localScale_ = from->localScale();
  for (Transform* child : from->children())
    if (!child->IsDestroyed()) CopyTree(child->gameObject(), go, map, copies);
  // Written straight to the field, since the closing UpdateActive works out effective activity for
  // the whole tree.
  go->activeSelf_ = original->activeSelf();
  return go;
}

}  // namespace detail

Handle<GameObject> Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || original->IsDestroyed()) return {};
  auto& w = detail::World::Get();
  CopyMap map;
  std::vector<Component*> copies;
  ++w.suspended;
  GameObject* root = nullptr;
  try {
    root = w.CopyTree(original, nullptr, map, copies);
    root->SetName(original->GetName() + "(Clone)");
    Transform* t = root->transform();
    // The copy was built without a parent, so its local pose must be replaced by the original's
    // world pose when that is to be kept. Otherwise the local values stay and apply under the new
    // parent.
    if (!parent || worldPositionStays) {
      t->SetPosition(original->transform()->position());
      t->SetRotation(original->transform()->rotation());
      if (parent) t->SetLocalScale(original->transform()->lossyScale());
    }
    // Waits for the full tree, so a component can look up copies made after its own.
    for (Component* c : copies) c->AfterCopy(map);
    if (parent) t->SetParent(parent, worldPositionStays);
  } catch (...) {
    // Restores the count on failure; otherwise later objects would never wake.
    --w.suspended;
    throw;
  }
  --w.suspended;
  if (w.suspended == 0) w.UpdateActive(root);
  return HandleOf(root);
}

}  // namespace engine
