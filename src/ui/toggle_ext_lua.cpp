// Lua face of ToggleExt (a global, a UI.Toggle with its target object).
#include "engine/game_object.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/toggle_ext.h"

namespace {

void Register(lua::LuaState& s) {
  lua::ClassBuilder<ToggleExt>(s, "ToggleExt").Inherits<engine::Toggle>().Property("targetGo", &ToggleExt::targetGo);
}

lua::Registrar registrar("ToggleExt", Register);

}  // namespace
