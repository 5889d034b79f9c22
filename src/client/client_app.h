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
};

class ClientApp {
 public:
  // Exit status when the application asks to be started again (after a native-library patch).
  static constexpr int kRestartExitCode = 75;
  // Exit status when the package or the data folder cannot be used.
  static constexpr int kStartFailedExitCode = 2;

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
