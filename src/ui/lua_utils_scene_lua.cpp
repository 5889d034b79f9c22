// Lua face of LuaUtils' scene and global state, and of its four public static fields.
#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

// The four properties are bound to the static fields themselves, so a value written by a script is
// what C++ reads next, and the other way round. Writing changeCameraRotate this way does not raise
// isChangeCameraRotate; SetChangeCameraRotate sets both together.
void Register(lua::LuaState& s) {
  // Uses the same class and module strings as the other LuaUtils groups, so properties and
  // functions are reached through one name.
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticProperty("UICamera", &LuaUtils::UICamera)
      .StaticProperty("MainCamera", &LuaUtils::MainCamera)
      .StaticProperty("changeCameraRotate", &LuaUtils::changeCameraRotate)
      .StaticProperty("isChangeCameraRotate", &LuaUtils::isChangeCameraRotate)
      .StaticFunction("Init", &LuaUtils::Init)
      .StaticFunction("ChangeSceneComplete", &LuaUtils::ChangeSceneComplete)
      .StaticFunction("SetPlayerMaxLevelToEngine", &LuaUtils::SetPlayerMaxLevelToEngine)
      .StaticFunction("SetChangeCameraRotate", &LuaUtils::SetChangeCameraRotate)
      .StaticFunction("GetChangeCameraRotate", &LuaUtils::GetChangeCameraRotate)
      .StaticFunction("SceneObjCombine", &LuaUtils::SceneObjCombine)
      .StaticFunction("SetFog", &LuaUtils::SetFog)
      .StaticFunction("SetLoadingPriority", &LuaUtils::SetLoadingPriority)
      .StaticFunction("ChangeFixedUpdateState", &LuaUtils::ChangeFixedUpdateState)
      .StaticFunction("SetActiveFPSMemoryCounter", &LuaUtils::SetActiveFPSMemoryCounter)
      .StaticFunction("DebugDrawRay", &LuaUtils::DebugDrawRay)
      .StaticFunction("DeleteAllPrefs", &LuaUtils::DeleteAllPrefs)
      .StaticFunction("DeletePrefsKey", &LuaUtils::DeletePrefsKey)
      .StaticFunction("GetPoolListCount", &LuaUtils::GetPoolListCount)
      .StaticFunction("GetBackMapListCount", &LuaUtils::GetBackMapListCount)
      .StaticFunction("GetPoolListNullObjCount", &LuaUtils::GetPoolListNullObjCount)
      .StaticFunction("GetObjectListCount", &LuaUtils::GetObjectListCount)
      // Does nothing, so it takes whatever the scripts pass.
      .StaticFunction("AddScreenPostEffectComponent", [](engine::Camera* camera, const std::optional<std::string>& path) {
        // The optional lets a script leave out the path or pass nil; it then becomes an empty
        // string, because the C++ function takes a plain string.
        LuaUtils::AddScreenPostEffectComponent(camera, path.value_or(""));
      });
}

// Static initialization passes Register on under this group's own name, so no other code has to
// call it.
lua::Registrar registrar("LuaUtils.Scene", Register);

}  // namespace
