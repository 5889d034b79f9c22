// The static utility facade that Lua calls for what is slow or awkward through the engine objects
// one by one (transforms by plain numbers, layout, UI events and looks, models, navigation, files,
// asset versions, ciphers, web requests), and that content delivery calls for its MD5 lookups.
// Main thread, except GetAssetMD5 (also the download pool threads).
//
// The operations are grouped; each group has its own source file (lua_utils_<group>.cpp) and its
// own Lua face (lua_utils_<group>_lua.cpp), all registering into the one class table.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Button;
class Camera;
class Dropdown;
class GameObject;
class Image;
class InputField;
class Material;
class RawImage;
class RenderTexture;
class ScrollRect;
class Shader;
class Slider;
}  // namespace engine

namespace lua {
class LuaFunction;
}

namespace Assets::Code::_Manager {

class LuaUtils {
 public:
  // ---- State shared by the operations; lives for the process (lua_utils.cpp).
  // The camera of the UI layer (set by Init) and the world camera (Init, ChangeSceneComplete).
  static engine::Handle<engine::Camera> UICamera;
  static engine::Handle<engine::Camera> MainCamera;
  // The last camera rotation handed over by the follow camera, and the flag that Lua clears.
  static glm::vec3 changeCameraRotate;
  static bool isChangeCameraRotate;
  // The shader "Custom/Object_Alpha", looked up by Init.
  static std::shared_ptr<engine::Shader> _objectAlphaShader;

  // ---- Scene and global state.

  // ---- Transforms.

  // ---- Layout.

  // ---- UI events.
  // Each add operation adds one more engine listener per call (the same function twice runs twice);
  // the listener calls the Lua function with one argument, and its error reaches whoever fired the
  // event. A missing object or function raises, except where said.
  // Nothing for a missing dropdown or an empty text; else the pieces between "#" are appended as
  // options, empty ones included.
  static void SetDropDownOptions(engine::Dropdown* dp, std::string_view str);
  // func(new index).
  static void SetDropDownValueChange(engine::Dropdown* dp, const lua::LuaFunction& func);
  // func(the button's scene object).
  static void AddButtonListener(engine::Button* button, const lua::LuaFunction& func);
  // Every run-time listener of the click event goes.
  static void RemoveButtonListener(engine::Button* button);
  // The button on go, or a new one without a transition; func(go).
  static void AddOnClickListener(engine::GameObject* go, const lua::LuaFunction& func);
  // Nothing when go has no button.
  static void RemoveOnClickListener(engine::GameObject* go);
  // func(new value).
  static void AddSliderValueChange(engine::Slider* slider, const lua::LuaFunction& func);
  // func(normalised position).
  static void AddScrollRectValueChange(engine::ScrollRect* scrollRect, const lua::LuaFunction& func);
  // func(new text).
  static void AddInputFieldValueChange(engine::InputField* inputField, const lua::LuaFunction& func);

  // ---- Hit tests.
  // The pointer position is the mouse position, which follows the first touch. The casts go
  // through the current event system (an error without one).
  // More than `count` UI hits under the pointer.
  static bool CheckGUIRaycastObjectsCount(int count);
  // False without a touch; else two or more hits (one is not enough).
  static bool CheckGuiRaycastObjects();
  // The first hit under the pointer is go or lies under it; false without hits.
  static bool CheckClickObjChild(engine::GameObject* go);
  // The pointer lies in the rectangle of any of the objects, seen through UICamera; stops at the
  // first.
  static bool RectangleContainsScreenPoint(const std::vector<engine::GameObject*>& go);
  // (screenPos.x, screenPos.y) lies in the object's rectangle, seen through UICamera.
  static bool RectangleContainsScreenPoint2(engine::GameObject* go, glm::vec3 screenPos);

  // ---- UI look.
  // The one grey UI material ("UI/DefaultGray"), made on the first grey request and shared.
  static std::shared_ptr<engine::Material> _grayMaterial;
  // The one render texture of SetRawImageTex: made on its first call at half that camera's pixel
  // size and kept, with that size, for every later call and camera.
  static std::shared_ptr<engine::RenderTexture> _renderTexture;
  // value false: the image takes the grey material and the colour (1, 0, 1, 1) the grey shader
  // reads as grey; true: the colour (1, 1, 1, 1) and the image's own material back. Each image's
  // own material is remembered when it is greyed, so restoring one never hands it another's.
  // Nothing for a missing image.
  static void SetImageGray(engine::Image* image, bool value);
  // The object's graphic takes the grey material (nothing is remembered, nothing is given back)
  // and the colour of SetImageGray: the normal look comes from the colour alone. Nothing for a
  // missing object; an error for an object without a graphic.
  static void SetSceneObjectGray(engine::GameObject* go, bool value);
  static void SetImageColor(engine::Image* img, float r, float g, float b, float a);
  static void SetRawImageColor(engine::RawImage* img, float r, float g, float b, float a);
  // Alpha only; nothing for a missing image.
  static void SetImageAlph(engine::Image* img, float value);
  // Enables or disables the object's outline, adding one when it has none.
  static void SetOutLine(engine::GameObject* go, bool isSet);
  // Nothing when the object has no outline.
  static void SetOutLineColor(engine::GameObject* go, float r, float g, float b, float a);
  // As SetOutLine for the first shadow-kind effect in component order; an outline is one, so an
  // object whose outline comes first has that switched.
  static void SetTextShadow(engine::GameObject* go, bool isSet);
  // As SetOutLine for the Gradient mesh effect.
  static void SetTextGriadient(engine::GameObject* go, bool isSet);
  // Renders the camera once into _renderTexture and shows that on the raw image.
  static void SetRawImageTex(engine::RawImage* image, engine::Camera* camera);

  // ---- Models and materials.

  // ---- Navigation.

  // ---- Files.

  // ---- Asset versions and the in-game asset list.
  // 32 lower-case hexadecimal digits; "" when no file exists at the path. A read error is raised.
  // Shares no state between calls.
  static std::string GetAssetMD5(const std::string& assetName);
  // The name lower-cased unless it is "AssetBundles" in any case, looked up in the packaged MD5 table.
  static std::optional<std::string> ChangeAssetPath(std::string_view name);

  // ---- Text, cipher and web.
};

}  // namespace Assets::Code::_Manager
