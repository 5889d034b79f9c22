/*
 * Keeps one process-wide list of batches; both Combine overloads append to it, batches() exposes
 * it and Reset empties it.
 */
#include "engine/static_batching.h"

namespace engine {

namespace {

std::vector<StaticBatchingUtility::Batch>& Batches() {
  static std::vector<StaticBatchingUtility::Batch> b;
  return b;
}

void CollectActive(const Transform* t, std::vector<Handle<GameObject>>& out) {
  for (Transform* c : t->children()) {
    GameObject* go = c->gameObject();
    // Skipping a child skips its whole subtree, so nothing below an inactive or destroyed object
    // is visited.
    if (go->IsDestroyed() || !go->activeInHierarchy()) continue;
    out.push_back(go->handle());
    CollectActive(c, out);
  }
}

}  // namespace

void StaticBatchingUtility::Combine(GameObject* root) {
  if (!root || root->IsDestroyed()) return;
  Batch b{root->handle(), {}};
  CollectActive(root->transform(), b.objects);
  Batches().push_back(std::move(b));
}

void StaticBatchingUtility::Combine(const std::vector<GameObject*>& objects, GameObject* root) {
  // A null or destroyed root leaves an empty handle and the batch is still recorded, unlike the
  // overload above, which returns without one.
  Batch b{root && !root->IsDestroyed() ? root->handle() : Handle<GameObject>{}, {}};
  for (GameObject* go : objects)
    if (go && !go->IsDestroyed()) b.objects.push_back(go->handle());
  Batches().push_back(std::move(b));
}

const std::vector<StaticBatchingUtility::Batch>& StaticBatchingUtility::batches() { return Batches(); }

void StaticBatchingUtility::Reset() { Batches().clear(); }

}  // namespace engine
