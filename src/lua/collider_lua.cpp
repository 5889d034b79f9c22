/*
 * Binds the collider classes, with layer and center on the shared base and only the shape's own
 * measure on each derived class.
 */
#include "engine/physics.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

void RegisterColliderClass(LuaState& s) {
  ClassBuilder<engine::Collider>(s, "Collider")
      .Inherits<engine::Component>()
      .Property("layer", &engine::Collider::layer)
      .Property("center", &engine::Collider::center);
  // Inherits replaces the Component base that the builder's constructor set with the nearer
  // Collider.
  ClassBuilder<engine::BoxCollider>(s, "BoxCollider").Inherits<engine::Collider>().Property("size", &engine::BoxCollider::size);
  ClassBuilder<engine::SphereCollider>(s, "SphereCollider")
      .Inherits<engine::Collider>()
      .Property("radius", &engine::SphereCollider::radius);
}

}  // namespace lua
