// A scripted Android side for the platform tests: the activity, keyboard and SDK stand-ins
// installed on a clean Java bridge, and the scene objects "Launch" (the facade) and
// "VorelSdkCallback" (the SDK's receiver) in a fresh engine world. Frame() runs one frame, whose
// first phase delivers what the Java side sent.
#pragma once

#include <gtest/gtest.h>

#include "device/android_keyboard.h"
#include "device/player_activity.h"
#include "device/vorel_sdk_bridge.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/player.h"
#include "platform/android_sdk_manager.h"
#include "platform/sdk_settings.h"
#include "platform/vorel_sdk_callback.h"
#include "support/engine_reset.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace qrva::test {

class SdkFixture : public ::testing::Test {
 protected:
  static constexpr const char* kStartupObject = "Launch";

  void SetUp() override {
    ResetEngine();
    device::JavaRuntime::Reset();
    activity = device::PlayerActivity::Install(data.str());
    keyboard = device::AndroidKeyboard::Install();
    sdk = device::VorelSdkBridge::Install();
    SdkSettings::Current() = SdkSettings{"1234", "0123456789abcdefghijklmnopqrstuv"};
    callback = engine::GameObject::Create("VorelSdkCallback")->AddComponent<VorelSdkCallback>();
    manager = engine::GameObject::Create(kStartupObject)->AddComponent<AndroidSdkManager>();
    manager->vorelSdkCallback = engine::HandleOf(callback);
    device::JavaRuntime::ClearJournal();
  }

  void TearDown() override {
    ResetEngine();
    device::JavaRuntime::Reset();
    SdkSettings::Current() = SdkSettings{};
  }

  void Frame() { engine::Player::Step(0.02); }

  // A slot that records what it is handed (nullopt for no text).
  PlatformSdkManager::CallBackEvent Recorder(std::vector<std::optional<std::string>>& into) {
    return [&into](const std::optional<std::string>& s) { into.push_back(s); };
  }

  TempDir data;
  LogCapture log;
  std::shared_ptr<device::PlayerActivity> activity;
  std::shared_ptr<device::AndroidKeyboard> keyboard;
  std::shared_ptr<device::VorelSdkBridge> sdk;
  VorelSdkCallback* callback = nullptr;
  AndroidSdkManager* manager = nullptr;
};

}  // namespace qrva::test
