// The statistics post: a signed form sent to the statistics address of the init answer, with the
// device's description. Nothing in the program sends it; Lua does not see it. Main thread; the
// post itself runs as a frame-stepped task on the facade's component.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

class PlatformSdkManager;

class phpSdkManager {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;
  using ResultCallback = std::function<void(const std::string& text)>;

  // The lazily created instance (StatisticsPost).
  static phpSdkManager& StatisticsPost();

  // The facade whose device id signs the post; start-up and the client core set it.
  static inline engine::Handle<PlatformSdkManager> platformSdkManager;

  // Posts the form to the statistics address; the answer's text goes to the callback when the
  // request ended without a network error. The handle tells when the post has ended.
  engine::RoutineHandle sendStatistics(const std::string& account, int type, ResultCallback callback = nullptr);

  // The fields in the order they are sent.
  Form StatisticsForm(const std::string& account, int type) const;
  // Lowercase hexadecimal MD5 of the device id, the type in decimal and the salt.
  static std::string Sign(const std::string& deviceId, int type, const std::string& salt);
  // The device's description (MachineInfoString), its parts joined by "+-+".
  static std::string GetInfo();
};
