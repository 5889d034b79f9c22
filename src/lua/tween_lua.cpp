// Lua face of the tween handle: the id the tween library knows it by.
#include "engine/tween.h"
#include "lua/class_builder.h"
#include "lua/registry.h"

namespace {

void Register(lua::LuaState& s) {
  lua::ClassBuilder<engine::Tween>(s, "TweenHandle").Property("id", &engine::Tween::id);
}

lua::Registrar registrar("TweenHandle", Register);

}  // namespace
