// Lua face of LuaUtils: navigation.
#include "engine/game_object.h"
#include "engine/navmesh.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

// Both functions are bound directly, so their C++ parameter lists are what scripts must pass.
void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("AddOffMeshLink", &LuaUtils::AddOffMeshLink)
      .StaticFunction("NavMeshAgentMoveByRelative", &LuaUtils::NavMeshAgentMoveByRelative);
}

// Hooks the group in during static initialization, without an explicit call.
lua::Registrar registrar("LuaUtils.Navigation", Register);

}  // namespace
