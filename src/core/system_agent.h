// The Lua face of Utility's scene functions: each operation calls the Utility function of the same
// job. Static, main thread.
#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class Transform;
class Component;
}  // namespace engine

class SystemAgent {
 public:
  static std::string UserMd5(std::string_view text);
  static glm::vec2 screenResolution();
  static void SetParent(engine::GameObject* obj, engine::GameObject* parent, bool resetTransform);
  static void GCCollect();
  static engine::Transform* SearchHierarchyForTransform(engine::GameObject* start, std::string_view name);
  static engine::Transform* SearchHierarchyForTransform(engine::Transform* start, std::string_view name);
  static void setEnableColor(engine::GameObject* target, bool enable, bool includeCollider);
  static void setEnableColor(engine::Component* target, bool enable, bool includeCollider);
  static bool HasChild(engine::GameObject* obj, std::string_view childPath);
  static std::string GetWindwosOsVersion();
  static bool OpenFile(const std::string& path);
};
