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
class GameObject;
class PointerEvent;
class RectTransform;
class Shader;
class Transform;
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
  // The cameras and the shader from the scene, and the UI root's canvas scaler set to match width
  // (0) up to a 16:9 screen ratio, else height (1). A missing "UI_Camera" or "UI_Root" object, or a
  // root without a canvas scaler, raises an error before anything is set.
  static void Init();
  static void ChangeSceneComplete();
  // Raises the stored "QRVA_PlayerMaxLevel" (0 when absent) to `level`, never lowers it; the
  // preference store is not flushed.
  static void SetPlayerMaxLevelToEngine(int level);
  // Called by the follow camera after each drag rotation, and by Lua.
  static void SetChangeCameraRotate(const glm::vec3& changeVector);
  static glm::vec3 GetChangeCameraRotate();
  static void SceneObjCombine(engine::GameObject* go);
  static void SetFog(bool value);
  // 0 low, 1 below normal, 2 normal, 4 high; any other value changes nothing.
  static void SetLoadingPriority(int priorityLevel);
  static void ChangeFixedUpdateState(bool isOpen);
  // Switches the memory counter of the FPS and memory overlay; nothing when the overlay's object
  // is not in the scene (or is inactive).
  static void SetActiveFPSMemoryCounter(bool isEnable);
  // A red ray shown for 10 seconds.
  static void DebugDrawRay(const glm::vec3& origin, const glm::vec3& direction);
  static void DeleteAllPrefs();
  static void DeletePrefsKey(const std::string& key);
  // Counters of object pools the client no longer keeps: always 0.
  static int GetPoolListCount() { return 0; }
  static int GetBackMapListCount() { return 0; }
  static int GetPoolListNullObjCount() { return 0; }
  static int GetObjectListCount() { return 0; }
  // Kept for the scripts that still call it; does nothing.
  static void AddScreenPostEffectComponent(engine::Camera* camera, const std::string& assetPath);

  // ---- Transforms.
  // A missing object raises an error, except where a line says what happens: the readers give
  // zeros and the operations marked null-safe do nothing.
  // Writes the components picked by the mask (4 = x, 2 = y, 1 = z); 0 or above 7 writes nothing.
  static void SetLocalPosition(engine::Transform* tr, float x, float y, float z, int changeFlag);
  static void SetPosition(engine::Transform* tr, float x, float y, float z);
  static void SetLocalScale(engine::Transform* tr, float x, float y, float z);
  // Euler angles in degrees.
  static void SetLocalRotation(engine::Transform* tr, float x, float y, float z);
  static void SetRotation(engine::Transform* tr, float x, float y, float z);
  // Null-safe.
  static void SetLocalRotationQuatern(engine::Transform* trans, float x, float y, float z, float w);
  static void SetRotationQuatern(engine::Transform* trans, float x, float y, float z, float w);
  static void GetPosition(engine::Transform* trans, float& x, float& y, float& z);
  static void GetLocalPosition(engine::Transform* trans, float& x, float& y, float& z);
  static void GetRotation(engine::Transform* trans, float& x, float& y, float& z, float& w);
  static void GetLocalRotation(engine::Transform* trans, float& x, float& y, float& z, float& w);
  static void GetEulerAngles(engine::Transform* trans, float& x, float& y, float& z);
  static void GetObjTransformForward(engine::Transform* trans, float& x, float& y, float& z);
  // The local vector in world space (rotation and scale, no translation).
  static void GetTransformVector(engine::Transform* trans, float x, float y, float z, float& returnx,
                                 float& returny, float& returnz);
  // Zeros for a missing camera.
  static void WorldToViewportPoint(engine::Camera* cameraGo, float x, float y, float z, float& returnx,
                                   float& returny, float& returnz);
  static void ViewportToWorldPoint(engine::Camera* cameraGo, float x, float y, float z, float& returnx,
                                   float& returny, float& returnz);
  // Null-safe.
  static void LookAt(engine::Transform* trans, float x, float y, float z);
  // Turns the object about the world point, around the axis `ang`, by `angle` degrees.
  static void RotationWithPoint(engine::GameObject* rota, const glm::vec3& point, const glm::vec3& ang, float angle);
  static void RotationWithPointByXYZ(engine::GameObject* rota, float x, float y, float z, const glm::vec3& ang,
                                     float angle);
  // Puts `tr` over `trFollow` (plus roleHeight) as MainCamera sees it, through UICamera, at z 1;
  // nothing while either camera is missing.
  static void FollowTargetByUI(engine::Transform* tr, engine::Transform* trFollow, const glm::vec3& roleHeight);
  // Moves rectTr to the pointer on the plane of `area`, seen through the press camera; leaves it
  // where it is when the pointer does not meet the plane.
  static void ObjFollowMouse(engine::RectTransform* rectTr, engine::RectTransform* area,
                             const engine::PointerEvent& eventData);
  // The child's scene object by path; a path that finds nothing raises an error.
  static engine::GameObject* FindGo(engine::GameObject* go, const std::string& path);
  // The child's transform by path, or null.
  static engine::Transform* FindTr(engine::GameObject* go, const std::string& path);
  // The child by path (null when obj is missing or nothing is found): its scene object for an
  // empty type name, else its component of that registered type name (or null).
  static engine::Object* GetChild(engine::GameObject* obj, const std::string& name, const std::string& typeName);
  static void SetActive(engine::Transform* tr, bool value);
  // Last among its siblings (drawn on top in UI).
  static void SetPop(engine::GameObject* go);
  // Nothing for a missing object or a negative index.
  static void SetObjSibling(engine::GameObject* go, int index);
  static void SetSiblingIndex(engine::GameObject* go, int index) { SetObjSibling(go, index); }
  // -1 for a missing object.
  static int GetSiblingIndex(engine::GameObject* go);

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
