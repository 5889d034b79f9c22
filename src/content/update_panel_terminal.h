// Shows the loading view and the start-up dialogs on a terminal, since nothing is drawn: the
// status line and the progress bar on one line updated in place (a plain line per change when the
// output is not a terminal), and each dialog with its message and buttons, answered by the scripted
// choice when one is given, or from the keyboard (a number per button). Runs as a frame hook after
// the Update callbacks, on the main thread.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace VOVudu::Update {

class UpdatePanelTerminal {
 public:
  enum class Answer { Wait, Ok, Cancel };

  struct Options {
    // Ok presses a dialog's first button, Cancel its cancel button (or its only button); Wait
    // leaves dialogs to the keyboard (when there is one) or waiting.
    Answer answer = Answer::Wait;
    std::FILE* out = stderr;
    // With Wait: button numbers are read from here (-1: no keyboard, dialogs wait).
    int keyboardFd = -1;
    // The in-place line is cut to this many terminal cells (0: the terminal's own width).
    int columns = 0;
    // A scripted answer given to the same dialog more than this many times in a row ends the run.
    int repeatLimit = 20;
    // Exit statuses of the run's ends decided here: a one-button dialog whose button quits (a
    // start that cannot go on), the repeat limit, and a scripted press that opened a link (the
    // application then waits for a new package, which a scripted run never gets).
    int failedStatus = 3;
    int repeatStatus = 4;
    int linkStatus = 5;
  };

  // Installs the frame hook (Player::Reset removes it).
  static void Attach(const Options& options);
  // The scripted form: "ok", "cancel" or anything else (waits).
  static void Attach(const std::string& dialogAnswer, std::FILE* out = stderr);
  static Answer ParseAnswer(const std::string& text);

  // One pass of the hook: prints what changed and answers dialogs shown since the last pass.
  static void Poll();
  // Ends an open in-place line with a newline (the program calls it when the run is over).
  static void Finish();
  // The exit status a dialog decided (one of the Options statuses), or -1: it holds over the
  // application's own quit code, which the dialog's button may have given first.
  static int EndStatus();

  // The loading line as printed: "[#####-----]  50%  status" (bar hidden: the hint line alone).
  // When the status text carries a percentage, the bar shows that one, so the two agree.
  static std::string LoadingLine();

  // Terminal cells a UTF-8 text takes (East Asian wide characters take two).
  static int Cells(std::string_view utf8);
  // The longest start of the text that fits in `cells` terminal cells, cut between characters.
  static std::string CutToCells(std::string_view utf8, int cells);
};

}  // namespace VOVudu::Update
