// Lua face of the engine's routine handle: Lua keeps and hands back the routines program objects
// started, and can ask whether one still runs.
#include "engine/routine.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

void RegisterRoutineClass(LuaState& s) {
  ClassBuilder<engine::RoutineHandle>(s, "RoutineHandle").Property("isRunning", &engine::RoutineHandle::IsRunning);
}

}  // namespace lua
