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

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Camera;
class Shader;
}  // namespace engine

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

  // ---- Hit tests.

  // ---- UI look.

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
