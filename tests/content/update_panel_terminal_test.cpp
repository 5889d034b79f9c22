#include "content/update_panel_terminal.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "content/alert_panel.h"
#include "content/update_panel.h"
#include "engine/ui/ui_types.h"
#include "support/panel_test.h"

namespace {

using VOVudu::Update::AlertPanel;
using VOVudu::Update::UpdatePanel;
using VOVudu::Update::UpdatePanelTerminal;

// The loading view's picture is read on a worker thread, hence the suite name.
class UpdatePanelTerminalThreaded : public qrva::test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    out = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(out);
    PanelTest::TearDown();
  }
  std::string Printed() {
    std::fflush(out);
    std::rewind(out);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) s.append(buf, n);
    return s;
  }
  std::FILE* out = nullptr;
};

TEST_F(UpdatePanelTerminalThreaded, OneLinePerChangeOfTheLoadingView) {
  UpdatePanelTerminal::Attach("", out);
  UpdatePanel view;
  view.InitView(true, "下载中", 0.02f);
  view.setProgress(50);
  Frames(3);  // the first look is at once; unchanged frames print nothing more
  view.setProgress(3);
  Frames(13);  // the next look, a quarter second on
  view.InitView(false, "检查更新中", 0);
  Frames(13);
  std::string printed = Printed();
  EXPECT_NE(printed.find("[##########----------]  50%  下载中  " + UpdatePanel::kTips[0] + "\n"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("[#-------------------]   5%  下载中"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\n检查更新中\n"), std::string::npos) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3);
}

// Changes within a quarter second are drawn once, as the latest of them.
TEST_F(UpdatePanelTerminalThreaded, RapidChangesDrawTheLatestStateAQuarterSecondApart) {
  UpdatePanelTerminal::Attach("", out);
  UpdatePanel view;
  view.InitView(true, "下载中", 0.02f);
  view.setProgress(10);
  Frames(1);
  for (int p : {20, 30, 40, 60}) {
    view.setProgress(p);
    Frames(1);
  }
  std::string printed = Printed();
  EXPECT_EQ(printed.find("60%"), std::string::npos) << printed;
  Frames(12);
  printed = Printed();
  EXPECT_NE(printed.find("[##------------------]  10%"), std::string::npos) << printed;
  EXPECT_NE(printed.find("[############--------]  60%"), std::string::npos) << printed;
  for (const char* skipped : {" 20%", " 30%", " 40%"}) EXPECT_EQ(printed.find(skipped), std::string::npos) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2);
}

TEST_F(UpdatePanelTerminalThreaded, DialogsAreShownAndAnsweredAsScripted) {
  struct Row {
    const char* answer;
    int ok, cancel;
    const char* pressed;
  } rows[] = {{"ok", 1, 0, "-> 更新"}, {"cancel", 0, 1, "-> 取消"}, {"", 0, 0, nullptr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answer);
    std::rewind(out);
    UpdatePanelTerminal::Attach(row.answer, out);
    UpdatePanel view;
    int ok = 0, cancel = 0;
    AlertPanel alert;
    alert.Show("您的版本过低，请更新最新版本！", "更新", "取消", [&] { ++ok; }, [&] { ++cancel; });
    Frames(2);
    std::string printed = Printed();
    EXPECT_NE(printed.find("== 您的版本过低，请更新最新版本！ == [更新] [取消]\n"), std::string::npos) << printed;
    EXPECT_EQ(ok, row.ok);
    EXPECT_EQ(cancel, row.cancel);
    if (row.pressed) {
      EXPECT_NE(printed.find(row.pressed), std::string::npos);
    }
    view.Destory();
    alert.Destory();
    Frames(1);
  }
  // A one-button dialog: "cancel" presses the only button there is.
  UpdatePanelTerminal::Attach("cancel", out);
  UpdatePanel view;
  int ok = 0;
  AlertPanel alert;
  alert.Show("更新失败，请检查网络!!!", "确定", [&] { ++ok; });
  Frames(1);
  EXPECT_EQ(ok, 1);
}

}  // namespace
