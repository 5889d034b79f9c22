// Registers the model and navigation component types by name (SkinnedMeshRenderer, Animator,
// Animation, NavMeshAgent, OffMeshLink), so scripts can add and find them by name and
// Instantiate copies them. Registering again is harmless.
#pragma once

namespace engine {

void RegisterModelTypes();

}  // namespace engine
