// Lua face of LuaUtils' layout group (module Assets.Code._Manager), dot-called statics.
#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;
using engine::GameObject;
using engine::RectTransform;
using engine::ScrollRect;
using engine::Text;

// Scripts find each function by the string given here, so the strings are an interface of their
// own. Unusual spellings such as SetRectTransfromPivot have to stay as long as scripts call them.
// The member pointers are bound directly, which means that a changed parameter list in LuaUtils
// also changes what scripts must pass.
void Register(lua::LuaState& s) {
  // The class and module strings are the same in all the LuaUtils registrations, so that the
  // groups belong to one Lua class; a different string here would set this group apart.
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("SetSizeDelta", &LuaUtils::SetSizeDelta)
      .StaticFunction("SetAnchorPosition", &LuaUtils::SetAnchorPosition)
      .StaticFunction("SetAnchoredPosByFlag", &LuaUtils::SetAnchoredPosByFlag)
      .StaticFunction("SetAnchoredPos", &LuaUtils::SetAnchoredPos)
      .StaticFunction("SetPos", &LuaUtils::SetPos)
      .StaticFunction("AddAnchorPositionX", &LuaUtils::AddAnchorPositionX)
      .StaticFunction("GetAnchoredPos", &LuaUtils::GetAnchoredPos)
      .StaticFunction("SetRectTrOffset", &LuaUtils::SetRectTrOffset)
      .StaticFunction("SetRectTrAnchor", &LuaUtils::SetRectTrAnchor)
      .StaticFunction("SetRectTrSize", &LuaUtils::SetRectTrSize)
      .StaticFunction("SetRectTransfromPivot", &LuaUtils::SetRectTransfromPivot)
      .StaticFunction("GetRectTrSize", &LuaUtils::GetRectTrSize)
      .StaticFunction("GetWorldCornerToString", &LuaUtils::GetWorldCornerToString)
      .StaticFunction("GetRectTrPreferredSizeImmediate", &LuaUtils::GetRectTrPreferredSizeImmediate)
      .StaticFunction("ForceRebuildLayoutImmediate", &LuaUtils::ForceRebuildLayoutImmediate)
      .StaticFunction("UpdateContentFitter", &LuaUtils::UpdateContentFitter)
      .StaticFunction("SetLayoutGroupPadding", &LuaUtils::SetLayoutGroupPadding)
      .StaticFunction("SetLayoutGroupChildAlignment", &LuaUtils::SetLayoutGroupChildAlignment)
      .StaticFunction("SetTextAlignment", &LuaUtils::SetTextAlignment)
      .StaticFunction("SetTextHorAndVerOverflow", &LuaUtils::SetTextHorAndVerOverflow)
      .StaticFunction("ScrollVerticalNormalizedPosition", &LuaUtils::ScrollVerticalNormalizedPosition)
      .StaticFunction("ScrollHorizontalNormalizedPosition", &LuaUtils::ScrollHorizontalNormalizedPosition)
      .StaticFunction("GetScrollVerticalNormalizedPosition", &LuaUtils::GetScrollVerticalNormalizedPosition)
      .StaticFunction("SetScrollViewState", &LuaUtils::SetScrollViewState)
      .StaticFunction("GetScreenLocalPoint", &LuaUtils::GetScreenLocalPoint)
      .StaticFunction("CloneObjWithCanvas", &LuaUtils::CloneObjWithCanvas);
}

// Constructed during static initialization, which hands over Register without any explicit call.
// Nothing refers to this object by name, so a linker taking the file from a static library may
// drop it, and the functions with it. The string names this group and differs from those of the
// other registrars.
lua::Registrar registrar("LuaUtils.Layout", Register);

}  // namespace
