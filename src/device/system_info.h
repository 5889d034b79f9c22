// What the device tells about itself (identifier, model, processor, memory, graphics, screen,
// network kind): host values by default, each settable by tests. Main thread.
#pragma once

#include <string>

namespace device {

struct SystemInfoValues {
  std::string deviceUniqueIdentifier;
  std::string deviceModel;
  std::string operatingSystem;
  std::string processorType;
  int processorCount = 0;
  int systemMemorySize = 0;  // megabytes
  std::string graphicsDeviceName;
  int graphicsMemorySize = 0;  // megabytes
  int screenWidth = 0, screenHeight = 0;
  bool localAreaNetwork = true;  // reachable through a local-area network (Wi-Fi) rather than a carrier
};

namespace SystemInfo {

const SystemInfoValues& Get();
void Set(const SystemInfoValues& values);
// Back to the host's values.
void Reset();

}  // namespace SystemInfo
}  // namespace device
