// Lua face of the small UI helpers and the extended image: UI.XImage beside UI.Image, JsonAgent,
// Assets.Code._UI.UiBridge and Empty4Raycast as a component type. The helpers' component types
// are registered by name here too.
#include <stdexcept>

#include "engine/sprite.h"
#include "engine/texture.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/json_agent.h"
#include "ui/ui_bridge.h"
#include "ui/ui_helper_types.h"
#include "ui/ui_mesh_effects.h"
#include "ui/x_image.h"

namespace {

using Node = JsonAgent::Node;

// WriteJsonClass(o, k, v): the value's Lua type picks the overload, so that a numeric string stays
// a string and a number that is not whole is refused rather than cut.
int WriteJsonClass(lua_State* L) {
  return lua::Guarded(L, "JsonAgent.WriteJsonClass", [L] {
    Node o = lua::Stack<Node>::Get(L, 1);
    std::string key = lua::Stack<std::string>::Get(L, 2);
    switch (lua_type(L, 3)) {
      case LUA_TBOOLEAN: JsonAgent::WriteJsonClass(o, key, lua_toboolean(L, 3) != 0); break;
      case LUA_TNUMBER: {
        lua_Number n = lua_tonumber(L, 3);
        if (n != static_cast<lua_Number>(static_cast<int>(n))) throw lua::ArgError("an integer value expected");
        JsonAgent::WriteJsonClass(o, key, static_cast<int>(n));
        break;
      }
      case LUA_TSTRING: JsonAgent::WriteJsonClass(o, key, lua::Stack<std::string>::Get(L, 3)); break;
      default: throw lua::ArgError("a string, integer or boolean value expected");
    }
    return 0;
  });
}

void Register(lua::LuaState& s) {
  RegisterUiHelperTypes();

  using UI::XImage;
  lua::ClassBuilder<XImage>(s, "XImage", "UI")
      .Inherits<engine::Image>()
      .StaticFunction("IsSetToRotate", &XImage::IsSetToRotate)
      .Property("rotate", &XImage::rotate)
      .Property("alphaTex", &XImage::alphaTex)
      .Property("useETCAlpha", &XImage::useETCAlpha)
      .Property("sprite", [](const XImage& x) { return x.sprite(); },
                [](XImage& x, std::shared_ptr<engine::Sprite> sp) { x.SetSprite(std::move(sp)); })
      .Method("SetSpritePivot", &XImage::SetSpritePivot)
      .Method("ApplySpriteData", &XImage::ApplySpriteData)
      .Method("SetNativeSize", [](XImage& x) { x.SetNativeSize(); });

  lua::ClassBuilder<JsonNode>(s, "JsonNode");
  lua::ClassBuilder<JsonAgent>(s, "JsonAgent")
      .StaticFunction("Parse", &JsonAgent::Parse)
      .StaticFunction("Node", [](const Node& n, const std::string& key) { return JsonAgent::GetNode(n, key); })
      .StaticFunction("Node", [](const Node& n, int index) { return JsonAgent::GetNode(n, index); })
      .StaticFunction("Value", &JsonAgent::Value)
      .StaticFunction("Count", &JsonAgent::Count)
      .StaticFunction("CreateJsonClass", &JsonAgent::CreateJsonClass)
      .RawFunction("WriteJsonClass", &WriteJsonClass)
      .StaticFunction("JsonClassToString", &JsonAgent::JsonClassToString);

  using Assets::Code::_UI::UiBridge;
  lua::ClassBuilder<UiBridge>(s, "UiBridge", "Assets.Code._UI")
      .Inherits<engine::Component>()
      .Property("TextComponent", [](const UiBridge& b) { return b.TextComponent.get(); },
                [](UiBridge& b, engine::Text* t) { b.TextComponent = engine::HandleOf(t); })
      .Property("IsUpdate", &UiBridge::IsUpdate)
      .Property("text", &UiBridge::text, &UiBridge::SetText);

  lua::ClassBuilder<Empty4Raycast>(s, "Empty4Raycast").Inherits<engine::Graphic>();
}

lua::Registrar registrar("UiHelpers", Register);

}  // namespace
