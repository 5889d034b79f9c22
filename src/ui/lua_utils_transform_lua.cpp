// Lua face of LuaUtils' transform operations: statics called with a dot; the readers take one
// placeholder argument per out value and return the values (`local x, y, z = LuaUtils.GetPosition(tr, 0, 0, 0)`).
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("SetLocalPosition", &LuaUtils::SetLocalPosition)
      .StaticFunction("SetPosition", &LuaUtils::SetPosition)
      .StaticFunction("SetLocalScale", &LuaUtils::SetLocalScale)
      .StaticFunction("SetLocalRotation", &LuaUtils::SetLocalRotation)
      .StaticFunction("SetRotation", &LuaUtils::SetRotation)
      .StaticFunction("SetLocalRotationQuatern", &LuaUtils::SetLocalRotationQuatern)
      .StaticFunction("SetRotationQuatern", &LuaUtils::SetRotationQuatern)
      .StaticFunction("GetPosition", &LuaUtils::GetPosition)
      .StaticFunction("GetLocalPosition", &LuaUtils::GetLocalPosition)
      .StaticFunction("GetRotation", &LuaUtils::GetRotation)
      .StaticFunction("GetLocalRotation", &LuaUtils::GetLocalRotation)
      .StaticFunction("GetEulerAngles", &LuaUtils::GetEulerAngles)
      .StaticFunction("GetObjTransformForward", &LuaUtils::GetObjTransformForward)
      .StaticFunction("GetTransformVector", &LuaUtils::GetTransformVector)
      .StaticFunction("WorldToViewportPoint", &LuaUtils::WorldToViewportPoint)
      .StaticFunction("ViewportToWorldPoint", &LuaUtils::ViewportToWorldPoint)
      .StaticFunction("LookAt", &LuaUtils::LookAt)
      .StaticFunction("RotationWithPoint", &LuaUtils::RotationWithPoint)
      .StaticFunction("RotationWithPointByXYZ", &LuaUtils::RotationWithPointByXYZ)
      .StaticFunction("FollowTargetByUI", &LuaUtils::FollowTargetByUI)
      .StaticFunction("ObjFollowMouse", &LuaUtils::ObjFollowMouse)
      .StaticFunction("FindGo", &LuaUtils::FindGo)
      .StaticFunction("FindTr", &LuaUtils::FindTr)
      .StaticFunction("GetChild", &LuaUtils::GetChild)
      .StaticFunction("SetActive", &LuaUtils::SetActive)
      .StaticFunction("SetPop", &LuaUtils::SetPop)
      .StaticFunction("SetObjSibling", &LuaUtils::SetObjSibling)
      .StaticFunction("SetSiblingIndex", &LuaUtils::SetSiblingIndex)
      .StaticFunction("GetSiblingIndex", &LuaUtils::GetSiblingIndex);
}

lua::Registrar registrar("LuaUtils.Transform", Register);

}  // namespace
