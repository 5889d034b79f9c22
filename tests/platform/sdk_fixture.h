// A scripted Android side for the platform tests: the activity, keyboard and SDK stand-ins
// installed on a clean Java bridge, the facade and the SDK callback created, and the bridge's
// deliveries routed to them. Frame() delivers what the Java side sent (one frame's message phase).
#pragma once

#include <gtest/gtest.h>

#include "device/android_keyboard.h"
#include "device/player_activity.h"
#include "device/vorel_sdk_bridge.h"
#include "engine/main_thread.h"
#include "platform/android_sdk_manager.h"
#include "platform/sdk_settings.h"
#include "platform/vorel_sdk_callback.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace qrva::test {

class SdkFixture : public ::testing::Test {
 protected:
  static constexpr const char* kStartupObject = "Launch";

  void SetUp() override {
    device::JavaRuntime::Reset();
    engine::MainThread::Clear();
    activity = device::PlayerActivity::Install(data.str());
    keyboard = device::AndroidKeyboard::Install();
    sdk = device::VorelSdkBridge::Install();
    SdkSettings::Current() = SdkSettings{"1234", "0123456789abcdefghijklmnopqrstuv", "salt-of-fifteen"};
    callback = std::make_shared<VorelSdkCallback>();
    manager = std::make_shared<AndroidSdkManager>();
    manager->Awake();
    manager->vorelSdkCallback = callback;
    device::JavaRuntime::SetReceiver([this](const std::string& o, const std::string& m, const std::string& s) {
      bool taken = false;
      if (o == "VorelSdkCallback") taken = callback->OnMessage(m, s);
      if (o == kStartupObject) taken = manager->OnMessage(m, s);
      if (!taken) ADD_FAILURE() << "undelivered " << o << "." << m;
    });
    AndroidSdkManager::QuitApplication = [this] { ++quits; };
    device::JavaRuntime::ClearJournal();
  }

  void TearDown() override {
    AndroidSdkManager::QuitApplication = nullptr;
    device::JavaRuntime::ResetReceiver();
    device::JavaRuntime::Reset();
    engine::MainThread::Clear();
    PlatformSdkManager::Instance.reset();
  }

  void Frame() { engine::MainThread::Drain(); }

  // A slot that records what it is handed (nullopt for no text).
  PlatformSdkManager::CallBackEvent Recorder(std::vector<std::optional<std::string>>& into) {
    return [&into](const std::optional<std::string>& s) { into.push_back(s); };
  }

  TempDir data;
  LogCapture log;
  std::shared_ptr<device::PlayerActivity> activity;
  std::shared_ptr<device::AndroidKeyboard> keyboard;
  std::shared_ptr<device::VorelSdkBridge> sdk;
  std::shared_ptr<VorelSdkCallback> callback;
  std::shared_ptr<AndroidSdkManager> manager;
  int quits = 0;
};

}  // namespace qrva::test
