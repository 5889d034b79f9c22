// LuaUtils: models and materials.
#include <stdexcept>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/material.h"
#include "engine/shader.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/text.h"
#include "engine/transform.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

namespace {

// The value of SetUIShadow's arguments that leaves a property as it is.
constexpr float kKeep = -999.0f;

// Unlike a pointer check, this yields a reference, so code after it has no null case left to
// handle.
template <class T>
T& Need(T* p, const char* what) {
  if (!p) throw std::invalid_argument(std::string(what) + " is missing");
  return *p;
}

// The reference does not own the material, so it is meant for use within the call while the
// renderer keeps it.
engine::Material& MaterialOf(engine::SkinnedMeshRenderer& r) {
  engine::Material* m = r.material().get();
  if (!m) throw std::invalid_argument("the skinned mesh renderer of '" + r.gameObject()->GetName() + "' has no material");
  return *m;
}

}  // namespace

// Optional: while it is empty, ShareSkeletonInstanceWithName logs the bare message; once set, it
// turns that message into the logged text.
std::function<std::string(const std::string&)> LuaUtils::tracebackHook;

// Names are compared exactly and the first match wins. Empty entries are skipped, and a missing
// animator, controller or clip gives null instead of an exception.
std::shared_ptr<engine::AnimationClip> LuaUtils::GetClip(engine::Animator* animator, const std::string& name) {
  if (!animator || !animator->runtimeAnimatorController) return nullptr;
  for (const auto& clip : animator->runtimeAnimatorController->animationClips)
    if (clip && clip->GetName() == name) return clip;
  return nullptr;
}

void LuaUtils::SetAnimationClicp(engine::Animation* ani, std::shared_ptr<engine::AnimationClip> aniClip) {
  engine::Animation& animation = Need(ani, "the animation");
  // Both arguments are checked before the animation is touched, so a missing clip changes nothing.
  Need(aniClip.get(), "the animation clip");
  animation.clip = aniClip;
  // The clip becomes the default one above and is also listed under its own name, so it can be
  // played by that name.
  animation.AddClip(aniClip, aniClip->GetName());
}

// Only 0 and 1 are told apart; any other index, 2 as well as -1, selects complete culling.
void LuaUtils::SetAnimatorCullingModel(engine::Animator* animator, int index) {
  if (!animator) return;
  using engine::AnimatorCullingMode;
  animator->cullingMode = index == 0   ? AnimatorCullingMode::AlwaysAnimate
                          : index == 1 ? AnimatorCullingMode::CullUpdateTransforms
                                       : AnimatorCullingMode::CullCompletely;
}

void LuaUtils::SetUIShadow(engine::GameObject* go, float high, float posZ) {
  auto* renderer = Need(go, "the object").GetComponentInChildren<engine::SkinnedMeshRenderer>();
  if (!renderer) throw std::invalid_argument("'" + go->GetName() + "' has no skinned mesh renderer");
  engine::Material& mat = MaterialOf(*renderer);
  mat.shader = engine::Shader::Find(engine::Shader::kObjectUIShadow);
  // The exact comparison works because -999 has an exact float value. With high 0.5 and posZ -999,
  // only "high" is written.
  if (high != kKeep) mat.SetFloat("high", high);
  if (posZ != kKeep) mat.SetFloat("posZ", posZ);
}

// A missing object or renderer is skipped quietly, but a renderer without a material throws.
void LuaUtils::ChangeModelAlphaByTime(bool alphaOrnormal, engine::GameObject* go, float alphaVal) {
  if (!go) return;
  auto* renderer = go->GetComponentInChildren<engine::SkinnedMeshRenderer>();
  if (!renderer) return;
  engine::Material& mat = MaterialOf(*renderer);
  if (alphaOrnormal) {
    // The alpha shader is the one LuaUtils::Init looked up, so Init has to run first. Repeated
    // calls during a fade skip the assignment and change only the scale.
    if (mat.shader != _objectAlphaShader) mat.shader = _objectAlphaShader;
    mat.SetFloat("_AlphaScale", alphaVal);
  } else {
    // Going back to normal ignores alphaVal and leaves the stored scale as it is.
    mat.shader = engine::Shader::Find(engine::Shader::kMainPlayer);
  }
}

// The comma-separated names set the bone order: "a,b" puts a at index 0 and b at index 1. Names
// are looked up from the target's root transform.
void LuaUtils::ShareSkeletonInstanceWithName(engine::SkinnedMeshRenderer* selfSkin, engine::GameObject* target,
                                             const std::string& names) {
  engine::SkinnedMeshRenderer& skin = Need(selfSkin, "the skinned mesh renderer");
  engine::Transform* root = Need(target, "the target").transform();
  std::vector<engine::Handle<engine::Transform>> bones;
  for (const std::string& name : engine::text::Split(names, ',')) {
    engine::Transform* bone = root->Find(name);
    if (!bone) {
      std::string message = "找不到骨骼" + name;
      engine::Log::Error(tracebackHook ? tracebackHook(message) : message);
    }
    // Runs for a bone that was not found too, so later bones keep their index.
    bones.push_back(engine::HandleOf(bone));
  }
  // Replaced in one step after the loop, so the old list stays in place while names are resolved.
  skin.bones = std::move(bones);
}

void LuaUtils::ReleaseHairBones(engine::SkinnedMeshRenderer* selfSkin) {
  Need(selfSkin, "the skinned mesh renderer").bones.clear();
}

void LuaUtils::SetMaterialVector(engine::Material* mat, const std::string& name, float x, float y, float z, float w) {
  Need(mat, "the material").SetVector(name, glm::vec4(x, y, z, w));
}

// The array is taken by value and moved on, so a caller that moves its vector in avoids a copy.
// The property name is fixed.
void LuaUtils::SetMatFloatArray(engine::Material* mat, std::vector<float> typeOffset) {
  Need(mat, "the material").SetFloatArray("_typeArr", std::move(typeOffset));
}

void LuaUtils::SetMatColorArray(engine::Material* mat, std::vector<glm::vec4> colors) {
  Need(mat, "the material").SetColorArray("_colorArr", std::move(colors));
}

}  // namespace Assets::Code::_Manager
