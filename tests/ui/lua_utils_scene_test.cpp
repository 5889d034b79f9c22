// LuaUtils' scene and global state through Lua: Init against screen ratios and missing scene
// objects, the public static fields, the player level kept only upwards, and the engine switches.
#include <gtest/gtest.h>

#include "core/game_setting.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/debug.h"
#include "engine/fps_memory_counter.h"
#include "engine/prefs.h"
#include "engine/render_settings.h"
#include "engine/shader.h"
#include "engine/static_batching.h"
#include "engine/ui/canvas_scaler.h"
#include "ui/lua_utils_fixture.h"

namespace {

using Assets::Code::_Manager::LuaUtils;
using engine::GameObject;

class LuaUtilsScene : public qrva::test::LuaUtilsTest {
 protected:
  // The scene Init expects: a main camera, "UI_Camera" with its camera, "UI_Root" with a scaler.
  void BuildUiScene() {
    GameObject* main = GameObject::Create("Main Camera").get();
    // Camera.main is looked up by this tag and not by the object's name, so the tests set it
    // themselves.
    main->SetTag("MainCamera");
    mainCamera = main->AddComponent<engine::Camera>();
    uiCamera = GameObject::Create("UI_Camera")->AddComponent<engine::Camera>();
    scaler = GameObject::Create("UI_Root")->AddComponent<engine::CanvasScaler>();
    // Starts at 0.5, which is neither of the two values Init writes, so the first row of the ratio
    // test cannot pass on an untouched scaler.
    scaler->matchWidthOrHeight = 0.5f;
  }
  // EngineSwitches changes openFixedUpdate, a static of GameSetting. It is reset here so that the
  // change does not reach the next test.
  void TearDown() override {
    GameSetting::Reset();
    LuaUtilsTest::TearDown();
  }
  // Plain pointers to components that belong to the scene's objects. They stay null until
  // BuildUiScene runs, and they dangle once their object is destroyed, as happens to mainCamera in
  // ChangeSceneCompleteFollowsTheMainCamera.
  engine::Camera* mainCamera = nullptr;
  engine::Camera* uiCamera = nullptr;
  engine::CanvasScaler* scaler = nullptr;
};

TEST_F(LuaUtilsScene, InitMatchesWidthUpToSixteenByNine) {
  BuildUiScene();
  struct Row {
    int w, h;
    float match;
  };
  // The limit is 16:9, about 1.7778, and belongs to the 0 side: 1920x1080 gives 0, while one more
  // pixel, 1921/1080 = 1.7787, gives 1. A 1 is followed by a 0 in the list, so Init must write
  // both values and not only raise the match.
  for (Row r : {Row{1920, 1080, 0}, Row{2340, 1080, 1}, Row{1280, 720, 0}, Row{1600, 1200, 0}, Row{1921, 1080, 1},
                Row{1080, 1920, 0}}) {
    // The resolution is set before Init, which works from the screen as it is at the time of the
    // call. That is why Init runs again for each row.
    engine::Screen::SetResolution(r.w, r.h);
    lua.Run("U.Init()");
    EXPECT_EQ(scaler->matchWidthOrHeight, r.match) << r.w << "x" << r.h;
  }
  EXPECT_EQ(lua.RunJoined("record(U.MainCamera == Camera.main, U.UICamera == GameObject.Find('UI_Camera'):GetComponent('Camera'))"),
            "true true");
  EXPECT_EQ(LuaUtils::MainCamera.get(), mainCamera);
  EXPECT_EQ(LuaUtils::UICamera.get(), uiCamera);
  EXPECT_EQ(LuaUtils::_objectAlphaShader, engine::Shader::Find("Custom/Object_Alpha"));
  EXPECT_TRUE(LuaUtils::_objectAlphaShader);
}

// The scene is completed one object at a time, and each error must name the next thing that is
// absent: the UI camera, the root, then the scaler. The main camera exists from the start, yet the
// static fields are still empty after three failures, so Init has to find everything before it
// stores anything.
TEST_F(LuaUtilsScene, InitWithoutItsSceneObjectsRaisesAndSetsNothing) {
  GameObject* main = GameObject::Create("Main Camera").get();
  main->SetTag("MainCamera");
  main->AddComponent<engine::Camera>();
  EXPECT_NE(lua.RunError("U.Init()").find("UI_Camera"), std::string::npos);
  GameObject::Create("UI_Camera")->AddComponent<engine::Camera>();
  EXPECT_NE(lua.RunError("U.Init()").find("UI_Root"), std::string::npos);
  GameObject* root = GameObject::Create("UI_Root").get();
  // Here "UI_Root" exists but has no scaler, which is told apart from a root that is absent by a
  // message of its own.
  EXPECT_NE(lua.RunError("U.Init()").find("canvas scaler"), std::string::npos);
  EXPECT_FALSE(LuaUtils::MainCamera);
  EXPECT_FALSE(LuaUtils::UICamera);
  // Once the scaler is there, Init goes through.
  root->AddComponent<engine::CanvasScaler>();
  EXPECT_EQ(lua.RunError("U.Init()"), "");
  EXPECT_TRUE(LuaUtils::UICamera);
}

TEST_F(LuaUtilsScene, ChangeSceneCompleteFollowsTheMainCamera) {
  BuildUiScene();
  lua.Run("U.Init()");
  // After this the fixture's mainCamera pointer must not be used. The static field copes with the
  // loss, as it reads nil in Lua instead of giving out a dead object.
  GameObject::DestroyImmediate(mainCamera->gameObject());
  EXPECT_EQ(lua.RunJoined("record(U.MainCamera)"), "nil");  // a destroyed camera reads as missing
  GameObject* next = GameObject::Create("Next Camera").get();
  next->SetTag("MainCamera");
  auto* cam = next->AddComponent<engine::Camera>();
  // ChangeSceneComplete takes the camera that now carries the tag, without a second Init.
  lua.Run("U.ChangeSceneComplete()");
  EXPECT_EQ(LuaUtils::MainCamera.get(), cam);
}

TEST_F(LuaUtilsScene, PublicFieldsAreReadAndWrittenAsFields) {
  BuildUiScene();
  // The follow camera hands its rotation over from C++; only Lua clears the flag.
  LuaUtils::SetChangeCameraRotate({10, 20, 30});
  // GetChangeCameraRotate is called before the flag is recorded, and the flag still reads true, so
  // reading the rotation does not clear it. The script then writes each field, and the checks
  // below read the results from C++.
  EXPECT_EQ(lua.RunJoined(R"(
    local v = U.GetChangeCameraRotate()
    record(U.isChangeCameraRotate, U.changeCameraRotate.y, v.x, v.z)
    U.isChangeCameraRotate = false
    U.changeCameraRotate = Vector3.New(1, 2, 3)
    U.UICamera = Camera.main
    U.MainCamera = nil
  )"), "true 20 10 30");
  EXPECT_FALSE(LuaUtils::isChangeCameraRotate);
  EXPECT_EQ(LuaUtils::changeCameraRotate, glm::vec3(1, 2, 3));
  // The field takes whatever camera Lua assigns, here the main one in place of the UI camera, and
  // nil empties MainCamera.
  EXPECT_EQ(LuaUtils::UICamera.get(), mainCamera);
  EXPECT_FALSE(LuaUtils::MainCamera);
  lua.Run("U.SetChangeCameraRotate(Vector3.New(4, 5, 6))");
  EXPECT_TRUE(LuaUtils::isChangeCameraRotate);
  EXPECT_EQ(LuaUtils::GetChangeCameraRotate(), glm::vec3(4, 5, 6));
}

TEST_F(LuaUtilsScene, PlayerMaxLevelIsOnlyRaised) {
  constexpr const char* kKey = "QRVA_PlayerMaxLevel";
  struct Row {
    int stored;  // -1: no key
    int level;
    int after;   // -1: still no key
  };
  // A stored 40 stays when 30 comes in, and a stored 20 becomes 30. With no key, 0 and -5 do not
  // create one but 7 does, so an absent key behaves like a level of 0 that has to be exceeded.
  for (Row r : {Row{40, 30, 40}, Row{20, 30, 30}, Row{-1, 0, -1}, Row{-1, -5, -1}, Row{-1, 7, 7}, Row{30, 30, 30}}) {
    // Each row starts without any keys, or the level left by the row before would decide the
    // result.
    engine::Prefs::DeleteAll();
    if (r.stored >= 0) engine::Prefs::SetInt(kKey, r.stored);
    lua.Run("U.SetPlayerMaxLevelToEngine(" + std::to_string(r.level) + ")");
    if (r.after < 0) {
      // GetInt alone could not tell an absent key from a stored 0, so the rows without a key ask
      // HasKey.
      EXPECT_FALSE(engine::Prefs::HasKey(kKey)) << r.level;
    } else {
      EXPECT_EQ(engine::Prefs::GetInt(kKey), r.after) << r.stored << " " << r.level;
    }
  }
  // Written in memory, not flushed to the file.
  EXPECT_TRUE(engine::Prefs::HasUnsavedChanges());
}

TEST_F(LuaUtilsScene, PrefsDeletedByKeyAndWhole) {
  engine::Prefs::SetInt("a", 1);
  engine::Prefs::SetString("b", "x");
  lua.Run("U.DeletePrefsKey('a')");
  EXPECT_FALSE(engine::Prefs::HasKey("a"));
  // Deleting one key must leave the others, so "b" is still there until everything is deleted.
  EXPECT_TRUE(engine::Prefs::HasKey("b"));
  lua.Run("U.DeleteAllPrefs()");
  EXPECT_FALSE(engine::Prefs::HasKey("b"));
}

TEST_F(LuaUtilsScene, EngineSwitches) {
  lua.Run("U.SetFog(true)");
  EXPECT_TRUE(engine::RenderSettings::fog());
  lua.Run("U.SetFog(false)");
  EXPECT_FALSE(engine::RenderSettings::fog());

  lua.Run("U.ChangeFixedUpdateState(true)");
  EXPECT_TRUE(GameSetting::openFixedUpdate);
  lua.Run("U.ChangeFixedUpdateState(false)");
  EXPECT_FALSE(GameSetting::openFixedUpdate);

  // {value passed, priority afterwards}: values the engine does not number change nothing.
  using P = engine::ThreadPriority;
  struct Row {
    int level;
    P after;
  };
  // The rows run in order and each builds on the priority left by the last one. 3 keeps the Low
  // set by 0, -1 keeps BelowNormal, and 5 keeps Normal. The accepted values are 0, 1, 2 and 4.
  for (Row r : {Row{4, P::High}, Row{0, P::Low}, Row{3, P::Low}, Row{1, P::BelowNormal}, Row{-1, P::BelowNormal},
                Row{2, P::Normal}, Row{5, P::Normal}}) {
    lua.Run("U.SetLoadingPriority(" + std::to_string(r.level) + ")");
    EXPECT_EQ(engine::Application::backgroundLoadingPriority(), r.after) << r.level;
  }
  // Lua reads the priority as its number. The last accepted call passed 2, and the 5 after it
  // changed nothing.
  EXPECT_EQ(lua.RunJoined("record(Application.backgroundLoadingPriority)"), "2");
}

TEST_F(LuaUtilsScene, SceneObjCombineBatchesTheActiveTreeUnderTheObject) {
  GameObject* root = GameObject::Create("Cell").get();
  GameObject* a = GameObject::Create("A", root).get();
  GameObject* a1 = GameObject::Create("A1", a).get();
  // An inactive child, which has to be left out of the batch.
  GameObject::Create("Off", root)->SetActive(false);
  lua.Run("U.SceneObjCombine(GameObject.Find('Cell'))");
  const auto& batches = engine::StaticBatchingUtility::batches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].root.get(), root);
  // Two objects: A and its own child A1, so the whole depth of the tree is gathered, with a parent
  // before its children. "Off" is skipped, and the root is recorded as the batch's root but not
  // among its objects.
  ASSERT_EQ(batches[0].objects.size(), 2u);
  EXPECT_EQ(batches[0].objects[0].get(), a);
  EXPECT_EQ(batches[0].objects[1].get(), a1);
  // A nil root raises an error that names the function, and no second batch is added.
  EXPECT_NE(lua.RunError("U.SceneObjCombine(nil)").find("SceneObjCombine"), std::string::npos);
  EXPECT_EQ(batches.size(), 1u);
}

TEST_F(LuaUtilsScene, FpsOverlayMemorySwitchFoundByTheOverlaysName) {
  // Absent, or present without the overlay: nothing happens.
  EXPECT_EQ(lua.RunError("U.SetActiveFPSMemoryCounter(false)"), "");
  GameObject* go = GameObject::Create("FPSMemoryCounter").get();
  // RunError gives an empty text when the script ran through, so this shows that an object of the
  // right name without the component is passed over quietly.
  EXPECT_EQ(lua.RunError("U.SetActiveFPSMemoryCounter(false)"), "");
  auto* counter = go->AddComponent<engine::FPSMemoryCounter>();
  lua.Run("U.SetActiveFPSMemoryCounter(false)");
  EXPECT_FALSE(counter->showMemory);
  lua.Run("U.SetActiveFPSMemoryCounter(true)");
  EXPECT_TRUE(counter->showMemory);
  // An inactive overlay is not found, as the engine's lookup by name finds active objects only.
  go->SetActive(false);
  lua.Run("U.SetActiveFPSMemoryCounter(false)");
  // Still true from the call before the object was made inactive. Had the overlay been found, the
  // false just passed would show here.
  EXPECT_TRUE(counter->showMemory);
}

TEST_F(LuaUtilsScene, DebugDrawRayIsRedForTenSeconds) {
  // Lua passes just the origin and the direction. The colour and the ten seconds are fixed by
  // DebugDrawRay.
  lua.Run("U.DebugDrawRay(Vector3.New(1, 2, 3), Vector3.New(0, 0, 5))");
  auto rays = engine::Debug::rays();
  ASSERT_EQ(rays.size(), 1u);
  EXPECT_EQ(rays[0].origin, glm::vec3(1, 2, 3));
  EXPECT_EQ(rays[0].direction, glm::vec3(0, 0, 5));
  EXPECT_EQ(rays[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(rays[0].duration, 10.0f);
}

}  // namespace
