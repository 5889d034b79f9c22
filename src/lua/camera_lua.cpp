// Lua faces of the camera, its render texture, the screen and pointer input: Camera,
// RenderTexture, Screen, Input, Touch and InputDriver as globals.
#include <memory>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/render_texture.h"
#include "engine/runtime_assets.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

using engine::Camera;

// A list of bindings, one entry a member: its length is the surface the scripts use.
void RegisterCameraAndInputClasses(LuaState& s) {
  ClassBuilder<engine::Rect>(s, "Rect")
      .Constructor([](float x, float y, float w, float h) { return std::make_shared<engine::Rect>(engine::Rect{x, y, w, h}); })
      .Property("x", &engine::Rect::x)
      .Property("y", &engine::Rect::y)
      .Property("width", &engine::Rect::width)
      .Property("height", &engine::Rect::height)
      .Property("xMin", &engine::Rect::xMin)
      .Property("yMin", &engine::Rect::yMin)
      .Property("xMax", &engine::Rect::xMax)
      .Property("yMax", &engine::Rect::yMax)
      .Property("center", &engine::Rect::center)
      .Property("size", &engine::Rect::size)
      .Method("Contains", [](const engine::Rect& r, const glm::vec2& p) { return r.Contains(p); });

  auto rectOf = [](const engine::Rect& r) { return std::make_shared<engine::Rect>(r); };
  ClassBuilder<Camera>(s, "Camera")
      .Inherits<engine::Component>()
      .StaticProperty("main", &Camera::main)
      .Property("orthographic", &Camera::orthographic)
      .Property("orthographicSize", &Camera::orthographicSize)
      .Property("fieldOfView", &Camera::fieldOfView)
      .Property("nearClipPlane", &Camera::nearClipPlane)
      .Property("farClipPlane", &Camera::farClipPlane)
      .Property("depth", &Camera::depth)
      .Property("rect", [rectOf](const Camera& c) { return rectOf(c.rect); },
                [](Camera& c, const std::shared_ptr<engine::Rect>& r) {
                  if (r) c.rect = *r;
                })
      .Property("pixelRect", [rectOf](const Camera& c) { return rectOf(c.pixelRect()); })
      .Property("pixelWidth", &Camera::pixelWidth)
      .Property("pixelHeight", &Camera::pixelHeight)
      .Property("aspect", &Camera::aspect)
      .Property("renderCount", &Camera::renderCount)
      .Property("targetTexture", [](const Camera& c) { return c.targetTexture; },
                [](Camera& c, const std::shared_ptr<engine::Texture>& t) { c.targetTexture = t; })
      .Method("Render", &Camera::Render)
      .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
      .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
      .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
      .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint)
      .Method("ScreenPointToRay", &Camera::ScreenPointToRay);

  using engine::RenderTexture;
  ClassBuilder<RenderTexture>(s, "RenderTexture")
      .Inherits<engine::Texture>()
      .Constructor([](int w, int h, int depth) {
        if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > (1 << 24)) throw ArgError("RenderTexture: bad size");
        return engine::RuntimeAssets::Keep(std::make_shared<RenderTexture>(w, h, depth));
      })
      .Property("depth", &RenderTexture::depth)
      .Property("renderCount", &RenderTexture::renderCount)
      .StaticProperty("active", [] { return RenderTexture::active(); },
                      [](const std::shared_ptr<RenderTexture>& t) { RenderTexture::SetActive(t); });

  ClassBuilder<engine::Screen>(s, "Screen")
      .StaticProperty("width", &engine::Screen::width)
      .StaticProperty("height", &engine::Screen::height)
      .StaticFunction("SetResolution", [](int w, int h, bool full) { engine::Screen::SetResolution(w, h, full); })
      .StaticFunction("SetResolution", [](int w, int h) { engine::Screen::SetResolution(w, h); });

  ClassBuilder<engine::Touch>(s, "Touch")
      .Property("fingerId", &engine::Touch::fingerId)
      .Property("position", &engine::Touch::position)
      .Property("deltaPosition", &engine::Touch::deltaPosition)
      .Property("phase", [](const engine::Touch& t) { return static_cast<int>(t.phase); });
  EnumBuilder<engine::TouchPhase>(s, "TouchPhase")
      .Value("Began", engine::TouchPhase::Began)
      .Value("Moved", engine::TouchPhase::Moved)
      .Value("Stationary", engine::TouchPhase::Stationary)
      .Value("Ended", engine::TouchPhase::Ended)
      .Value("Canceled", engine::TouchPhase::Canceled);

  ClassBuilder<engine::Input>(s, "Input")
      .StaticProperty("touchCount", &engine::Input::touchCount)
      .StaticProperty("mousePosition", &engine::Input::mousePosition)
      .StaticProperty("mousePresent", &engine::Input::mousePresent)
      .StaticFunction("GetTouch", [](int i) { return std::make_shared<engine::Touch>(engine::Input::GetTouch(i)); })
      .StaticFunction("GetMouseButton", &engine::Input::GetMouseButton)
      .StaticFunction("GetMouseButtonDown", &engine::Input::GetMouseButtonDown)
      .StaticFunction("GetMouseButtonUp", &engine::Input::GetMouseButtonUp)
      .StaticProperty("inputString", [] { return engine::Input::inputString(); });

  ClassBuilder<engine::InputDriver>(s, "InputDriver")
      .Constant("Mouse", engine::InputDriver::Mouse)
      .StaticFunction("Press", &engine::InputDriver::Press)
      .StaticFunction("Move", &engine::InputDriver::Move)
      .StaticFunction("Release", &engine::InputDriver::Release)
      .StaticFunction("Tap", &engine::InputDriver::Tap)
      .StaticFunction("Type", &engine::InputDriver::Type);
}

}  // namespace lua
