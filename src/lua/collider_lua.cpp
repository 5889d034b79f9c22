#include "engine/physics.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

void RegisterColliderClass(LuaState& s) {
  ClassBuilder<engine::Collider>(s, "Collider")
      .Property("name", &engine::Collider::GetName)
      .Property("layer", &engine::Collider::layer)
      .Property("enabled", &engine::Collider::enabled)
      .Property("center", &engine::Collider::center)
      .Property("size", &engine::Collider::size);
}

}  // namespace lua
