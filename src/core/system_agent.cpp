#include "core/system_agent.h"

#include "core/utility.h"

using VOVudu::Utility;

std::string SystemAgent::UserMd5(std::string_view text) { return Utility::UserMd5(text); }
glm::vec2 SystemAgent::screenResolution() { return Utility::GetScreenResolution(); }
void SystemAgent::SetParent(engine::GameObject* obj, engine::GameObject* parent, bool resetTransform) {
  Utility::SetParent(obj, parent, resetTransform);
}
void SystemAgent::GCCollect() { Utility::GCCollect(); }
engine::Transform* SystemAgent::SearchHierarchyForTransform(engine::GameObject* start, std::string_view name) {
  return Utility::SearchHierarchyForTransform(start, name);
}
engine::Transform* SystemAgent::SearchHierarchyForTransform(engine::Transform* start, std::string_view name) {
  return Utility::SearchHierarchyForTransform(start, name);
}
void SystemAgent::setEnableColor(engine::GameObject* target, bool enable, bool includeCollider) {
  Utility::SetEnableColor(target, enable, includeCollider);
}
void SystemAgent::setEnableColor(engine::Component* target, bool enable, bool includeCollider) {
  Utility::SetEnableColor(target, enable, includeCollider);
}
bool SystemAgent::HasChild(engine::GameObject* obj, std::string_view childPath) { return Utility::HasChild(obj, childPath); }
std::string SystemAgent::GetWindwosOsVersion() { return Utility::GetOSVersion(); }
bool SystemAgent::OpenFile(const std::string& path) { return Utility::StartProcess(path); }
