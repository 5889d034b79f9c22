// qrva-client: the client frame. Parses the command line and hands over to ClientApp.
#include <CLI/CLI.hpp>

#include "core/client_app.h"
#include "core/launch_scene.h"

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
  app.footer(
      "Exit status: 0 on a normal quit or at the frame/time limit, the application's quit code when it gives one,\n" +
      std::to_string(ClientApp::kRestartExitCode) + " when it asks to be restarted, " +
      std::to_string(ClientApp::kStartFailedExitCode) + " when the package or data folder cannot be used.");
  CLI11_PARSE(app, argc, argv);
  ClientApp client(o);
  // The first scene comes from the package: the launcher and the scene contract around it, with the
  // loading view and the dialogs shown on standard error.
  client.SetFirstScene([] { LaunchScene::BuildWithTerminal(ClientApp::options().dialog); });
  return client.Run();
}
