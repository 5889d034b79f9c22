// The static utility facade that Lua calls for what is slow or awkward through the engine objects
// one by one (transforms by plain numbers, layout, UI events and looks, models, navigation, files,
// asset versions, ciphers, web requests), and that content delivery calls for its MD5 lookups.
// Main thread, except GetAssetMD5 (also the download pool threads).
//
// The operations are grouped; each group has its own source file (lua_utils_<group>.cpp) and its
// own Lua face (lua_utils_<group>_lua.cpp), all registering into the one class table.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Animation;
class AnimationClip;
class Animator;
class Camera;
class GameObject;
class Material;
class NavMeshAgent;
class Shader;
class SkinnedMeshRenderer;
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
  // A missing object raises std::invalid_argument where no other rule is given.
  // The animator controller's first clip of that name; null for a missing animator or no such clip.
  static std::shared_ptr<engine::AnimationClip> GetClip(engine::Animator* animator, const std::string& name);
  // Makes aniClip the default clip and adds it under its own name. (Spelt as the scripts call it.)
  static void SetAnimationClicp(engine::Animation* ani, std::shared_ptr<engine::AnimationClip> aniClip);
  // 0 always animate, 1 cull transform updates, any other value cull completely; nothing for a
  // missing animator.
  static void SetAnimatorCullingModel(engine::Animator* animator, int index);
  // Draws the first skinned model under go (itself included) with the UI shadow shader; `high` and
  // `posZ` set the shader's properties of those names, except the value -999, which leaves one as it is.
  static void SetUIShadow(engine::GameObject* go, float high, float posZ);
  // true: the model is drawn see-through with `_objectAlphaShader` at alphaVal; false: with the
  // player shader. Nothing for a missing object or one without a skinned model under it.
  static void ChangeModelAlphaByTime(bool alphaOrnormal, engine::GameObject* go, float alphaVal);
  // Skins selfSkin to target's bones named in `names` (paths under target, split at ","), in
  // order. A name that finds nothing leaves its entry empty and logs an error with the traceback.
  static void ShareSkeletonInstanceWithName(engine::SkinnedMeshRenderer* selfSkin, engine::GameObject* target,
                                            const std::string& names);
  static void ReleaseHairBones(engine::SkinnedMeshRenderer* selfSkin);
  static void SetMaterialVector(engine::Material* mat, const std::string& name, float x, float y, float z, float w);
  // The float array "_typeArr" and the colour array "_colorArr".
  static void SetMatFloatArray(engine::Material* mat, std::vector<float> typeOffset);
  static void SetMatColorArray(engine::Material* mat, std::vector<glm::vec4> colors);
  // Turns a message into the text logged for it, with the Lua traceback; the Lua host sets it at
  // start. Unset, the message is logged as it is.
  static std::function<std::string(const std::string&)> tracebackHook;

  // ---- Navigation.
  // A one-way link of area 2 from startPoint to endPoint, on a new object named objName under the
  // scene object "OffMeshLinkParent" (made when missing, placed at the origin on every call), with
  // objName + "_Start" and objName + "_End" beside it as its ends. Returns the link object.
  static engine::GameObject* AddOffMeshLink(const glm::vec3& startPoint, const glm::vec3& endPoint,
                                            const std::string& objName);
  // Moves the agent by the offset along the mesh; nothing for a missing agent.
  static void NavMeshAgentMoveByRelative(engine::NavMeshAgent* moveComponent, float x, float y, float z);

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
