// Lua faces of the UI rectangle and the canvas parts: RectTransform (with its screen-point
// statics; out values come back as extra results), Canvas, CanvasScaler, CanvasGroup as globals.
#include <memory>

#include "engine/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

using engine::Camera;
using engine::RectTransform;

// A list of bindings, one entry a member: its length is the surface the scripts use.
void RegisterRectTransformClasses(LuaState& s) {
  auto corners = [](const std::array<glm::vec3, 4>& c) { return std::vector<glm::vec3>(c.begin(), c.end()); };
  ClassBuilder<RectTransform>(s, "RectTransform")
      .Inherits<engine::Component>()
      .Property("anchorMin", &RectTransform::anchorMin)
      .Property("anchorMax", &RectTransform::anchorMax)
      .Property("anchoredPosition", &RectTransform::anchoredPosition)
      .Property("sizeDelta", &RectTransform::sizeDelta)
      .Property("pivot", &RectTransform::pivot)
      .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
      .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
      .Property("rect", [](const RectTransform& r) { return std::make_shared<engine::Rect>(r.rect()); })
      .Method("GetWorldCorners", [corners](const RectTransform& r) { return corners(r.GetWorldCorners()); })
      .Method("GetLocalCorners", [corners](const RectTransform& r) { return corners(r.GetLocalCorners()); })
      .StaticFunction("ScreenPointToLocalPointInRectangle",
                      [](const RectTransform* r, const glm::vec2& p, const Camera* cam, glm::vec2& out) {
                        return RectTransform::ScreenPointToLocalPointInRectangle(r, p, cam, out);
                      })
      .StaticFunction("ScreenPointToWorldPointInRectangle",
                      [](const RectTransform* r, const glm::vec2& p, const Camera* cam, glm::vec3& out) {
                        return RectTransform::ScreenPointToWorldPointInRectangle(r, p, cam, out);
                      })
      .StaticFunction("RectangleContainsScreenPoint",
                      [](const RectTransform* r, const glm::vec2& p, const Camera* cam) {
                        return RectTransform::RectangleContainsScreenPoint(r, p, cam);
                      })
      .StaticFunction("RectangleContainsScreenPoint", [](const RectTransform* r, const glm::vec2& p) {
        return RectTransform::RectangleContainsScreenPoint(r, p, nullptr);
      })
      .StaticFunction("WorldToScreenPoint", [](const Camera* cam, const glm::vec3& p) {
        return RectTransform::WorldToScreenPoint(cam, p);
      });

  using engine::Canvas;
  ClassBuilder<Canvas>(s, "Canvas")
      .Inherits<engine::Component>()
      .Property("renderMode", [](const Canvas& c) { return static_cast<int>(c.renderMode); },
                [](Canvas& c, int m) { c.renderMode = static_cast<Canvas::RenderMode>(m); })
      .Property("worldCamera", [](const Canvas& c) { return c.worldCamera.get(); },
                [](Canvas& c, Camera* cam) { c.worldCamera = engine::HandleOf(cam); })
      .Property("planeDistance", &Canvas::planeDistance)
      .Property("sortingOrder", &Canvas::sortingOrder)
      .Property("pixelPerfect", &Canvas::pixelPerfect)
      .Property("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
      .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
      .Property("isRootCanvas", &Canvas::isRootCanvas)
      .Property("rootCanvas", &Canvas::rootCanvas);

  using engine::CanvasScaler;
  ClassBuilder<CanvasScaler>(s, "CanvasScaler")
      .Inherits<engine::Component>()
      .Property("uiScaleMode", [](const CanvasScaler& c) { return static_cast<int>(c.uiScaleMode); },
                [](CanvasScaler& c, int m) { c.uiScaleMode = static_cast<CanvasScaler::ScaleMode>(m); })
      .Property("screenMatchMode", [](const CanvasScaler& c) { return static_cast<int>(c.screenMatchMode); },
                [](CanvasScaler& c, int m) { c.screenMatchMode = static_cast<CanvasScaler::ScreenMatchMode>(m); })
      .Property("scaleFactor", &CanvasScaler::scaleFactor)
      .Property("referenceResolution", &CanvasScaler::referenceResolution)
      .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Property("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);

  using engine::CanvasGroup;
  ClassBuilder<CanvasGroup>(s, "CanvasGroup")
      .Inherits<engine::Component>()
      .Property("alpha", &CanvasGroup::alpha)
      .Property("interactable", &CanvasGroup::interactable)
      .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace lua
