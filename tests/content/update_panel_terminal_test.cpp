#include "content/update_panel_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include "content/alert_panel.h"
#include "content/update_panel.h"
#include "engine/application.h"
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
  // Attaches the terminal and has the view's download at 10 % drawn (a draw is due at once).
  void DrawnAtTen(UpdatePanel& view) {
    UpdatePanelTerminal::Attach("", out);
    view.InitView(true, "下载中", 0.02f);
    view.setProgress(10);
    Frames(1);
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
  UpdatePanel view;
  DrawnAtTen(view);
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

// A view that goes away within a quarter second of its last change still has that change drawn.
TEST_F(UpdatePanelTerminalThreaded, TheLastStateIsDrawnBeforeTheViewGoesAway) {
  UpdatePanel view;
  DrawnAtTen(view);
  view.setProgress(100);
  Frames(1);
  view.Destory();
  Frames(2);
  const std::string printed = Printed();
  EXPECT_NE(printed.find("[##------------------]  10%"), std::string::npos) << printed;
  EXPECT_NE(printed.find("[####################] 100%"), std::string::npos) << printed;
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

TEST(UpdatePanelTerminalCells, CjkTakesTwoCellsAndCutsFallBetweenCharacters) {
  struct Row {
    std::string text;
    int cells;
    int cutAt;
    std::string cut;
  } rows[] = {
      {"abc", 3, 2, "ab"},
      {"下载中", 6, 5, "下载"},
      {"下载中", 6, 1, ""},
      {"[##--] 50%  正在为您下载", 24, 13, "[##--] 50%  "},
      {"[##--] 50%  正在为您下载", 24, 14, "[##--] 50%  正"},
      {"", 0, 4, ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(UpdatePanelTerminal::Cells(row.text), row.cells) << row.text;
    EXPECT_EQ(UpdatePanelTerminal::CutToCells(row.text, row.cutAt), row.cut) << row.text;
  }
}

// On a real terminal (a pseudo-terminal 80 columns wide) the line is redrawn in place within the
// width, whatever its CJK text, and ends with a newline when the view goes away.
TEST_F(UpdatePanelTerminalThreaded, OnAnEightyColumnTerminalTheLineFitsAndEndsWithANewline) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 24;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  std::FILE* tty = fdopen(slave, "w");
  ASSERT_TRUE(tty);
  UpdatePanelTerminal::Options options;
  options.out = tty;
  UpdatePanelTerminal::Attach(options);
  {
    UpdatePanel view;
    for (int p : {10, 55, 100}) {
      view.setProgress(p);
      view.InitView(true, "正在为您下载高清资源..." + std::to_string(p) + "% (1234K/5678K) 请保持网络畅通，不要离开游戏", 0.02f);
      Frames(13);  // the view is looked at a quarter second apart
    }
    view.Destory();
    Frames(2);
  }
  UpdatePanelTerminal::Finish();
  std::fflush(tty);
  std::string got;
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5); std::chrono::steady_clock::now() < until;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) break;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  std::fclose(tty);
  close(master);
  // Three redraws of one line in place, each within 79 cells, then one newline.
  size_t draws = 0;
  for (size_t at = 0; (at = got.find("\r\033[K", at)) != std::string::npos; at += 4) {
    ++draws;
    const size_t end = std::min(got.find("\r\033[K", at + 4), got.find('\n', at));
    const std::string shown = got.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
    EXPECT_LE(UpdatePanelTerminal::Cells(shown), 79) << shown;
    EXPECT_NE(shown.find("正在为您下载"), std::string::npos) << shown;
  }
  EXPECT_EQ(draws, 3u) << got;
  EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 1) << got;
  EXPECT_EQ(got.back(), '\n') << got;
}

// Where the status text carries the progress, the bar and its number show the same (the bar's own
// value never goes under 5 %).
TEST_F(UpdatePanelTerminalThreaded, TheBarAgreesWithTheStatusText) {
  UpdatePanelTerminal::Attach("", out);
  UpdatePanel view;
  view.setProgress(0);
  view.InitView(true, "正在为您下载高清资源...0% (0K/3K)", 0.02f);
  EXPECT_EQ(UpdatePanelTerminal::LoadingLine().rfind("[--------------------]   0%  正在为您下载高清资源...0%", 0), 0u)
      << UpdatePanelTerminal::LoadingLine();
  view.setProgress(37);
  view.InitView(true, "正在为您下载高清资源...37% (1K/3K)", 0.02f);
  EXPECT_EQ(UpdatePanelTerminal::LoadingLine().rfind("[#######-------------]  37%  正在为您下载高清资源...37%", 0), 0u)
      << UpdatePanelTerminal::LoadingLine();
}

TEST_F(UpdatePanelTerminalThreaded, WithoutAScriptedAnswerTheKeyboardPressesAButtonByNumber) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  UpdatePanelTerminal::Options options;
  options.out = out;
  options.keyboardFd = keys[0];
  UpdatePanelTerminal::Attach(options);
  UpdatePanel view;
  int ok = 0, cancel = 0;
  AlertPanel alert;
  alert.Show("您的版本过低，请更新最新版本！", "更新", "取消", [&] { ++ok; }, [&] { ++cancel; });
  Frames(3);
  EXPECT_EQ(ok + cancel, 0);  // nothing typed: the dialog waits
  ASSERT_EQ(write(keys[1], "9\n", 2), 2);
  Frames(1);
  EXPECT_EQ(ok + cancel, 0);
  ASSERT_EQ(write(keys[1], "2", 1), 1);
  Frames(1);
  EXPECT_EQ(ok + cancel, 0);  // the number counts once its line is whole
  ASSERT_EQ(write(keys[1], "\n", 1), 1);
  Frames(1);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(ok, 0);
  close(keys[0]);
  close(keys[1]);
  std::string printed = Printed();
  EXPECT_NE(printed.find("== 您的版本过低，请更新最新版本！ == [1 更新] [2 取消]\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("-> type a number from 1 to 2"), std::string::npos) << printed;
  EXPECT_NE(printed.find("-> 取消"), std::string::npos) << printed;
}

// Scripted answers that leave a start that cannot go on end the run with their own status.
TEST_F(UpdatePanelTerminalThreaded, ScriptedAnswersThatCannotGoOnEndTheRun) {
  struct Row {
    const char* what;
    std::string message;
    bool twoButtons;
    std::function<void()> onOk;  // besides showing the same question again
    bool again;
    int status;
    std::string said;
  } rows[] = {
      {"a question that keeps coming back", "获取版本号出错，是否重新请求？", true, [] {}, true, 14,
       "the dialog \"获取版本号出错，是否重新请求？\" came back after 3 answers \"确定\" in a row"},
      {"the new-package link", "您的版本过低，请更新最新版本！", true,
       [] { engine::Application::OpenURL("http://127.0.0.1:9/app.apk"); }, false, 15,
       "the dialog \"您的版本过低，请更新最新版本！\" opened http://127.0.0.1:9/app.apk; a scripted run gets no new package"},
      {"a failure that offers only quitting", "更新失败，请检查网络!!!", false, [] { engine::Application::Quit(0); }, false, 13,
       "start-up cannot go on: the dialog \"更新失败，请检查网络!!!\" offers only quitting"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    engine::Application::Reset();  // a quit request of the row before is gone
    package.Install();
    std::rewind(out);
    UpdatePanelTerminal::Options options;
    options.answer = UpdatePanelTerminal::Answer::Ok;
    options.out = out;
    options.repeatLimit = 3;
    options.failedStatus = 13;
    options.repeatStatus = 14;
    options.linkStatus = 15;
    UpdatePanelTerminal::Attach(options);
    UpdatePanel view;
    int presses = 0;
    std::shared_ptr<AlertPanel> alert;
    std::function<void()> show = [&] {
      alert = std::make_shared<AlertPanel>();
      alert->Show(row.message, "确定", row.twoButtons ? "取消" : "", [&] {
        ++presses;
        row.onOk();
        if (row.again) show();
      }, [] {});
    };
    show();
    Frames(10);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(UpdatePanelTerminal::EndStatus(), row.status);
    EXPECT_EQ(presses, row.again ? 3 : 1);
    std::string printed = Printed();
    EXPECT_NE(printed.find("qrva-client: " + row.said), std::string::npos) << printed;
    if (alert) alert->Destory();
    view.Destory();
    Frames(1);
  }
  engine::Application::Reset();
  package.Install();
}

}  // namespace
