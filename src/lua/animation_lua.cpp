// Lua face of the animation stand-ins and the skinned model renderer: AnimationClip,
// RuntimeAnimatorController, Animator, Animation and SkinnedMeshRenderer as globals.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/material.h"
#include "engine/model_types.h"
#include "engine/runtime_assets.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/transform.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

// A bone list as a Lua array in which empty entries are the binding layer's null value, so the
// array's length is the bone count even with gaps.
struct BoneList {
  std::vector<engine::Handle<engine::Transform>> bones;
};

template <>
struct Stack<BoneList> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const BoneList& list) {
    lua_createtable(L, static_cast<int>(list.bones.size()), 0);
    for (size_t i = 0; i < list.bones.size(); ++i) {
      if (engine::Transform* t = list.bones[i].get()) lua::Push(L, t);
      else lua_pushlightuserdata(L, nullptr);
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
  }
  static BoneList Get(lua_State* L, int idx) { return {Stack<std::vector<engine::Handle<engine::Transform>>>::Get(L, idx)}; }
  static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
};

void RegisterAnimationClasses(LuaState& s) {
  engine::RegisterModelTypes();
  using engine::AnimationClip;
  ClassBuilder<AnimationClip>(s, "AnimationClip")
      .Constructor([] { return engine::RuntimeAssets::Keep(std::make_shared<AnimationClip>()); })
      .Constructor([](const std::string& name) { return engine::RuntimeAssets::Keep(std::make_shared<AnimationClip>(name)); });

  using engine::RuntimeAnimatorController;
  ClassBuilder<RuntimeAnimatorController>(s, "RuntimeAnimatorController")
      .Constructor([] { return engine::RuntimeAssets::Keep(std::make_shared<RuntimeAnimatorController>()); })
      .Property("animationClips", &RuntimeAnimatorController::animationClips);

  using engine::Animator;
  ClassBuilder<Animator>(s, "Animator")
      .Property("runtimeAnimatorController", &Animator::runtimeAnimatorController)
      .Property("cullingMode", [](const Animator& a) { return static_cast<int>(a.cullingMode); },
                [](Animator& a, int mode) {
                  if (mode < 0 || mode > 2) throw ArgError("cullingMode: 0, 1 or 2 expected, got " + std::to_string(mode));
                  a.cullingMode = static_cast<engine::AnimatorCullingMode>(mode);
                });

  using engine::Animation;
  ClassBuilder<Animation>(s, "Animation")
      .Property("clip", &Animation::clip)
      .Method("AddClip", &Animation::AddClip)
      .Method("GetClip", &Animation::GetClip)
      .Method("GetClipCount", &Animation::GetClipCount);

  using engine::SkinnedMeshRenderer;
  ClassBuilder<SkinnedMeshRenderer>(s, "SkinnedMeshRenderer")
      .Property("sharedMaterial", &SkinnedMeshRenderer::sharedMaterial, &SkinnedMeshRenderer::SetMaterial)
      .Property("material", &SkinnedMeshRenderer::material, &SkinnedMeshRenderer::SetMaterial)
      .Property("bones", [](const SkinnedMeshRenderer& r) { return BoneList{r.bones}; },
                [](SkinnedMeshRenderer& r, BoneList list) { r.bones = std::move(list.bones); });
}

}  // namespace lua
