// The launch scene's UI: an event system, and "UI_Root" a root overlay canvas whose scaler keeps
// the 1920 x 1080 reference height, so the loading view under it is laid out as before.
#include <gtest/gtest.h>

#include "client/launch_scene.h"
#include "engine/application.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "support/startup_package.h"

namespace {

class LaunchSceneUi : public qrva::test::EngineTest {};

TEST_F(LaunchSceneUi, EventSystemAndRootCanvas) {
  qrva::test::StartupPackage package;
  package.Install();
  LaunchScene::RegisterTypes();
  engine::Screen::SetResolution(1280, 720);
  auto desc = engine::Resources::LoadTemplate(LaunchScene::ResourceName);
  ASSERT_TRUE(desc);
  for (const auto& object : (*desc)["objects"]) {
    std::string name = object.value("name", "");
    if (name == "EventSystem" || name == "UI_Root") engine::Instantiate(object);
  }
  Frames(1);
  ASSERT_TRUE(engine::EventSystem::current());
  EXPECT_EQ(engine::EventSystem::current()->gameObject()->GetName(), "EventSystem");
  auto root = engine::GameObject::Find("UI_Root");
  ASSERT_TRUE(root);
  auto* canvas = root->GetComponent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(canvas->isRootCanvas());
  EXPECT_EQ(canvas->renderMode, engine::Canvas::RenderMode::ScreenSpaceOverlay);
  glm::vec2 size = root->GetComponent<engine::RectTransform>()->size();
  EXPECT_NEAR(size.x, 1920, 1e-2);
  EXPECT_NEAR(size.y, 1080, 1e-2);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 0);
}

}  // namespace
