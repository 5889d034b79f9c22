#include "lua/engine_bindings.h"

namespace lua {

void RegisterEngineClasses(LuaState& s) { RegisterColliderClass(s); }

}  // namespace lua
