#include "content/update_panel.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/routine.h"

#include "core/game_setting.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/startup_package.h"

namespace {

using VOVudu::Update::UpdatePanel;

class UpdatePanelThreaded : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    GameSetting::Reset();
    UpdatePanel::ClearTemplate();
    package.Install();
    engine::GameObject::Create("Top");
  }
  void TearDown() override {
    GameSetting::Reset();
    UpdatePanel::ClearTemplate();
    EngineTest::TearDown();
  }
  // Frames until the picture request has been answered (it is read on a worker), at most 20 s.
  void UntilPictureRead(std::source_location where = std::source_location::current()) {
    Frames(1);
    qrva::test::FramesUntil(pictureDone, std::chrono::seconds(20), where);
    Frames(2);
  }
  static bool pictureDone() { return engine::Routines::Count() == 0; }
  static engine::GameObject* Child(UpdatePanel& p, const char* name) {
    auto* t = p.root()->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  }
  qrva::test::StartupPackage package;
};

TEST_F(UpdatePanelThreaded, BuildsUnderTopFromThePackagedTemplate) {
  UpdatePanel panel;
  ASSERT_NE(panel.root(), nullptr);
  EXPECT_EQ(panel.root()->GetName(), "UpdatePanel");
  EXPECT_EQ(panel.root()->transform()->parent()->gameObject()->GetName(), "Top");
  auto* rect = panel.root()->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->anchorMin, glm::vec2(0, 0));
  EXPECT_EQ(rect->anchorMax, glm::vec2(1, 1));
  EXPECT_EQ(rect->offsetMin(), glm::vec2(0, 0));
  EXPECT_EQ(rect->offsetMax(), glm::vec2(0, 0));
  EXPECT_FALSE(Child(panel, "effectNode")->activeSelf());
  EXPECT_FALSE(Child(panel, "versionMask")->activeSelf());
  EXPECT_FALSE(Child(panel, "tipNode")->activeSelf());
  EXPECT_EQ(panel.hintLabel()->text, UpdatePanel::kTips[0]);
  EXPECT_EQ(panel.ProgressValue(), 0);
  EXPECT_FLOAT_EQ(panel.progressBar()->value(), 0.05f);
}

TEST_F(UpdatePanelThreaded, LoadsTheBackgroundPictureForLua) {
  UpdatePanel panel;
  UntilPictureRead();
  ASSERT_NE(GameSetting::loadingTexture, nullptr);
  EXPECT_EQ(GameSetting::loadingTexture->width(), 1280);
  auto* image = Child(panel, "Texture")->GetComponent<engine::RawImage>();
  EXPECT_EQ(image->texture, GameSetting::loadingTexture);
  EXPECT_EQ(image->color, glm::vec4(1, 1, 1, 1));
}

TEST_F(UpdatePanelThreaded, MissingPictureKeepsTheTemplateLook) {
  package.Set("loading.png", "");
  package.Install();
  UpdatePanel panel;
  UntilPictureRead();
  EXPECT_EQ(GameSetting::loadingTexture, nullptr);
  EXPECT_EQ(Child(panel, "Texture")->GetComponent<engine::RawImage>()->color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(UpdatePanelThreaded, ProgressNeverShowsBelowFivePercent) {
  UpdatePanel panel;
  struct Row {
    int value;
    float shown;
  } rows[] = {{3, 0.05f}, {0, 0.05f}, {50, 0.5f}, {100, 1.0f}, {5, 0.05f}, {6, 0.06f}};
  for (const auto& row : rows) {
    panel.setProgress(row.value);
    EXPECT_FLOAT_EQ(panel.progressBar()->value(), row.shown) << row.value;
    EXPECT_EQ(panel.ProgressValue(), row.value);
  }
  // Repeating the stored value changes nothing, even when the slider was moved meanwhile.
  panel.progressBar()->SetValue(0.9f);
  panel.setProgress(6);
  EXPECT_FLOAT_EQ(panel.progressBar()->value(), 0.9f);
}

TEST_F(UpdatePanelThreaded, HintsRotateEveryTwoSecondsOnlyWhileShowingProgress) {
  UpdatePanel panel;
  std::vector<std::string> seen;
  for (int frame = 0; frame < 250; ++frame) {  // 5 s at 0.02 s
    panel.InitView(true, "下载中", 0.02f);
    if (seen.empty() || seen.back() != panel.hintLabel()->text) seen.push_back(panel.hintLabel()->text);
  }
  EXPECT_EQ(panel.statusLabel()->text, "下载中");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], UpdatePanel::kTips[1]);
  EXPECT_EQ(seen[2], UpdatePanel::kTips[2]);
  EXPECT_TRUE(Child(panel, "progressSlider")->activeSelf());
  EXPECT_TRUE(Child(panel, "tipNode")->activeSelf());

  panel.InitView(false, "检查更新中", 0.02f);
  for (int frame = 0; frame < 250; ++frame) panel.InitView(false, "检查更新中", 0.02f);
  EXPECT_EQ(panel.hintLabel()->text, "检查更新中");
  EXPECT_EQ(panel.statusLabel()->text, "");
  EXPECT_FALSE(Child(panel, "progressSlider")->activeSelf());
  EXPECT_FALSE(Child(panel, "tipNode")->activeSelf());
}

TEST_F(UpdatePanelThreaded, VersionLabels) {
  UpdatePanel panel;
  auto now = [&] { return Child(panel, "curVersionCodeLabel")->GetComponent<engine::Text>()->text; };
  auto latest = [&] { return Child(panel, "newVersionCodeLabel")->GetComponent<engine::Text>()->text; };
  panel.InitLocalVersion("", "7");
  EXPECT_EQ(now(), "");
  panel.InitLocalVersion("1.0.5.2", "7");
  EXPECT_EQ(now(), "当前版本：1.0.7.2");
  panel.InitLocalVersion("1.0.5.2", "");
  EXPECT_EQ(now(), "当前版本：1.0.5.2");
  panel.InitServerVersion("1.1.0", "9");
  EXPECT_EQ(latest(), "最新版本：1.1.9");
  panel.InitServerVersion("1.1", "9");
  EXPECT_EQ(latest(), "最新版本：1.1");
  panel.InitVersion("2.0.0.1", "");
  EXPECT_EQ(now(), "当前版本：2.0.0.1");
  EXPECT_EQ(latest(), "最新版本：1.1");
}

TEST_F(UpdatePanelThreaded, DotAnimationCyclesThroughZeroToFourDots) {
  UpdatePanel panel;
  std::vector<std::string> texts;
  for (int i = 0; i < 125; ++i) {
    panel.SetTipsAnimationOnZip(true, 0);
    texts.push_back(panel.hintLabel()->text);
  }
  EXPECT_EQ(texts[0], "正在初始化");
  EXPECT_EQ(texts[28], "正在初始化");
  EXPECT_EQ(texts[29], "正在初始化.");
  EXPECT_EQ(texts[119], "正在初始化....");
  EXPECT_EQ(texts[120], "正在初始化....");  // the 121st call still shows four, then the count restarts
  EXPECT_EQ(texts[121], "正在初始化");
  panel.SetTipsAnimationOnZip(true, 37);
  EXPECT_EQ(panel.hintLabel()->text.rfind("正在初始化(37%)", 0), 0u);
  std::string before = panel.hintLabel()->text;
  panel.SetTipsAnimationOnZip(false, 50);
  EXPECT_EQ(panel.hintLabel()->text, before);
}

TEST_F(UpdatePanelThreaded, LoadingMatchCoversTheRootAtSixteenByNine) {
  glm::vec2 wide = UpdatePanel::LoadingMatchOffset(2400, 1080);
  EXPECT_FLOAT_EQ(wide.x, 0);
  EXPECT_FLOAT_EQ(wide.y, 135);
  glm::vec2 narrow = UpdatePanel::LoadingMatchOffset(1440, 1080);
  EXPECT_NEAR(narrow.x, 240, 1e-3);
  EXPECT_FLOAT_EQ(narrow.y, 0);

  GameSetting::isUseLoadingMatch = true;
  auto uiRoot = engine::GameObject::Create("UI_Root");
  uiRoot->AddComponent<engine::RectTransform>()->sizeDelta = {2400, 1080};
  UpdatePanel panel;
  UntilPictureRead();
  auto* rect = Child(panel, "Texture")->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->offsetMax(), glm::vec2(0, 135));
  EXPECT_EQ(rect->offsetMin(), glm::vec2(0, -135));
}

TEST_F(UpdatePanelThreaded, MasksAndDestroy) {
  UpdatePanel panel;
  panel.SetMaskGo(true);
  EXPECT_TRUE(Child(panel, "loadMask")->activeSelf());
  EXPECT_TRUE(Child(panel, "versionMask")->activeSelf());
  panel.SetMaskGo(false);
  EXPECT_FALSE(Child(panel, "loadMask")->activeSelf());
  panel.Destory();
  Frames(1);
  EXPECT_EQ(panel.root(), nullptr);
  EXPECT_FALSE(engine::GameObject::Find("UpdatePanel"));
}

}  // namespace
