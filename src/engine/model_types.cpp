/*
 * Passes each model and navigation component class to ComponentRegistry together with its name
 * string.
 */
#include "engine/model_types.h"

#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/navmesh.h"
#include "engine/skinned_mesh_renderer.h"

namespace engine {

void RegisterModelTypes() {
  // The name is a separate string, so renaming a class does not change the name it is registered
  // under.
  ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  ComponentRegistry::Register<Animator>("Animator");
  ComponentRegistry::Register<Animation>("Animation");
  ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent");
  ComponentRegistry::Register<OffMeshLink>("OffMeshLink");
}

}  // namespace engine
