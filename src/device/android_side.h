// The whole Android side the program talks to, stood in: the player activity (behind
// "currentActivity"), the keyboard plugin class and the SDK bridge class, registered on the Java
// bridge with their harmless defaults. The client's main installs it once before the first scene.
#pragma once

#include <memory>
#include <string>

#include "device/android_keyboard.h"
#include "device/player_activity.h"
#include "device/vorel_sdk_bridge.h"

namespace device {

struct AndroidSide {
  std::shared_ptr<PlayerActivity> activity;
  std::shared_ptr<AndroidKeyboard> keyboard;
  std::shared_ptr<VorelSdkBridge> sdk;

  // Free space is measured on the file system of dataFolder (the persistent storage folder).
  static AndroidSide Install(const std::string& dataFolder);
};

}  // namespace device
