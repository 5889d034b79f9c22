// LuaUtils' hit tests: the pointer (a finger from InputDriver, or the mouse) cast through the
// event system, and rectangles seen through the UI camera.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/ui/ui_fixture.h"
#include "support/lua_harness.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;
using engine::InputDriver;

class LuaUtilsHitTest : public qrva::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    events = EventSystem();
    root = Canvas();
    stackedBelow = Rect("Below", root, {0, 0}, {200, 100});    // x 540..740, y 310..410
    stackedAbove = Rect("Above", stackedBelow, {0, 0}, {200, 100});
    lone = Rect("Lone", root, {400, 0}, {100, 100});           // x 990..1090
  }
  void TearDown() override {
    LuaUtils::UICamera = {};
    UiTest::TearDown();
  }
  void Finger(float x, float y) {
    InputDriver::Press(1, x, y);
    Frames(1);
  }
  void Lift() {
    InputDriver::Release(1);
    Frames(2);
  }
  void Mouse(float x, float y) {
    InputDriver::Move(InputDriver::Mouse, x, y);
    Frames(1);
  }

  engine::GameObject* events = nullptr;
  engine::GameObject* root = nullptr;
  engine::GameObject* stackedBelow = nullptr;
  engine::GameObject* stackedAbove = nullptr;
  engine::GameObject* lone = nullptr;
};

TEST_F(LuaUtilsHitTest, RaycastObjectsNeedsAFingerAndTwoHits) {
  struct Case {
    float x, y;
    bool expected;
  } cases[] = {
      {1040, 360, false},  // exactly one element
      {640, 360, true},    // two stacked
      {100, 100, false},   // nothing
  };
  for (const auto& c : cases) {
    Finger(c.x, c.y);
    EXPECT_EQ(LuaUtils::CheckGuiRaycastObjects(), c.expected) << c.x;
    Lift();
  }
  // The mouse over two elements is no finger.
  Mouse(640, 360);
  EXPECT_FALSE(LuaUtils::CheckGuiRaycastObjects());
  EXPECT_TRUE(LuaUtils::CheckGUIRaycastObjectsCount(1));
}

TEST_F(LuaUtilsHitTest, CountsAndTheFirstHitsParents) {
  Mouse(640, 360);
  EXPECT_TRUE(LuaUtils::CheckGUIRaycastObjectsCount(0));
  EXPECT_TRUE(LuaUtils::CheckGUIRaycastObjectsCount(1));
  EXPECT_FALSE(LuaUtils::CheckGUIRaycastObjectsCount(2));
  EXPECT_TRUE(LuaUtils::CheckGUIRaycastObjectsCount(-1));
  // The first hit is the one drawn last (above); it lies under below and under the canvas.
  EXPECT_TRUE(LuaUtils::CheckClickObjChild(stackedAbove));
  EXPECT_TRUE(LuaUtils::CheckClickObjChild(stackedBelow));
  EXPECT_TRUE(LuaUtils::CheckClickObjChild(root));
  EXPECT_FALSE(LuaUtils::CheckClickObjChild(lone));
  Mouse(100, 100);
  EXPECT_FALSE(LuaUtils::CheckGUIRaycastObjectsCount(0));
  EXPECT_FALSE(LuaUtils::CheckClickObjChild(root));

  // Without a current event system there is nothing to cast through: an error, not a "no".
  events->GetComponent<engine::EventSystem>()->SetEnabled(false);
  EXPECT_THROW(LuaUtils::CheckGUIRaycastObjectsCount(0), std::runtime_error);
  EXPECT_THROW(LuaUtils::CheckClickObjChild(root), std::runtime_error);
  EXPECT_THROW(LuaUtils::CheckClickObjChild(nullptr), std::invalid_argument);
}

TEST_F(LuaUtilsHitTest, RectanglesSeenThroughTheUiCamera) {
  Mouse(1040, 360);
  EXPECT_TRUE(LuaUtils::RectangleContainsScreenPoint({stackedBelow, lone}));
  EXPECT_FALSE(LuaUtils::RectangleContainsScreenPoint({stackedBelow}));
  EXPECT_FALSE(LuaUtils::RectangleContainsScreenPoint({}));
  EXPECT_THROW(LuaUtils::RectangleContainsScreenPoint({stackedBelow, nullptr}), std::invalid_argument);
  // Stops at the first hit: what comes after is not looked at.
  EXPECT_TRUE(LuaUtils::RectangleContainsScreenPoint({lone, nullptr}));

  // A canvas in camera mode stands 100 units in front of its camera; only through that camera do
  // its rectangles hold the screen points they cover.
  auto cameraGo = engine::GameObject::Create("UI_Camera");
  auto* camera = cameraGo->AddComponent<engine::Camera>();
  engine::GameObject* cameraRoot = Canvas("CameraCanvas");
  auto* canvas = cameraRoot->GetComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = engine::HandleOf(camera);
  engine::GameObject* panel = Rect("Panel", cameraRoot, {0, 0}, {200, 100}, false);
  EXPECT_FALSE(LuaUtils::RectangleContainsScreenPoint2(panel, {640, 360, 0}));
  LuaUtils::UICamera = engine::HandleOf(camera);
  EXPECT_TRUE(LuaUtils::RectangleContainsScreenPoint2(panel, {640, 360, 0}));
  EXPECT_TRUE(LuaUtils::RectangleContainsScreenPoint2(panel, {735, 405, 0}));
  EXPECT_FALSE(LuaUtils::RectangleContainsScreenPoint2(panel, {745, 360, 0}));
  EXPECT_THROW(LuaUtils::RectangleContainsScreenPoint2(engine::GameObject::Create("NoRect").get(), {0, 0, 0}),
               std::invalid_argument);
}

TEST_F(LuaUtilsHitTest, FromLua) {
  qrva::test::LuaHarness lua(true);
  Finger(640, 360);
  EXPECT_EQ(lua.RunJoined(R"(
    local U = Assets.Code._Manager.LuaUtils
    local below, lone = GameObject.Find('Below'), GameObject.Find('Lone')
    record(U.CheckGuiRaycastObjects(), U.CheckGUIRaycastObjectsCount(2), U.CheckClickObjChild(below),
           U.CheckClickObjChild(lone), U.RectangleContainsScreenPoint({lone, below}),
           U.RectangleContainsScreenPoint2(lone, Vector3.New(1040, 360, 0)))
  )"),
            "true false true false true true");
  EXPECT_NE(lua.RunError("Assets.Code._Manager.LuaUtils.CheckClickObjChild(nil)").find("a scene object expected"),
            std::string::npos);
  Lift();
}

}  // namespace
