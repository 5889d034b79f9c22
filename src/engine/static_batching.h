// Static batching of object trees. Nothing is drawn, so nothing is combined: each call records the
// objects it batched and the root they were batched under, for the components and tests that look.
// Main thread.
#pragma once

#include <vector>

#include "engine/game_object.h"

namespace engine {

class StaticBatchingUtility {
 public:
  struct Batch {
    Handle<GameObject> root;
    std::vector<Handle<GameObject>> objects;
  };

  // Batches every descendant of root that is active in the hierarchy, depth first; a null root
  // batches nothing.
  static void Combine(GameObject* root);
  // Batches the given objects (null ones skipped) under root (which may be null: no root).
  static void Combine(const std::vector<GameObject*>& objects, GameObject* root);

  // Every batch so far, in call order.
  static const std::vector<Batch>& batches();
  static void Reset();
};

}  // namespace engine
