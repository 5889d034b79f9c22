// Shows the loading view and the start-up dialogs on a terminal, since nothing is drawn: the
// status line and the progress bar on one line updated in place (a plain line per change when the
// output is not a terminal), looked at four times a second (real time) and when a dialog comes up, and each dialog with its message and buttons, answered by the scripted
// choice when one is given. Runs as a frame hook after the Update callbacks, on the main thread.
#pragma once

#include <cstdio>
#include <string>

namespace VOVudu::Update {

class UpdatePanelTerminal {
 public:
  enum class Answer { Wait, Ok, Cancel };

  // Installs the frame hook (Player::Reset removes it). "ok" presses a dialog's first button,
  // "cancel" its cancel button (or its only button); anything else leaves dialogs waiting.
  static void Attach(const std::string& dialogAnswer, std::FILE* out = stderr);
  static Answer ParseAnswer(const std::string& text);

  // One pass of the hook: prints what changed (when a quarter second has passed since the last look
  // or a dialog came up) and answers dialogs shown since the last pass.
  static void Poll();

  // The loading line as printed: "[#####-----]  50%  status" (bar hidden: the hint line alone).
  static std::string LoadingLine();
};

}  // namespace VOVudu::Update
