// A start-up world for the launcher tests: the demo package with its settings pointed at a real
// HTTP server on 127.0.0.1, the scene contract ("Top", "UI_Root", "MainCamera", "VorelSdkCallback")
// and the scripted Android side, with every log line kept with the frame it was written in.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/client.h"
#include "client/crash_report.h"
#include "client/launch.h"
#include "client/lua_host.h"
#include "content/alert_panel.h"
#include "content/update_panel.h"
#include "core/build_secrets.h"
#include "core/game_setting.h"
#include "core/game_url.h"
#include "device/android_keyboard.h"
#include "device/player_activity.h"
#include "device/vorel_sdk_bridge.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/player.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "platform/php_sdk_manager.h"
#include "platform/sdk_settings.h"
#include "platform/vorel_sdk_callback.h"
#include "support/engine_reset.h"
#include "support/frames.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/startup_package.h"

namespace qrva::test {

class LaunchFixture : public ::testing::Test {
 protected:
  struct Line {
    int64_t frame;  // -1 for a line of another thread
    engine::LogType type;
    std::string text;
  };

  void SetUp() override {
    ResetEngine();
    capture_.emplace([this](const LogCapture::Line& l) {
      std::lock_guard lock(linesMutex);
      lines.push_back({l.frame, l.type, l.text});
    });
    engine::RegisterUiTypes();
    GameSetting::Reset();
    GameURL::Reset();
    BuildSecrets::Reset();
    CrashReport::Reset();
    VOVudu::Update::UpdatePanel::ClearTemplate();
    device::JavaRuntime::Reset();
    activity = device::PlayerActivity::Install(package.persistentPath());
    device::AndroidKeyboard::Install();
    sdk = device::VorelSdkBridge::Install();
  }

  void TearDown() override {
    server.Stop();
    ResetEngine();
    capture_.reset();
    device::JavaRuntime::Reset();
    SdkSettings::Current() = SdkSettings{};
    GameSetting::Reset();
    GameURL::Reset();
    BuildSecrets::Reset();
    VOVudu::Update::UpdatePanel::ClearTemplate();
    Launch::m_update.reset();
    // A hand-over starts the client; the next test starts from nothing.
    Client::Instance().Reset();
    try {
      LuaHost::Instance().Shutdown();
    } catch (...) {
    }
  }

  // The demo settings with the two init addresses (and any other keys) replaced.
  void Config(const std::string& init, const std::string& initIP, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json cfg = {{"name", "石桥晚灯"}, {"channel", "vorel_bqor"}, {"language", "QRVA"}, {"versionCode", "28"},
                          {"bundleId", "com.vorel.tspw"}, {"region", "china"}, {"developType", "2"}, {"payOpenUrl", "0"},
                          {"showUserCenter", "0"}, {"useAPM", "0"}, {"isMicroend", "0"}, {"init", init},
                          {"initIP", initIP}, {"gameId", "1001"}, {"isUpdate", "1"}, {"showLog", "1"},
                          {"showFPS", "0"}, {"showReporter", "0"}};
    for (auto& [k, v] : extra.items()) cfg[k] = v;
    package.Set("config.txt", cfg.dump());
  }
  void Secrets(const std::string& salt, const std::string& key = "") {
    package.Set("secrets.txt", nlohmann::json{{"signSalt", salt}, {"initDataKey", key}}.dump());
  }

  // Writes the package and builds the first scene; the Launch component wakes at once.
  Launch* Boot(bool useSdk = false) {
    package.Install();
    engine::Prefs::SetFilePath(package.dir().str() + "/prefs.json");
    engine::GameObject::Create("Top");
    auto uiRoot = engine::GameObject::Create("UI_Root");
    uiRoot->AddComponent<engine::RectTransform>()->sizeDelta = {1920, 1080};
    uiRoot->AddComponent<engine::CanvasScaler>();
    camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    engine::GameObject::Create("VorelSdkCallback")->AddComponent<VorelSdkCallback>();
    Launch* launch = engine::GameObject::Create("Launch")->AddComponent<Launch>();
    launch->UseSdk = useSdk;
    return launch;
  }

  // Runs frames of 0.02 s game time, about 1 ms of wall time each (so that loopback answers arrive
  // well inside a watchdog period), until pred holds; 20 s of wall time fail the test.
  bool RunUntil(const std::function<bool()>& pred, std::source_location where = std::source_location::current()) {
    return FramesUntil(pred, 20s, where);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Player::Step(0.02);
  }

  std::vector<Line> Matching(const std::string& text) const {
    std::vector<Line> out;
    std::lock_guard lock(linesMutex);
    for (const auto& l : lines)
      if (l.text.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  bool Logged(const std::string& text) const { return !Matching(text).empty(); }
  // The addresses of the init requests sent so far, in order.
  std::vector<std::string> Posts() const {
    std::vector<std::string> out;
    for (const auto& l : Matching("postURL:")) out.push_back(l.text.substr(l.text.find("postURL:") + 8));
    return out;
  }
  static std::vector<VOVudu::Update::AlertPanel::Shown> Dialogs() { return VOVudu::Update::AlertPanel::OnScreen(); }

  // An init answer whose addresses (unless given) are on a port that refuses every connection.
  static std::string Answer(int versionCode, const std::string& cdn = RefusedUrl("/cdn/"),
                            const std::string& apk = RefusedUrl("/tspw_online.apk")) {
    return nlohmann::json{{"code", "200"},
                          {"data", {{"loginURL", RefusedUrl("/login")}, {"cdn", cdn}, {"apk", apk},
                                    {"inNet", RefusedUrl("/in/")}, {"versionCode", std::to_string(versionCode)},
                                    {"loginErrolURL", RefusedUrl("/err")}}}}
        .dump();
  }

  StartupPackage package;
  HttpServer server;
  mutable std::mutex linesMutex;
  std::vector<Line> lines;
  engine::Handle<engine::GameObject> camera;
  std::shared_ptr<device::PlayerActivity> activity;
  std::shared_ptr<device::VorelSdkBridge> sdk;

 private:
  std::optional<LogCapture> capture_;
};

}  // namespace qrva::test
