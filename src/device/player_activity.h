// The application's Android activity, stood in on the Java side: the object behind the static
// field "currentActivity" of the engine's Java player class, with the device methods the platform
// facade calls. Harmless defaults; tests set the answers or replace a method. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/java_bridge.h"

namespace device {

// The engine's Java player class, which holds the activity in "currentActivity".
inline constexpr const char* kPlayerClassName = "com.qrva.engine.EnginePlayer";

class PlayerActivity : public JavaObject {
 public:
  static constexpr const char* kClassName = "com.qrva.engine.PlayerActivity";

  // Free space is measured on the file system that holds dataFolder.
  explicit PlayerActivity(std::string dataFolder);

  // Registers the player class with a new activity in "currentActivity" and returns the activity.
  static std::shared_ptr<PlayerActivity> Install(const std::string& dataFolder);

  int battery = 100;
  // When set, the free-space answers in megabytes; otherwise measured on the data folder.
  std::optional<int> sdCardFreeMegabytes, romFreeMegabytes;
  bool foldable = false, oppoFold = false, huaweiFold = false, honorFold = false, vivoFold = false,
       xiaomiFold = false;

  // What the device was asked to do, in order.
  std::vector<std::string> installedPackages;
  int restarts = 0;  // each also asks the engine to restart the application
  std::vector<std::string> photoRequests;

  // When photoAnswerObject is set, a photo request answers photoAnswer to its "getPhoto_Callback".
  std::string photoAnswerObject;
  std::string photoAnswer;

 private:
  int FreeMegabytes() const;
  std::string dataFolder_;
};

}  // namespace device
