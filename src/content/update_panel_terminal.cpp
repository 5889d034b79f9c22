#include "content/update_panel_terminal.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "content/alert_panel.h"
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
  std::FILE* out = stderr;
  bool tty = false;
  UpdatePanelTerminal::Answer answer = UpdatePanelTerminal::Answer::Wait;
  std::string lastLine;
  double lastLook = -1;   // real time of the last look at the loading view
  bool lineOpen = false;  // an in-place line is on screen without its newline
  std::set<int64_t> shownDialogs;
};

constexpr double kLookSeconds = 0.25;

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

void UpdatePanelTerminal::Attach(const std::string& dialogAnswer, std::FILE* out) {
  State& s = S();
  s = State{};
  s.out = out;
  s.tty = isatty(fileno(out)) != 0;
  s.answer = ParseAnswer(dialogAnswer);
  if (s.tty) {
    // On a terminal the loading line stays the last line: a log line clears it, prints, and
    // redraws it below.
    engine::Log::SetSink([](engine::LogType type, const std::string& line) {
      std::lock_guard lock(OutMutex());
      State& st = S();
      if (st.lineOpen) std::fputs("\r\033[K", st.out);
      std::fprintf(st.out, "[%s] %s\n", engine::LogTypeName(type), line.c_str());
      if (st.lineOpen) std::fputs(st.lastLine.c_str(), st.out);
      std::fflush(st.out);
    });
  }
  engine::Player::AddHook(engine::FramePhase::Update, [] { Poll(); });
}

std::string UpdatePanelTerminal::LoadingLine() {
  engine::Handle<engine::GameObject> view = engine::GameObject::Find("UpdatePanel");
  if (!view) return {};
  engine::GameObject* root = view.get();
  std::string line;
  engine::GameObject* barObject = Find(root, "progressSlider");
  if (barObject && barObject->activeInHierarchy()) {
    if (auto* slider = barObject->GetComponent<engine::Slider>()) {
      int percent = static_cast<int>(std::lround(slider->normalizedValue() * 100));
      int filled = std::clamp(percent / 5, 0, 20);
      line = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(20 - filled), '-') +
             "] " + (percent < 100 ? (percent < 10 ? "  " : " ") : "") + std::to_string(percent) + "%";
    }
  }
  std::string status = TextOf(root, "TextField");
  std::string hint = TextOf(root, "tipLabel");
  for (const std::string* part : {&status, &hint}) {
    if (part->empty()) continue;
    if (!line.empty()) line += "  ";
    line += *part;
  }
  return line;
}

void UpdatePanelTerminal::Poll() {
  State& s = S();
  // The loading view is looked at a few times a second, and always when a dialog comes up, so the
  // line shows the latest state without being drawn on every change.
  const double now = engine::Time::realtimeSinceStartup();
  const auto dialogs = AlertPanel::OnScreen();
  bool newDialog = false;
  for (const AlertPanel::Shown& dialog : dialogs) newDialog |= !s.shownDialogs.contains(dialog.root->GetInstanceID());
  const bool look = newDialog || s.lastLook < 0 || now - s.lastLook >= kLookSeconds;
  std::string line;
  if (look) {
    line = LoadingLine();
    s.lastLook = now;
  }
  std::unique_lock lock(OutMutex());
  if (look && !line.empty() && line != s.lastLine) {
    if (s.tty) {
      std::fprintf(s.out, "\r\033[K%s", line.c_str());
      s.lineOpen = true;
    } else {
      std::fprintf(s.out, "%s\n", line.c_str());
    }
    s.lastLine = line;
  }

  for (const AlertPanel::Shown& dialog : dialogs) {
    if (!s.shownDialogs.insert(dialog.root->GetInstanceID()).second) continue;
    EndLine();
    std::string buttons;
    for (const auto& [label, button] : dialog.buttons) buttons += " [" + label + "]";
    std::fprintf(s.out, "== %s ==%s\n", dialog.message.c_str(), buttons.c_str());
    if (s.answer == Answer::Wait || dialog.buttons.empty()) continue;
    // "cancel" takes the cancel button when there is one, else the only button there is.
    const auto& chosen = s.answer == Answer::Ok ? dialog.buttons.front() : dialog.buttons.back();
    std::fprintf(s.out, "-> %s\n", chosen.first.c_str());
    s.lastLine.clear();
    std::fflush(s.out);
    // The press runs the dialog's callback, which may log.
    lock.unlock();
    chosen.second->Press();
    lock.lock();
  }
  std::fflush(s.out);
}

}  // namespace VOVudu::Update
