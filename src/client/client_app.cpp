/*
 * Checks that the package and the data folder are usable, prepares the environment the game code
 * relies on, runs the engine's player and turns the way it ended into the process exit status. Run
 * does this in a fixed order: options, package, data folder, paths, device side, first scene,
 * player. Failures before the player starts return kStartFailedExitCode directly, while code that
 * fails later calls EndStart, as Client::Initialize does when Lua cannot start. The options are
 * shared through one file-level copy that Run fills in.
 */
#include "client/client_app.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "device/android_side.h"
#include "device/bootstrap.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/package.h"
#include "engine/player.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace {

// Holds default values until Run copies the instance's options here, so options() is meaningful
// only from then on.
ClientOptions g_options;

// Creates and removes a file in the folder; "" when that works, else the reason.
std::string WriteProbe(const std::filesystem::path& folder) {
  // The process id keeps two clients sharing one data folder from removing each other's probe.
  const std::filesystem::path probe = folder / (".qrva-write-test-" + std::to_string(::getpid()));
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return std::strerror(errno);
  const bool written = std::fputs("x", f) >= 0;
  // The byte may sit in the stdio buffer until now, so a full disk can show up only when the file
  // is closed.
  const bool closed = std::fclose(f) == 0;
  // Saved before the removal below, which may overwrite errno.
  const int err = errno;
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  if (!written || !closed) return std::strerror(err);
  // A folder where files can be created but not deleted counts as unusable too.
  if (ec) return ec.message();
  return "";
}

// Stands in for the launcher until it exists: reports the package it was started with.
class StartupPlaceholder : public engine::Component {
 public:
  void Start() override {
    std::string error;
    auto pkg = engine::Package::Shared(engine::Application::dataPath(), &error);
    // Only this report is given up; the run itself goes on.
    if (!pkg) {
      engine::Log::Error("startup: package unreadable: " + error, gameObject());
      return;
    }
    auto entries = pkg->List();
    engine::Log::Info("startup: package " + pkg->path() + " with " + std::to_string(entries.size()) + " entries",
                      gameObject());
    for (const char* name : {"assets/launchConfig.txt", "assets/config.txt"})
      engine::Log::Info(std::string("startup: ") + name + (pkg->Exists(name) ? " present" : " missing"), gameObject());
    engine::Log::Info("startup: data folder " + engine::Application::persistentDataPath(), gameObject());
  }
  void OnApplicationQuit() override {
    // The time is cut, not rounded, to five characters: 12.345678 prints as 12.34.
    engine::Log::Info("startup: stopping after " + std::to_string(engine::Time::frameCount()) + " frames, " +
                          std::to_string(engine::Time::time()).substr(0, 5) + " s of game time",
                      gameObject());
  }
};

}  // namespace

ClientApp::ClientApp(ClientOptions options) : options_(std::move(options)), firstScene_(&ClientApp::PlaceholderScene) {}

const ClientOptions& ClientApp::options() { return g_options; }

std::string ClientApp::ExitStatusText() {
  auto row = [](const std::string& code, const std::string& text) {
    // Pads the code to four columns, so "0" gets three spaces. The size test matters because the
    // subtraction is unsigned: a five-character code would otherwise ask for a huge run of spaces.
    return "  " + code + std::string(code.size() < 4 ? 4 - code.size() : 0, ' ') + text + "\n";
  };
  return "Exit status:\n" + row("0", "a normal quit, or the --frames/--seconds limit reached") +
         row("N", "the application's quit code, when it gives one") +
         row(std::to_string(kStartFailedExitCode),
             "a usage error, or a package (with its first scene) or data folder that cannot be used") +
         row(std::to_string(kStartStuckExitCode),
             "start-up cannot go on: the Lua bundle does not load, Lua's Main raises, or a start-up dialog offers only quitting") +
         row(std::to_string(kDialogRepeatExitCode),
             "--dialog answered one dialog the same way more than --dialog-repeats times in a row") +
         row(std::to_string(kDialogLinkExitCode),
             "a --dialog answer opened a link (the version question's 更新): the new package never comes") +
         row(std::to_string(kRestartExitCode), "the application asks to be restarted (--restart-loop starts it again)");
}

void ClientApp::EndStart(int status, const std::string& why) {
  // Quit does not unwind the caller, which still has its own cleanup to do after this call.
  engine::Log::Error("qrva-client: " + why);
  engine::Application::Quit(status);
}

void ClientApp::PlaceholderScene() {
  auto go = engine::GameObject::Create("Launch");
  go->AddComponent<StartupPlaceholder>();
}

int ClientApp::Run() {
  namespace fs = std::filesystem;
  // Comes first so that everything started below can read options().
  g_options = options_;
  engine::Log::SetMainThread();

  std::error_code ec;
  fs::path package = fs::absolute(options_.package, ec);
  std::string error;
  if (ec || !engine::Package::Open(package.string(), &error)) {
    engine::Log::Error("cannot open the package " + options_.package + ": " + (error.empty() ? ec.message() : error));
    return kStartFailedExitCode;
  }
  fs::path data = fs::absolute(options_.data, ec);
  // The error code is tested rather than the result, because create_directories returns false for
  // a folder that already exists.
  if (!ec) fs::create_directories(data, ec);
  if (ec || !fs::is_directory(data)) {
    engine::Log::Error("cannot use the data folder " + options_.data + ": " +
                       (ec ? ec.message() : std::string("not a folder")));
    return kStartFailedExitCode;
  }
  // Every download and record goes here: a folder that cannot be written ends the start before
  // any request.
  if (std::string why = WriteProbe(data); !why.empty()) {
    engine::Log::Error("cannot write the data folder " + options_.data + ": " + why);
    return kStartFailedExitCode;
  }
  // Both paths must be set before the scene loads, since its components read them.
  engine::Application::SetDataPath(package.string());
  engine::Application::SetPersistentDataPath(data.string());
  // The phone's Java side (activity, keyboard plugin, SDK bridge), stood in with harmless defaults.
  device::AndroidSide::Install(data.string());
  // The native support library's switch from an earlier patch: says which library and data run.
  device::Bootstrap::Start(data.string());

  engine::SceneManager::AddScene("Launch", firstScene_);
  engine::SceneManager::LoadSceneNow(0);

  engine::RunOptions run;
  run.frames = options_.frames;
  run.seconds = options_.seconds;
  run.fixedDt = options_.dt;
  engine::RunResult r = engine::Player::Run(run);
  switch (r.reason) {
    case engine::RunResult::Reason::Restart: return kRestartExitCode;
    // A status given to EndStart leaves the program here.
    case engine::RunResult::Reason::Quit: return r.exitCode;
    default: return 0;
  }
}
