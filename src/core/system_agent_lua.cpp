// Lua face of SystemAgent (a global table of static functions).
#include "core/system_agent.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "lua/class_builder.h"
#include "lua/registry.h"

namespace {

void Register(lua::LuaState& s) {
  lua::ClassBuilder<SystemAgent>(s, "SystemAgent")
      .StaticFunction("UserMd5", [](const std::string& text) { return SystemAgent::UserMd5(text); })
      .StaticFunction("screenResolution", [] { return SystemAgent::screenResolution(); })
      .StaticFunction("SetParent", [](engine::GameObject* obj, engine::GameObject* parent, bool reset) {
        SystemAgent::SetParent(obj, parent, reset);
      })
      .StaticFunction("GCCollect", [] { SystemAgent::GCCollect(); })
      .StaticFunction("SearchHierarchyForTransform", [](engine::Transform* start, const std::string& name) {
        return SystemAgent::SearchHierarchyForTransform(start, name);
      })
      .StaticFunction("SearchHierarchyForTransform", [](engine::GameObject* start, const std::string& name) {
        return SystemAgent::SearchHierarchyForTransform(start, name);
      })
      .StaticFunction("setEnableColor", [](engine::GameObject* target, bool enable, bool includeCollider) {
        SystemAgent::setEnableColor(target, enable, includeCollider);
      })
      .StaticFunction("setEnableColor", [](engine::Component* target, bool enable, bool includeCollider) {
        SystemAgent::setEnableColor(target, enable, includeCollider);
      })
      .StaticFunction("HasChild", [](engine::GameObject* obj, const std::string& path) {
        return SystemAgent::HasChild(obj, path);
      })
      .StaticFunction("GetWindwosOsVersion", [] { return SystemAgent::GetWindwosOsVersion(); })
      .StaticFunction("OpenFile", [](const std::string& path) { return SystemAgent::OpenFile(path); });
}

lua::Registrar registrar("SystemAgent", Register);

}  // namespace
