// Lua face of LuaUtils' UI event hookups (module Assets.Code._Manager).
#include <optional>
#include <string>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;
using lua::LuaFunction;

void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("SetDropDownOptions",
                      [](engine::Dropdown* dp, const std::optional<std::string>& str) {
                        LuaUtils::SetDropDownOptions(dp, str.value_or(""));
                      })
      .StaticFunction("SetDropDownValueChange",
                      [](engine::Dropdown* dp, const LuaFunction& f) { LuaUtils::SetDropDownValueChange(dp, f); })
      .StaticFunction("AddButtonListener",
                      [](engine::Button* b, const LuaFunction& f) { LuaUtils::AddButtonListener(b, f); })
      .StaticFunction("RemoveButtonListener", [](engine::Button* b) { LuaUtils::RemoveButtonListener(b); })
      .StaticFunction("AddOnClickListener",
                      [](engine::GameObject* go, const LuaFunction& f) { LuaUtils::AddOnClickListener(go, f); })
      .StaticFunction("RemoveOnClickListener", [](engine::GameObject* go) { LuaUtils::RemoveOnClickListener(go); })
      .StaticFunction("AddSliderValueChange",
                      [](engine::Slider* sl, const LuaFunction& f) { LuaUtils::AddSliderValueChange(sl, f); })
      .StaticFunction("AddScrollRectValueChange",
                      [](engine::ScrollRect* sr, const LuaFunction& f) { LuaUtils::AddScrollRectValueChange(sr, f); })
      .StaticFunction("AddInputFieldValueChange",
                      [](engine::InputField* in, const LuaFunction& f) { LuaUtils::AddInputFieldValueChange(in, f); });
}

lua::Registrar registrar("LuaUtilsEvents", Register);

}  // namespace
