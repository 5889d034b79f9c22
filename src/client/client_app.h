// The client program's frame driver: opens the application package, points the application at
// it and at the data folder, builds the first scene and runs frames until the application quits
// or a limit is reached. qrva-client's main only parses the command line; later start-up work
// replaces the first scene (SetFirstScene), not this class. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct ClientOptions {
  std::string package;     // the application package (zip)
  std::string data;        // the persistent storage folder, created when missing
  int64_t frames = -1;     // stop after this many frames (below zero: no limit)
  double seconds = -1;     // stop after this much game time (below zero: no limit)
  double dt = 0;           // above zero: fixed frame time, as fast as the machine goes
  std::string dialog;      // "ok" or "cancel": how start-up dialogs are answered; "" waits
  int dialogRepeats = 20;  // with dialog: the same answer to the same dialog at most this often in a row
};

class ClientApp {
 public:
  // Exit status when the application asks to be started again (after a native-library patch).
  static constexpr int kRestartExitCode = 75;
  // Exit status when the package or the data folder cannot be used (also a usage error).
  static constexpr int kStartFailedExitCode = 2;
  // Exit status when start-up cannot go on: the Lua bundle does not load or its Main raises, or a
  // start-up dialog offers only quitting.
  static constexpr int kStartStuckExitCode = 3;
  // Exit status when a scripted answer came back to the same dialog more than the allowed times.
  static constexpr int kDialogRepeatExitCode = 4;
  // Exit status when a scripted answer opened a link (the new package a scripted run never gets).
  static constexpr int kDialogLinkExitCode = 5;

  // The exit statuses as --help and the README list them.
  static std::string ExitStatusText();

  // Ends the run after this frame with the status, logging why (start-up that cannot go on).
  static void EndStart(int status, const std::string& why);

  explicit ClientApp(ClientOptions options);

  // Builds the first scene's objects (the default is a placeholder start-up object).
  void SetFirstScene(std::function<void()> build) { firstScene_ = std::move(build); }

  // Runs the whole program and returns its exit status: 0 on a normal quit or at a limit, the
  // quit code when one was given, kRestartExitCode for a restart.
  int Run();

  // The options of the running client (the start-up dialogs read the scripted answer).
  static const ClientOptions& options();

  // The placeholder first scene: one object "Launch" whose component logs what it found.
  static void PlaceholderScene();

 private:
  ClientOptions options_;
  std::function<void()> firstScene_;
};
