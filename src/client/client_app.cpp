#include "client/client_app.h"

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

ClientOptions g_options;

// Stands in for the launcher until it exists: reports the package it was started with.
class StartupPlaceholder : public engine::Component {
 public:
  void Start() override {
    std::string error;
    auto pkg = engine::Package::Shared(engine::Application::dataPath(), &error);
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
    engine::Log::Info("startup: stopping after " + std::to_string(engine::Time::frameCount()) + " frames, " +
                          std::to_string(engine::Time::time()).substr(0, 5) + " s of game time",
                      gameObject());
  }
};

}  // namespace

ClientApp::ClientApp(ClientOptions options) : options_(std::move(options)), firstScene_(&ClientApp::PlaceholderScene) {}

const ClientOptions& ClientApp::options() { return g_options; }

void ClientApp::PlaceholderScene() {
  auto go = engine::GameObject::Create("Launch");
  go->AddComponent<StartupPlaceholder>();
}

int ClientApp::Run() {
  namespace fs = std::filesystem;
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
  if (!ec) fs::create_directories(data, ec);
  if (ec || !fs::is_directory(data)) {
    engine::Log::Error("cannot use the data folder " + options_.data + ": " + ec.message());
    return kStartFailedExitCode;
  }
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
    case engine::RunResult::Reason::Quit: return r.exitCode;
    default: return 0;
  }
}
