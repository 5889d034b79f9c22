// The UI rectangle driving its transform, canvases and their scaler, and the conversions between
// screen, world and rectangle points through no camera, an orthographic and a perspective one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_fixture.h"

namespace {

using engine::RectTransform;

// The tolerance is absolute and applies to each component, so callers widen it for large
// coordinates or for points that went through a camera.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class RectTransformTest : public qrva::test::UiTest {};

TEST_F(RectTransformTest, AnchorsPivotSizeAndParentDriveTheLocalPosition) {
  auto* parent = Rect("Parent", nullptr, {0, 0}, {200, 100}, false);
  auto* child = Rect("Child", parent, {10, 20}, {40, 40}, false);
  RectTransform* r = RectOf(child);
  r->anchorMin = r->anchorMax = {0, 0};
  r->pivot = {0, 0};
  // The parent spans -100..100 by -50..50 around its pivot. Its bottom-left corner (-100, -50)
  // plus the anchored position (10, 20) gives (-90, -30).
  ExpectNear(child->transform()->localPosition(), {-90, -30, 0});

  RectOf(parent)->sizeDelta = {400, 100};  // the parent grows: the bottom-left anchor moves
  // The left edge is now at -200, so -200 + 10 = -190. Nothing was set on the child; its position
  // is derived again from the parent's size.
  ExpectNear(child->transform()->localPosition(), {-190, -30, 0});
  r->anchorMax = {1, 1};  // stretched: the reference point follows the pivot inside the span
  r->pivot = {0.5f, 0.5f};
  // With anchors at both ends and a centred pivot, the reference point is the parent's centre (0,
  // 0), which leaves just the anchored position.
  ExpectNear(child->transform()->localPosition(), {10, 20, 0});
  // On a stretched axis sizeDelta is added to the anchor span: 400 + 40 and 100 + 40.
  EXPECT_EQ(r->size(), glm::vec2(440, 140));

  child->transform()->SetLocalPosition({-5, 7, 3});  // written back as the anchored position
  EXPECT_EQ(r->anchoredPosition, glm::vec2(-5, 7));
  // The anchored position holds only x and y, so z has to survive separately.
  ExpectNear(child->transform()->localPosition(), {-5, 7, 3});

  auto* other = Rect("Other", nullptr, {0, 0}, {100, 100}, false);
  RectOf(other)->pivot = {0, 0};
  child->transform()->SetParent(other->transform(), false);  // a new parent rectangle
  // The anchored position (-5, 7) is kept and measured from the new parent. With its pivot at the
  // corner, that rectangle's centre is at (50, 50), which gives (45, 57).
  ExpectNear(child->transform()->localPosition(), {45, 57, 3});
}

TEST_F(RectTransformTest, WorldCornersOfARotatedScaledRectangle) {
  auto* go = Rect("R", nullptr, {0, 0}, {100, 50}, false);
  // A pivot in the corner puts corner 0 at the origin, so rotation and scale leave it there.
  RectOf(go)->pivot = {0, 0};
  go->transform()->SetLocalEulerAngles({0, 0, 90});
  go->transform()->SetLocalScale({2, 2, 1});
  auto c = RectOf(go)->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
  ExpectNear(c[0], {0, 0, 0});
  // Scale applies before rotation: the local corner (0, 50) becomes (0, 100), and a quarter turn
  // counterclockwise takes it to (-100, 0).
  ExpectNear(c[1], {-100, 0, 0});
  ExpectNear(c[2], {-100, 200, 0});
  ExpectNear(c[3], {0, 200, 0});
}

TEST_F(RectTransformTest, ScalerFactorsAndTheRootCanvasCoversTheScreen) {
  engine::Screen::SetResolution(2340, 1080);
  auto* root = Canvas();
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1920, 1080};
  // The width ratio is 2340 / 1920 = 1.21875 and the height ratio 1. Match 0 takes the width's and
  // match 1 the height's. Match 0.5 gives their geometric mean, about 1.104, not the arithmetic
  // 1.109. Expand takes the smaller ratio and Shrink the larger.
  struct Row {
    engine::CanvasScaler::ScreenMatchMode mode;
    float match;
    float factor;
  } rows[] = {
      {engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1.21875f},
      {engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1},
      {engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.21875f)},
      {engine::CanvasScaler::ScreenMatchMode::Expand, 0, 1},
      {engine::CanvasScaler::ScreenMatchMode::Shrink, 0, 1.21875f},
  };
  for (const Row& row : rows) {
    scaler->screenMatchMode = row.mode;
    scaler->matchWidthOrHeight = row.match;
    // The scaler's fields are plain values, and a frame has to run before the canvas shows their
    // effect.
    Frames(1);
    auto* canvas = root->GetComponent<engine::Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), row.factor) << row.match;
    glm::vec2 size = RectOf(root)->size();
    // The root rectangle is measured in canvas units, so size times factor gives back the screen:
    // at 1.21875 it is 1920 by about 886.15.
    EXPECT_NEAR(size.x * row.factor, 2340, 1e-2);
    EXPECT_NEAR(size.y * row.factor, 1080, 1e-2);
    // In world space the overlay canvas is laid out in pixels, with its bottom-left corner at the
    // origin, whatever the factor.
    auto c = RectOf(root)->GetWorldCorners();
    ExpectNear(c[0], {0, 0, 0}, 1e-2f);
    ExpectNear(c[2], {2340, 1080, 0}, 1e-2f);
  }
}

// Local points of a rotated, scaled rectangle go to the screen and come back, through each kind
// of canvas.
TEST_F(RectTransformTest, ScreenAndLocalRoundTripsOnEachKindOfCanvas) {
  auto* camGo = engine::GameObject::Create("Cam").get();
  // The camera is moved and tilted so that the canvas plane lines up with no world axis; a
  // conversion that ignored the camera's pose would miss.
  camGo->transform()->SetPosition({3, -2, -50});
  camGo->transform()->SetEulerAngles({10, -15, 0});
  auto* cam = camGo->AddComponent<engine::Camera>();
  enum Kind { Overlay, Ortho, Perspective };
  for (Kind kind : {Overlay, Ortho, Perspective}) {
    SCOPED_TRACE(kind);
    auto* root = Canvas("Root" + std::to_string(kind));
    auto* canvas = root->GetComponent<engine::Canvas>();
    canvas->SetScaleFactor(1.5f);
    // Stays null for the overlay canvas, where world and screen x and y are the same.
    const engine::Camera* eventCam = nullptr;
    if (kind != Overlay) {
      // One camera serves both projections, so the flag is set anew for each kind.
      cam->orthographic = kind == Ortho;
      canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
      canvas->worldCamera = engine::HandleOf(cam);
      canvas->planeDistance = 20;
      eventCam = cam;
    }
    auto* item = Rect("Item", root, {40, -30}, {120, 60});
    // The turn about y tilts the item out of the canvas plane, so the way back has to intersect
    // the item's own plane, not the canvas's.
    item->transform()->SetLocalEulerAngles({0, 25, 30});
    item->transform()->SetLocalScale({1.5f, 0.5f, 1});

    // The whole canvas covers the screen.
    glm::vec2 corner = RectTransform::WorldToScreenPoint(eventCam, RectOf(root)->GetWorldCorners()[2]);
    EXPECT_NEAR(corner.x, 1280, 0.05);
    EXPECT_NEAR(corner.y, 720, 0.05);

    // All three points lie inside the 120 by 60 rectangle, which reaches 60 and 30 from its
    // centre; the last is one unit inside the bottom-left corner.
    for (glm::vec2 local : {glm::vec2(0, 0), glm::vec2(50, 20), glm::vec2(-59, -29)}) {
      glm::vec3 world = item->transform()->TransformPoint(glm::vec3(local, 0));
      glm::vec2 screen = RectTransform::WorldToScreenPoint(eventCam, world);
      glm::vec2 back;
      // The result comes through the out parameter and is meaningful only when the call returns
      // true, hence the ASSERT.
      ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(RectOf(item), screen, eventCam, back));
      EXPECT_NEAR(back.x, local.x, 0.05);
      EXPECT_NEAR(back.y, local.y, 0.05);
      glm::vec3 worldBack;
      ASSERT_TRUE(RectTransform::ScreenPointToWorldPointInRectangle(RectOf(item), screen, eventCam, worldBack));
      ExpectNear(worldBack, world, 0.05f);
      EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(RectOf(item), screen, eventCam));
    }
    // Local x 70 is 10 units past the right edge at 60.
    glm::vec2 outside = RectTransform::WorldToScreenPoint(eventCam, item->transform()->TransformPoint({70, 0, 0}));
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(RectOf(item), outside, eventCam));
    // Destroyed at once, so that this canvas is gone before the next kind builds its own.
    engine::GameObject::DestroyImmediate(root);
  }
}

TEST_F(RectTransformTest, ParallelPlanesMissAndAFlattenedAxisReadsAsZero) {
  auto* root = Canvas();
  auto* edgeOn = Rect("EdgeOn", root, {0, 0}, {100, 100});
  // Turned a quarter about y, the rectangle's plane runs along the view direction. The ray never
  // crosses it at a single point, so the conversion reports failure.
  edgeOn->transform()->SetLocalEulerAngles({0, 90, 0});
  glm::vec2 local;
  EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(RectOf(edgeOn), {640, 360}, nullptr, local));

  // A pressed big button: local scale (1.2, 1.2, 0).
  auto* flat = Rect("Flat", root, {0, 0}, {100, 100});
  flat->transform()->SetLocalScale({1.2f, 1.2f, 0});
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(RectOf(flat), {652, 366}, nullptr, local));
  // The canvas centre is at (640, 360), so the offset is (12, 6), and dividing by the scale 1.2
  // gives (10, 5). The zero z scale must not spoil the other two axes.
  EXPECT_NEAR(local.x, 10, 1e-3);
  EXPECT_NEAR(local.y, 5, 1e-3);
  // Undoing a scale of 0 would divide by zero; that axis reads as 0 instead, even for a point at z
  // 7.
  glm::vec3 p = flat->transform()->InverseTransformPoint({652, 366, 7});
  EXPECT_FALSE(std::isnan(p.z));
  EXPECT_EQ(p.z, 0);
}

TEST_F(RectTransformTest, CameraConversions) {
  auto* go = engine::GameObject::Create("Cam").get();
  // The tag is what lets Camera::main find this camera.
  go->SetTag("MainCamera");
  auto* cam = go->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), cam);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.3f);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 1000);
  // At distance 10 the view is 2 * 10 * tan(30 deg) high.
  float half = 10 * std::tan(glm::radians(30.0f));
  // Half the view's height above the axis is the top edge of the screen; the returned z is the
  // distance from the camera.
  ExpectNear(cam->WorldToScreenPoint({0, half, 10}), {640, 720, 10});
  ExpectNear(cam->WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10});
  // The bottom-right pixel: the half width is the half height times the aspect ratio 1280 / 720.
  ExpectNear(cam->ScreenToWorldPoint({1280, 0, 10}), {half * 1280 / 720, -half, 10});
  engine::Ray ray = cam->ScreenPointToRay({640, 360, 0});
  ExpectNear(ray.direction, {0, 0, 1});
  // The ray starts on the near clip plane, not at the camera's position.
  ExpectNear(ray.origin, {0, 0, 0.3f});
  cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  ExpectNear(cam->ViewportToScreenPoint({0, 0, 0}), {640, 0, 0});
  cam->orthographic = true;
  // The orthographic size is half the view's height, so y 5 is the top edge. World x 0 is the
  // middle of the camera's rectangle, 640 + 320 = 960.
  ExpectNear(cam->WorldToScreenPoint({0, 5, 3}), {960, 720, 3});
  cam->Render();
  EXPECT_EQ(cam->renderCount(), 1);
  go->SetActive(false);
  // A camera on an inactive object no longer counts as the main one, even with its tag.
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
