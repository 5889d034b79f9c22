// Lua face of LuaUtils' hit tests (module Assets.Code._Manager).
#include <vector>

#include "engine/game_object.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("CheckGUIRaycastObjectsCount", [](int count) { return LuaUtils::CheckGUIRaycastObjectsCount(count); })
      .StaticFunction("CheckGuiRaycastObjects", [] { return LuaUtils::CheckGuiRaycastObjects(); })
      .StaticFunction("CheckClickObjChild", [](engine::GameObject* go) { return LuaUtils::CheckClickObjChild(go); })
      .StaticFunction("RectangleContainsScreenPoint",
                      [](const std::vector<engine::Handle<engine::GameObject>>& go) {
                        std::vector<engine::GameObject*> objects;
                        objects.reserve(go.size());
                        for (const auto& h : go) objects.push_back(h.get());
                        return LuaUtils::RectangleContainsScreenPoint(objects);
                      })
      .StaticFunction("RectangleContainsScreenPoint2", [](engine::GameObject* go, glm::vec3 screenPos) {
        return LuaUtils::RectangleContainsScreenPoint2(go, screenPos);
      });
}

lua::Registrar registrar("LuaUtilsHitTests", Register);

}  // namespace
