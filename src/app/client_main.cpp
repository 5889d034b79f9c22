// qrva-client: the client frame. Parses the command line and hands over to ClientApp.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "client/client_app.h"
#include "client/launch_scene.h"

extern char** environ;

namespace {

// Starts this program again without --restart-loop, once more each time it exits with the restart
// status (a fresh process, as the phone starts the application anew), at most maxRestarts times.
int RunWithRestarts(int argc, char** argv, int maxRestarts) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i)
    if (std::string(argv[i]) != "--restart-loop") args.emplace_back(argv[i]);
  std::vector<char*> childArgv;
  for (auto& a : args) childArgv.push_back(a.data());
  childArgv.push_back(nullptr);
  for (int restarts = 0;; ++restarts) {
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, childArgv.data(), environ) != 0) {
      std::perror("qrva-client: cannot start");
      return ClientApp::kStartFailedExitCode;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code != ClientApp::kRestartExitCode) return code;
    if (restarts >= maxRestarts) {
      std::fprintf(stderr, "qrva-client: still asking to restart after %d restarts, giving up\n", maxRestarts);
      return code;
    }
    std::fprintf(stderr, "qrva-client: restarting\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"qrva-client: runs the game client headless from its application package"};
  ClientOptions o;
  app.add_option("--package", o.package, "the application package (zip)")->required()->check(CLI::ExistingFile);
  app.add_option("--data", o.data, "the persistent storage folder, created when missing")->required();
  auto* frames = app.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  auto* seconds = app.add_option("--seconds", o.seconds, "stop after S seconds of game time")->check(CLI::NonNegativeNumber);
  frames->excludes(seconds);
  app.add_option("--dt", o.dt, "a fixed frame time in seconds, run as fast as the machine goes")
      ->check(CLI::PositiveNumber);
  app.add_option("--dialog", o.dialog, "answer start-up dialogs with ok or cancel")
      ->check(CLI::IsMember({"ok", "cancel"}));
  bool restartLoop = false;
  int maxRestarts = 5;
  app.add_flag("--restart-loop", restartLoop, "start the client again whenever it asks to be restarted");
  app.add_option("--max-restarts", maxRestarts, "with --restart-loop: at most this many restarts")
      ->check(CLI::NonNegativeNumber);
  app.footer(
      "Exit status: 0 on a normal quit or at the frame/time limit, the application's quit code when it gives one,\n" +
      std::to_string(ClientApp::kRestartExitCode) + " when it asks to be restarted, " +
      std::to_string(ClientApp::kStartFailedExitCode) + " when the package or data folder cannot be used.");
  CLI11_PARSE(app, argc, argv);
  if (restartLoop) return RunWithRestarts(argc, argv, maxRestarts);
  ClientApp client(o);
  // The first scene comes from the package: the launcher and the scene contract around it, with the
  // loading view and the dialogs shown on standard error.
  client.SetFirstScene([] { LaunchScene::BuildWithTerminal(ClientApp::options().dialog); });
  return client.Run();
}
