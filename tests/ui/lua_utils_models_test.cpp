// LuaUtils models and materials: shader switches on a model's material, shared skeletons, clips
// and culling, material arrays, and the Lua surface with its errors for missing objects.
#include <gtest/gtest.h>

#include <optional>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/shader.h"
#include "engine/skinned_mesh_renderer.h"
#include "engine/transform.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

// The renderer sits on the child Body, not on Hero itself, so calls that are given hero have to
// search below it to find the model.
class LuaUtilsModels : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    hero = engine::GameObject::Create("Hero");
    skin = engine::GameObject::Create("Body", hero)->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Custom/MainPlayer")));
  }
  // Both members are static and would leak into the next test. The hook matters most: it captures
  // a local of the test by reference, which is gone once the test body returns.
  void TearDown() override {
    LuaUtils::tracebackHook = nullptr;
    LuaUtils::_objectAlphaShader = nullptr;
    EngineTest::TearDown();
  }
  // Looks the material up anew at each use, since the tests replace it while they run. The
  // renderer must have one.
  engine::Material& material() { return *skin->material(); }
  engine::Handle<engine::GameObject> hero;
  engine::SkinnedMeshRenderer* skin = nullptr;
};

// -999 means "leave this property alone", separately for each argument. Zero is an ordinary value
// and is written, as the third row shows. The shader changes in every row, even when both
// arguments are -999.
TEST_F(LuaUtilsModels, UIShadowSetsOnlyThePropertiesNotMinus999) {
  struct Row {
    float high, posZ;
    // An empty optional expects the property to be absent from the material, which is more than
    // expecting it to be zero.
    std::optional<float> wantHigh, wantPosZ;
  } rows[] = {
      {-999, 2, std::nullopt, 2},
      {1.5f, -999, 1.5f, std::nullopt},
      {3, 0, 3, 0},
      {-999, -999, std::nullopt, std::nullopt},
  };
  for (const Row& r : rows) {
    // A new material for each row, because properties stay on a material once set. The high of 1.5
    // from row two would otherwise still be found in the last row, which expects none.
    skin->SetMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Custom/MainPlayer")));
    LuaUtils::SetUIShadow(hero.get(), r.high, r.posZ);
    EXPECT_EQ(material().shader->name(), "Custom/Object_UIshadow");
    EXPECT_EQ(material().HasProperty("high"), r.wantHigh.has_value()) << r.high;
    EXPECT_EQ(material().HasProperty("posZ"), r.wantPosZ.has_value()) << r.posZ;
    if (r.wantHigh) {
      EXPECT_FLOAT_EQ(material().GetFloat("high"), *r.wantHigh);
    }
    if (r.wantPosZ) {
      EXPECT_FLOAT_EQ(material().GetFloat("posZ"), *r.wantPosZ);
    }
  }
  auto bare = engine::GameObject::Create("Bare");
  EXPECT_THROW(LuaUtils::SetUIShadow(bare.get(), 1, 1), std::invalid_argument);
}

// The flag selects the shader: true puts the model on the alpha shader and writes the scale, false
// puts it back on the player shader.
TEST_F(LuaUtilsModels, ModelAlphaSwitchesBetweenTheAlphaAndThePlayerShader) {
  // The alpha shader is read from this static member, so the test fills it by hand and TearDown
  // clears it again.
  LuaUtils::_objectAlphaShader = engine::Shader::Find("Custom/Object_Alpha");
  LuaUtils::ChangeModelAlphaByTime(true, hero.get(), 0.25f);
  EXPECT_EQ(material().shader, LuaUtils::_objectAlphaShader);
  EXPECT_FLOAT_EQ(material().GetFloat("_AlphaScale"), 0.25f);
  LuaUtils::ChangeModelAlphaByTime(true, hero.get(), 0.75f);
  // A second call on a model already using the alpha shader still updates the scale, which is what
  // a fade over several frames needs.
  EXPECT_FLOAT_EQ(material().GetFloat("_AlphaScale"), 0.75f);
  LuaUtils::ChangeModelAlphaByTime(false, hero.get(), 0.5f);
  EXPECT_EQ(material().shader->name(), "Custom/MainPlayer");
  // Switching back ignores the value passed with it: the scale stays at 0.75 and does not become
  // 0.5.
  EXPECT_FLOAT_EQ(material().GetFloat("_AlphaScale"), 0.75f);
  // Nothing for a missing object or one without a model under it.
  LuaUtils::ChangeModelAlphaByTime(true, nullptr, 1);
  LuaUtils::ChangeModelAlphaByTime(true, engine::GameObject::Create("Bare").get(), 1);
  EXPECT_EQ(material().shader->name(), "Custom/MainPlayer");
}

// The names form one comma-separated list, and each becomes the bone at the same index. A name
// that is not found keeps its slot as an empty entry, since closing the gap would shift all later
// bones to wrong indices.
TEST_F(LuaUtilsModels, SharedSkeletonLeavesAMissingBoneEmptyAndLogsItOnce) {
  auto target = engine::GameObject::Create("Skeleton");
  auto spine = engine::GameObject::Create("Spine", engine::GameObject::Create("Root", target));
  std::vector<std::string> asked;
  // The hook gets the bare message and returns the text to log, here with a stack trace added.
  // Collecting the messages shows that it is called once, for the missing bone alone.
  LuaUtils::tracebackHook = [&](const std::string& msg) {
    asked.push_back(msg);
    return msg + "\nstack traceback: here";
  };
  LuaUtils::ShareSkeletonInstanceWithName(skin, target.get(), "Root/Spine,b");
  ASSERT_EQ(skin->bones.size(), 2u);
  EXPECT_EQ(skin->bones[0].get(), spine->transform());
  EXPECT_EQ(skin->bones[1].get(), nullptr);
  EXPECT_EQ(asked, std::vector<std::string>{"找不到骨骼b"});
  // Has to stop the test on failure, as the next line reads the last log entry and needs one to
  // exist.
  ASSERT_EQ(CountLogged(engine::LogType::Error), 1);
  EXPECT_NE(logged.back().second.find("找不到骨骼b\nstack traceback: here"), std::string::npos);

  // Without a hook the message is logged as it is; every name is a path under the target.
  LuaUtils::tracebackHook = nullptr;
  LuaUtils::ShareSkeletonInstanceWithName(skin, target.get(), "Spine,Root");
  ASSERT_EQ(skin->bones.size(), 2u);
  // Spine exists, but under Root. A bare name is not searched for at deeper levels, so this slot
  // stays empty while Root, a direct child, is found.
  EXPECT_EQ(skin->bones[0].get(), nullptr);
  EXPECT_EQ(skin->bones[1].get(), spine->transform()->parent());
  EXPECT_NE(logged.back().second.find("找不到骨骼Spine"), std::string::npos);

  LuaUtils::ReleaseHairBones(skin);
  EXPECT_TRUE(skin->bones.empty());
}

// Two clips share the name "run" so that the test can tell which one a lookup returns: the first
// in the controller's list. An unknown name or a null animator gives null.
TEST_F(LuaUtilsModels, ClipsAndCulling) {
  auto* animator = hero->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::RuntimeAnimatorController>();
  auto run1 = std::make_shared<engine::AnimationClip>("run");
  auto run2 = std::make_shared<engine::AnimationClip>("run");
  controller->animationClips = {std::make_shared<engine::AnimationClip>("idle"), run1, run2};
  animator->runtimeAnimatorController = controller;
  EXPECT_EQ(LuaUtils::GetClip(animator, "run"), run1);
  EXPECT_EQ(LuaUtils::GetClip(animator, "jump"), nullptr);
  EXPECT_EQ(LuaUtils::GetClip(nullptr, "run"), nullptr);

  auto* legacy = hero->AddComponent<engine::Animation>();
  LuaUtils::SetAnimationClicp(legacy, run2);
  EXPECT_EQ(legacy->clip, run2);
  // Setting the clip also adds it to the component's own list, so it can be found by name
  // afterwards.
  EXPECT_EQ(legacy->GetClip("run"), run2);

  using M = engine::AnimatorCullingMode;
  // 0 and 1 have their own modes and every other number tried, negative ones included, falls to
  // CullCompletely. The closing 0 shows that the mode can be changed back from there.
  struct Row {
    int index;
    M mode;
  } rows[] = {{0, M::AlwaysAnimate}, {1, M::CullUpdateTransforms}, {2, M::CullCompletely},
              {7, M::CullCompletely}, {-1, M::CullCompletely}, {0, M::AlwaysAnimate}};
  for (const Row& r : rows) {
    LuaUtils::SetAnimatorCullingModel(animator, r.index);
    EXPECT_EQ(animator->cullingMode, r.mode) << r.index;
  }
  LuaUtils::SetAnimatorCullingModel(nullptr, 1);
}

// Follows the argument and result conversions both ways: Lua tables become material arrays, bone
// lists become tables and enum values become numbers.
TEST_F(LuaUtilsModels, LuaSurface) {
  qrva::test::LuaHarness lua(true);
  // Lua tables count from 1, so f[2] is the second float, 1.5, and c[2] the second colour. The
  // empty bone slot still counts in #bones and is tested with hostlib.isnull. The animator has no
  // controller, so both GetClip calls give nil.
  EXPECT_EQ(lua.RunJoined(R"(
    local U = Assets.Code._Manager.LuaUtils
    local go = GameObject.New('Model')
    local skin = go:AddComponent('SkinnedMeshRenderer')
    skin.material = Material.New(Shader.Find('Custom/MainPlayer'))
    local mat = skin.material
    U.SetMaterialVector(mat, '_Offset', 1, 2, 3, 4)
    U.SetMatFloatArray(mat, {0.5, 1.5})
    U.SetMatColorArray(mat, {Color.New(1, 0, 0, 1), Color.New(0, 0.5, 1, 0.25)})
    local v, f, c = mat:GetVector('_Offset'), mat:GetFloatArray('_typeArr'), mat:GetColorArray('_colorArr')
    record(v.x, v.w, #f, f[2], #c, c[2].g, c[2].a)
    local target = GameObject.New('Skeleton')
    GameObject.New('Hip').transform:SetParent(target.transform)
    U.ShareSkeletonInstanceWithName(skin, target, 'Hip,Tail')
    local bones = skin.bones
    record(#bones, bones[1].name, hostlib.isnull(bones[2]))
    U.SetUIShadow(go, -999, 2)
    record(skin.material.shader.name, skin.material:HasProperty('high'), skin.material:GetFloat('posZ'))
    local animator = go:AddComponent('Animator')
    record(U.GetClip(animator, 'idle'), U.GetClip(nil, 'idle'))
    U.SetAnimatorCullingModel(animator, 1)
    record(animator.cullingMode)
  )"), "1 4 2 1.5 2 0.5 0.25 2 Hip true Custom/Object_UIshadow false 2 nil nil 1");

  // Missing objects raise errors in the calling Lua code, unless the operation says otherwise.
  struct Raise {
    const char* call;
    // Part of the expected message, which for most operations includes the operation's name or the
    // missing thing.
    const char* error;
  } raising[] = {
      {"U.SetUIShadow(nil, 1, 2)", "SetUIShadow: the object is missing"},
      {"U.SetUIShadow(GameObject.New('NoModel'), 1, 2)", "SetUIShadow: 'NoModel' has no skinned mesh renderer"},
      {"U.SetUIShadow(GameObject.New('M'):AddComponent('SkinnedMeshRenderer').gameObject, 1, 2)", "has no material"},
      {"U.ShareSkeletonInstanceWithName(nil, GameObject.New('T'), 'a')", "the skinned mesh renderer is missing"},
      {"U.ShareSkeletonInstanceWithName(GameObject.New('S'):AddComponent('SkinnedMeshRenderer'), nil, 'a')",
       "the target is missing"},
      {"U.ReleaseHairBones(nil)", "ReleaseHairBones: the skinned mesh renderer is missing"},
      {"U.SetAnimationClicp(nil, AnimationClip.New('a'))", "the animation is missing"},
      {"U.SetAnimationClicp(GameObject.New('A'):AddComponent('Animation'), nil)", "the animation clip is missing"},
      {"U.SetMaterialVector(nil, 'v', 1, 2, 3, 4)", "SetMaterialVector: the material is missing"},
      {"U.SetMatFloatArray(nil, {1})", "SetMatFloatArray: the material is missing"},
      {"U.SetMatColorArray(nil, {Color.New(1, 1, 1, 1)})", "SetMatColorArray: the material is missing"},
      {"U.SetMatColorArray(Material.New(Shader.Find('UI/Default')), {1, 2})", "Color expected"},
      {"GameObject.New('A'):AddComponent('Animator').cullingMode = 3", "cullingMode: 0, 1 or 2 expected, got 3"},
  };
  // U is a local of the chunk above and unknown to other chunks, so each call gets its own
  // definition in front.
  for (const Raise& r : raising)
    EXPECT_NE(lua.RunError(std::string("local U = Assets.Code._Manager.LuaUtils\n") + r.call).find(r.error),
              std::string::npos)
        << r.call;
  // The three operations that accept a missing object or model, run in one chunk: an error in the
  // first would also stop the others and show up as a non-empty text.
  EXPECT_EQ(lua.RunError(R"(
    local U = Assets.Code._Manager.LuaUtils
    U.ChangeModelAlphaByTime(true, nil, 1)
    U.ChangeModelAlphaByTime(false, GameObject.New('NoModel'), 1)
    U.SetAnimatorCullingModel(nil, 2)
  )"), "");
}

}  // namespace
