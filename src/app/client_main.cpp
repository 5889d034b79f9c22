// qrva-client: the client frame. Parses the command line and hands over to ClientApp.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "client/client_app.h"
#include "client/launch_scene.h"
#include "content/update_panel_terminal.h"

extern char** environ;

namespace {

// Starts this program again without --restart-loop, once more each time it exits with the restart
// status (a fresh process, as the phone starts the application anew), at most maxRestarts times.
int RunWithRestarts(int argc, char** argv, int maxRestarts) {
  // The child gets the same command line without the loop's own options.
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--restart-loop" || a.rfind("--max-restarts=", 0) == 0) continue;
    if (a == "--max-restarts") {
      ++i;
      continue;
    }
    args.push_back(a);
  }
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
  qrva::app::Conventions(app, "qrva-client");
  ClientOptions o;
  app.add_option("--package", o.package, "the application package (zip)")->required()->check(CLI::ExistingFile);
  app.add_option("--data", o.data, "the persistent storage folder, created when missing")->required();
  auto* frames = app.add_option("--frames", o.frames, "stop after N frames (-1: no limit)")->check(qrva::app::Between<int64_t>(-1));
  auto* seconds = app.add_option("--seconds", o.seconds, "stop after S seconds of game time (-1: no limit)")
                      ->check(qrva::app::Between<double>(-1));
  frames->excludes(seconds);
  app.add_option("--dt", o.dt, "a fixed frame time in seconds, run as fast as the machine goes (0: real time)")
      ->check(qrva::app::AboveZero(60, true));
  app.add_option("--dialog", o.dialog,
                 "answer start-up dialogs with ok or cancel (without it: from the keyboard on a terminal, else they wait)")
      ->check(CLI::IsMember({"ok", "cancel"}));
  app.add_option("--dialog-repeats", o.dialogRepeats,
                 "with --dialog: end the run when one dialog comes back answered the same way more often in a row")
      ->check(qrva::app::Between(1, 100000));
  bool restartLoop = false;
  int maxRestarts = 5;
  auto* loop = app.add_flag("--restart-loop", restartLoop, "start the client again whenever it asks to be restarted");
  app.add_option("--max-restarts", maxRestarts, "with --restart-loop: at most this many restarts")
      ->check(qrva::app::Between(0, 1000))
      ->needs(loop);
  app.footer(ClientApp::ExitStatusText());
  if (int status = qrva::app::Parse(app, argc, argv); status >= 0) return status;
  if (restartLoop) return RunWithRestarts(argc, argv, maxRestarts);
  ClientApp client(o);
  // The first scene comes from the package: the launcher and the scene contract around it, with the
  // loading view and the dialogs shown on standard error.
  client.SetFirstScene([] {
    const ClientOptions& options = ClientApp::options();
    VOVudu::Update::UpdatePanelTerminal::Options view;
    view.answer = VOVudu::Update::UpdatePanelTerminal::ParseAnswer(options.dialog);
    view.keyboardFd = options.dialog.empty() && isatty(0) ? 0 : -1;
    view.repeatLimit = options.dialogRepeats;
    view.failedStatus = ClientApp::kStartStuckExitCode;
    view.repeatStatus = ClientApp::kDialogRepeatExitCode;
    view.linkStatus = ClientApp::kDialogLinkExitCode;
    VOVudu::Update::UpdatePanelTerminal::Attach(view);
    if (!LaunchScene::Build())
      ClientApp::EndStart(ClientApp::kStartFailedExitCode, "the package has no usable first scene (assets/Resources/" +
                                                               std::string(LaunchScene::ResourceName) + ".json)");
  });
  const int status = client.Run();
  VOVudu::Update::UpdatePanelTerminal::Finish();
  // A dialog's end of the run (see the exit statuses) holds over the quit its button gave.
  const int decided = VOVudu::Update::UpdatePanelTerminal::EndStatus();
  return decided >= 0 ? decided : status;
}
