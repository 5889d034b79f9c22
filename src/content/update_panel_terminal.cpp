#include "content/update_panel_terminal.h"

#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <set>

#include "content/alert_panel.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/player.h"
#include "engine/transform.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

namespace VOVudu::Update {

namespace {

struct State {
  UpdatePanelTerminal::Options options;
  std::FILE* out = stderr;
  bool tty = false;
  UpdatePanelTerminal::Answer answer = UpdatePanelTerminal::Answer::Wait;
  std::string lastLine;
  double lastDraw = -1;   // real time the loading line was last drawn
  std::string pendingLine;  // the view's latest line, not drawn yet
  // The loading view once found: read every frame while it lives, searched for again only when a
  // draw is due, so a game without the view pays no search each frame.
  engine::Handle<engine::GameObject> view;
  bool lineOpen = false;  // an in-place line is on screen without its newline
  std::set<int64_t> shownDialogs;
  // The dialog waiting for a number from the keyboard, and the typed text so far.
  int64_t keyboardDialog = 0;
  std::string typed;
  // The last scripted answer (dialog message and button) and how many times in a row it was given.
  std::string lastAnswer;
  int answerRun = 0;
  int endStatus = -1;
};

constexpr double kDrawSeconds = 0.25;

State& S() {
  static State s;
  return s;
}

// Log lines may come from worker threads while the frame prints the loading line.
std::mutex& OutMutex() {
  static std::mutex m;
  return m;
}

engine::GameObject* Find(engine::GameObject* root, const char* name) {
  engine::Transform* t = root->transform()->Find(name);
  if (t) return t->gameObject();
  for (engine::Transform* child : root->transform()->children()) {
    if (auto* go = Find(child->gameObject(), name)) return go;
  }
  return nullptr;
}

std::string TextOf(engine::GameObject* root, const char* name) {
  engine::GameObject* go = root ? Find(root, name) : nullptr;
  if (!go || !go->activeInHierarchy()) return {};
  auto* text = go->GetComponent<engine::Text>();
  return text ? text->text : std::string();
}

locale_t Utf8Locale() {
  static locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return l;
}

// Calls f(bytes, cells) for each character of the text; a byte that starts no valid character
// counts as one cell.
template <class F>
void ForEachCharacter(std::string_view s, F f) {
  locale_t utf8 = Utf8Locale();
  locale_t old = utf8 ? uselocale(utf8) : static_cast<locale_t>(nullptr);
  std::mbstate_t state{};
  for (size_t at = 0; at < s.size();) {
    wchar_t wc = 0;
    const size_t n = utf8 ? std::mbrtowc(&wc, s.data() + at, s.size() - at, &state) : 1;
    size_t bytes = n;
    int cells = 1;
    if (!utf8) {
      // No UTF-8 locale on this machine: a byte a cell.
    } else if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
      bytes = 1;
      state = {};
    } else {
      cells = std::max(0, wcwidth(wc));
    }
    if (!f(bytes, cells)) break;
    at += bytes;
  }
  if (utf8) uselocale(old);
}

int TerminalColumns() {
  const UpdatePanelTerminal::Options& o = S().options;
  if (o.columns > 0) return o.columns;
  winsize ws{};
  if (ioctl(fileno(S().out), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  if (const char* env = std::getenv("COLUMNS")) {
    const int n = std::atoi(env);
    if (n > 0) return n;
  }
  return 80;
}

// The in-place line fits in one row less its last cell (a full row would wrap on many terminals).
std::string FitLine(const std::string& line) {
  return UpdatePanelTerminal::CutToCells(line, std::max(1, TerminalColumns() - 1));
}

// The last "N%" in the text, or -1.
int PercentIn(const std::string& text) {
  for (size_t at = text.rfind('%'); at != std::string::npos && at > 0; at = at > 1 ? text.rfind('%', at - 1) : std::string::npos) {
    size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    if (start < at && at - start <= 3) return std::atoi(text.substr(start, at - start).c_str());
  }
  return -1;
}

void EndLine() {
  State& s = S();
  if (s.lineOpen) {
    std::fputc('\n', s.out);
    s.lineOpen = false;
  }
}

}  // namespace

UpdatePanelTerminal::Answer UpdatePanelTerminal::ParseAnswer(const std::string& text) {
  if (text == "ok") return Answer::Ok;
  if (text == "cancel") return Answer::Cancel;
  return Answer::Wait;
}

int UpdatePanelTerminal::Cells(std::string_view utf8) {
  int cells = 0;
  ForEachCharacter(utf8, [&](size_t, int c) {
    cells += c;
    return true;
  });
  return cells;
}

std::string UpdatePanelTerminal::CutToCells(std::string_view utf8, int cells) {
  size_t keep = 0;
  int used = 0;
  ForEachCharacter(utf8, [&](size_t bytes, int c) {
    if (used + c > cells) return false;
    used += c;
    keep += bytes;
    return true;
  });
  return std::string(utf8.substr(0, keep));
}

void UpdatePanelTerminal::Attach(const std::string& dialogAnswer, std::FILE* out) {
  Options o;
  o.answer = ParseAnswer(dialogAnswer);
  o.out = out;
  Attach(o);
}

int UpdatePanelTerminal::EndStatus() { return S().endStatus; }

void UpdatePanelTerminal::Finish() {
  std::lock_guard lock(OutMutex());
  EndLine();
  std::fflush(S().out);
}

void UpdatePanelTerminal::Attach(const Options& options) {
  State& s = S();
  s = State{};
  s.options = options;
  s.out = options.out;
  s.tty = isatty(fileno(s.out)) != 0;
  s.answer = options.answer;
  if (s.tty) {
    // On a terminal the loading line stays the last line: a log line clears it, prints, and
    // redraws it below.
    engine::Log::SetSink([](engine::LogType type, const std::string& line) {
      std::lock_guard lock(OutMutex());
      State& st = S();
      if (st.lineOpen) std::fputs("\r\033[K", st.out);
      std::fprintf(st.out, "%s\n", engine::Log::FormatLine(type, line).c_str());
      if (st.lineOpen) std::fputs(st.lastLine.c_str(), st.out);
      std::fflush(st.out);
    });
  }
  engine::Player::AddHook(engine::FramePhase::Update, [] { Poll(); });
}

namespace {

// The loading line of the view under root.
std::string LineOf(engine::GameObject* root) {
  std::string line;
  std::string status = TextOf(root, "TextField");
  std::string hint = TextOf(root, "tipLabel");
  engine::GameObject* barObject = Find(root, "progressSlider");
  if (barObject && barObject->activeInHierarchy()) {
    if (auto* slider = barObject->GetComponent<engine::Slider>()) {
      // The status text's own percentage wins over the bar's (which never shows less than 5 %).
      int percent = PercentIn(status);
      if (percent < 0 || percent > 100) percent = static_cast<int>(std::lround(slider->normalizedValue() * 100));
      int filled = std::clamp(percent / 5, 0, 20);
      line = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(20 - filled), '-') +
             "] " + (percent < 100 ? (percent < 10 ? "  " : " ") : "") + std::to_string(percent) + "%";
    }
  }
  for (const std::string* part : {&status, &hint}) {
    if (part->empty()) continue;
    if (!line.empty()) line += "  ";
    line += *part;
  }
  return line;
}

}  // namespace

std::string UpdatePanelTerminal::LoadingLine() {
  engine::Handle<engine::GameObject> view = engine::GameObject::Find("UpdatePanel");
  return view ? LineOf(view.get()) : std::string();
}

namespace {

// Reads what the keyboard has typed without waiting; the number of a whole line, or -1.
int TypedNumber() {
  State& s = S();
  for (;;) {
    pollfd p{s.options.keyboardFd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) break;
    char buf[64];
    const ssize_t n = ::read(s.options.keyboardFd, buf, sizeof buf);
    if (n <= 0) {
      s.options.keyboardFd = -1;  // the keyboard is gone: dialogs wait from now on
      break;
    }
    s.typed.append(buf, static_cast<size_t>(n));
  }
  const size_t nl = s.typed.find('\n');
  if (nl == std::string::npos) return -1;
  std::string text = s.typed.substr(0, nl);
  s.typed.erase(0, nl + 1);
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789 \r") != std::string::npos) return 0;
  return std::atoi(text.c_str());
}

// Ends the run with a status and a line saying why (the frame loop stops after this frame).
void EndRun(int status, const std::string& why) {
  EndLine();
  std::fprintf(S().out, "qrva-client: %s\n", why.c_str());
  std::fflush(S().out);
  S().endStatus = status;
  engine::Application::Quit(status);
}

// Presses a button and ends the run when the press leaves a start that cannot go on: a dialog
// with one button that quit, or (scripted) a press that opened a link.
void Press(const AlertPanel::Shown& dialog, size_t index, std::unique_lock<std::mutex>& lock) {
  State& s = S();
  const auto& chosen = dialog.buttons[index];
  const std::string message = dialog.message;
  const std::string label = chosen.first;
  const bool only = dialog.buttons.size() == 1;
  std::fprintf(s.out, "-> %s\n", label.c_str());
  s.lastLine.clear();
  std::fflush(s.out);
  const size_t opened = engine::Application::openedURLs().size();
  const bool quitBefore = engine::Application::quitRequested();
  // The press runs the dialog's callback, which may log.
  lock.unlock();
  chosen.second->Press();
  lock.lock();
  if (!quitBefore && only && engine::Application::quitRequested() && engine::Application::exitCode() == 0) {
    EndRun(s.options.failedStatus, "start-up cannot go on: the dialog \"" + message + "\" offers only quitting");
  } else if (s.answer != UpdatePanelTerminal::Answer::Wait && engine::Application::openedURLs().size() > opened) {
    EndRun(s.options.linkStatus, "the dialog \"" + message + "\" opened " + engine::Application::openedURLs().back() +
                                     "; a scripted run gets no new package, ending the run");
  }
}

// The loading line when it changed; an empty line (the view went away) ends the line instead, so
// the game's output starts on a line of its own.
void ShowLoadingLine(State& s, std::string line) {
  if (line.empty()) {
    EndLine();
    s.lastLine.clear();
    return;
  }
  if (line == s.lastLine) return;
  if (s.tty) {
    line = FitLine(line);
    if (line != s.lastLine) {
      std::fprintf(s.out, "\r\033[K%s", line.c_str());
      s.lineOpen = true;
    }
  } else {
    std::fprintf(s.out, "%s\n", line.c_str());
  }
  s.lastLine = line;
}

// Each dialog that came up is printed once, and answered as the options say (or left to the
// keyboard). Whether the dialog the keyboard answers is on screen.
bool ShowDialogs(State& s, const std::vector<AlertPanel::Shown>& dialogs, bool keyboard,
                 std::unique_lock<std::mutex>& lock) {
  bool keyboardDialogOnScreen = false;
  for (const AlertPanel::Shown& dialog : dialogs) {
    const int64_t id = dialog.root->GetInstanceID();
    if (id == s.keyboardDialog) keyboardDialogOnScreen = true;
    if (!s.shownDialogs.insert(id).second) continue;
    EndLine();
    std::string buttons;
    int number = 0;
    for (const auto& [label, button] : dialog.buttons)
      buttons += keyboard ? " [" + std::to_string(++number) + " " + label + "]" : " [" + label + "]";
    std::fprintf(s.out, "== %s ==%s\n", dialog.message.c_str(), buttons.c_str());
    if (dialog.buttons.empty()) continue;
    if (keyboard) {
      s.keyboardDialog = id;
      keyboardDialogOnScreen = true;
      s.typed.clear();
      std::fprintf(s.out, "-> type a button's number and Enter\n");
      continue;
    }
    if (s.answer == UpdatePanelTerminal::Answer::Wait) continue;
    // "cancel" takes the cancel button when there is one, else the only button there is.
    const size_t index = s.answer == UpdatePanelTerminal::Answer::Ok ? 0 : dialog.buttons.size() - 1;
    const std::string answer = dialog.message + "\n" + dialog.buttons[index].first;
    s.answerRun = answer == s.lastAnswer ? s.answerRun + 1 : 1;
    s.lastAnswer = answer;
    if (s.answerRun > s.options.repeatLimit) {
      EndRun(s.options.repeatStatus, "the dialog \"" + dialog.message + "\" came back after " +
                                         std::to_string(s.options.repeatLimit) + " answers \"" +
                                         dialog.buttons[index].first + "\" in a row, ending the run");
      break;
    }
    Press(dialog, index, lock);
    if (engine::Application::quitRequested()) break;
  }
  return keyboardDialogOnScreen;
}

// A number typed and Entered presses that button of the keyboard's dialog.
void TakeTypedAnswer(State& s, std::unique_lock<std::mutex>& lock) {
  const int n = TypedNumber();
  if (n == -1) return;
  for (const AlertPanel::Shown& dialog : AlertPanel::OnScreen()) {
    if (dialog.root->GetInstanceID() != s.keyboardDialog) continue;
    if (n >= 1 && static_cast<size_t>(n) <= dialog.buttons.size()) {
      s.keyboardDialog = 0;
      Press(dialog, static_cast<size_t>(n - 1), lock);
    } else {
      std::fprintf(s.out, "-> type a number from 1 to %zu\n", dialog.buttons.size());
    }
    break;
  }
}

}  // namespace

void UpdatePanelTerminal::Poll() {
  State& s = S();
  // The loading line is drawn a few times a second, and always when a dialog comes up, as the
  // view's latest state; the last state is drawn before the view goes away, however soon.
  const double now = engine::Time::realtimeSinceStartup();
  const auto dialogs = AlertPanel::OnScreen();
  bool newDialog = false;
  for (const AlertPanel::Shown& dialog : dialogs) newDialog |= !s.shownDialogs.contains(dialog.root->GetInstanceID());
  const bool due = newDialog || s.lastDraw < 0 || now - s.lastDraw >= kDrawSeconds;
  engine::GameObject* root = s.view.get();
  if (root && !root->activeInHierarchy()) root = nullptr;
  if (!root && due) {
    s.view = engine::GameObject::Find("UpdatePanel");
    root = s.view.get();
  }
  std::string line = root ? LineOf(root) : std::string();
  std::unique_lock lock(OutMutex());
  if (line.empty()) {
    if (!s.pendingLine.empty()) ShowLoadingLine(s, std::exchange(s.pendingLine, {}));
    ShowLoadingLine(s, {});
  } else if (due) {
    if (line != s.lastLine) s.lastDraw = now;
    ShowLoadingLine(s, std::move(line));
    s.pendingLine.clear();
  } else {
    s.pendingLine = std::move(line);
  }
  const bool keyboard = s.answer == Answer::Wait && s.options.keyboardFd >= 0;
  if (ShowDialogs(s, dialogs, keyboard, lock) && keyboard) TakeTypedAnswer(s, lock);
  std::fflush(s.out);
}

}  // namespace VOVudu::Update
