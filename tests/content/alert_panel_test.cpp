/*
 * Checks the alert dialog against the loading view it hangs in: an UpdatePanel has to be built
 * first, since an AlertPanel made without one has a null root and can only log an error. The other
 * tests call Show with one or two callbacks, then press a button or read the result. Texts and
 * positions are read back from the engine objects, so the checks cover what Show wrote to them.
 */
#include "content/alert_panel.h"

#include <gtest/gtest.h>

#include "content/update_panel.h"
#include "engine/transform.h"
#include "engine/ui/ui_types.h"
#include "support/panel_test.h"

namespace {

using VOVudu::Update::AlertPanel;
using VOVudu::Update::UpdatePanel;

class AlertPanelThreaded : public qrva::test::PanelTest {
 protected:
  static std::string LabelOf(engine::Button* b) {
    return b->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text;
  }
};

TEST_F(AlertPanelThreaded, WithoutTheLoadingViewOnlyAnErrorLine) {
  AlertPanel alert;
  EXPECT_EQ(alert.root(), nullptr);
  alert.Show("x", "确定", [] {});  // harmless without objects
  EXPECT_EQ(logged.back().second.find("未找到对应的弹窗") != std::string::npos, true);
}

TEST_F(AlertPanelThreaded, OneButtonIsCentredTwoAreSplit) {
  UpdatePanel view;
  AlertPanel alert;
  ASSERT_NE(alert.root(), nullptr);
  EXPECT_EQ(alert.root()->GetName(), "AlertView");
  EXPECT_TRUE(alert.root()->activeInHierarchy());
  EXPECT_EQ(alert.root()->transform()->parent()->gameObject()->GetName(), "Top");

  alert.Show("更新失败，请检查网络!!!", "确定", [] {});
  EXPECT_EQ(alert.root()->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text,
            "更新失败，请检查网络!!!");
  EXPECT_EQ(LabelOf(alert.okButton()), "确定");
  EXPECT_FALSE(alert.cancelButton()->gameObject()->activeSelf());
  EXPECT_EQ(alert.okButton()->transform()->localPosition(), glm::vec3(0, -100, 0));

  alert.Show("您的版本过低，请更新最新版本！", "更新", "取消", [] {}, [] {});
  EXPECT_TRUE(alert.cancelButton()->gameObject()->activeSelf());
  EXPECT_EQ(LabelOf(alert.cancelButton()), "取消");
  // Two buttons sit 120 to either side of the centre at the same height, so the ok button moves
  // from x 0 to x 120 between the two Show calls.
  EXPECT_EQ(alert.okButton()->transform()->localPosition(), glm::vec3(120, -100, 0));
  EXPECT_EQ(alert.cancelButton()->transform()->localPosition(), glm::vec3(-120, -100, 0));
}

TEST_F(AlertPanelThreaded, PressingRunsTheCallbackOnceAndRemovesTheDialog) {
  UpdatePanel view;
  auto alert = std::make_shared<AlertPanel>();
  int ok = 0, cancel = 0;
  std::shared_ptr<AlertPanel> holder = alert;
  // The callback drops the last holder of the panel while its click is running.
  alert->Show("q", "确定", "取消", [&] { ++ok; holder.reset(); }, [&] { ++cancel; });
  engine::Button* button = alert->okButton();
  engine::Handle<engine::GameObject> root = engine::HandleOf(alert->root());
  // Leaves holder as the one owner, so the reset inside the callback destroys the panel in the
  // middle of Press, which must still return true and count a single ok.
  alert.reset();
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 0);
  // The dialog is looked for after one more frame, so its removal need not be complete when Press
  // returns.
  Frames(1);
  EXPECT_FALSE(root);
  EXPECT_FALSE(engine::GameObject::Find("AlertView"));
}

TEST_F(AlertPanelThreaded, CancelRunsOnlyTheCancelCallback) {
  UpdatePanel view;
  AlertPanel alert;
  int ok = 0, cancel = 0;
  alert.Show("q", "更新", "取消", [&] { ++ok; }, [&] { ++cancel; });
  alert.cancelButton()->Press();
  alert.OnCancelBtnHandler();  // the callback was cleared by the first press
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(ok, 0);
}

}  // namespace
