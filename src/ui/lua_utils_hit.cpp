// LuaUtils: hit tests of the pointer against the UI, through the current event system or against
// rectangles seen through the UI camera.
#include <stdexcept>
#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

namespace {

glm::vec2 PointerPosition() { return glm::vec2(engine::Input::mousePosition()); }

// Every UI hit under the pointer, nearest first.
std::vector<engine::RaycastResult> PointerHits() {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) throw std::runtime_error("no current event system");
  engine::PointerEvent e(es);
  e.position = PointerPosition();
  e.pressPosition = e.position;
  return es->RaycastAll(e);
}

engine::RectTransform* RectOf(engine::GameObject* go) {
  if (!go || go->IsDestroyed()) throw std::invalid_argument("a scene object expected");
  engine::RectTransform* rect = go->transform()->rectTransform();
  if (!rect) throw std::invalid_argument(go->GetName() + " has no rectangle");
  return rect;
}

bool Contains(engine::GameObject* go, glm::vec2 screenPoint) {
  return engine::RectTransform::RectangleContainsScreenPoint(RectOf(go), screenPoint, LuaUtils::UICamera.get());
}

}  // namespace

bool LuaUtils::CheckGUIRaycastObjectsCount(int count) {
  return static_cast<long long>(PointerHits().size()) > static_cast<long long>(count);
}

bool LuaUtils::CheckGuiRaycastObjects() {
  if (engine::Input::touchCount() <= 0) return false;
  return CheckGUIRaycastObjectsCount(1);
}

bool LuaUtils::CheckClickObjChild(engine::GameObject* go) {
  if (!go || go->IsDestroyed()) throw std::invalid_argument("a scene object expected");
  auto hits = PointerHits();
  if (hits.empty()) return false;
  engine::GameObject* first = hits.front().gameObject.get();
  return first && first->transform()->IsChildOf(go->transform());
}

bool LuaUtils::RectangleContainsScreenPoint(const std::vector<engine::GameObject*>& go) {
  glm::vec2 pointer = PointerPosition();
  for (engine::GameObject* each : go)
    if (Contains(each, pointer)) return true;
  return false;
}

bool LuaUtils::RectangleContainsScreenPoint2(engine::GameObject* go, glm::vec3 screenPos) {
  return Contains(go, glm::vec2(screenPos));
}

}  // namespace Assets::Code::_Manager
