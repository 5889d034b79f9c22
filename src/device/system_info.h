// What the device tells about itself beyond the engine's application settings (identifier,
// system, processor, memory, graphics): host values by default, each settable by tests. Main thread.
#pragma once

#include <string>

namespace device {

struct SystemInfoValues {
  std::string deviceUniqueIdentifier;
  std::string operatingSystem;
  std::string processorType;
  int processorCount = 0;
  int systemMemorySize = 0;  // megabytes
  std::string graphicsDeviceName;
  int graphicsMemorySize = 0;  // megabytes
};

namespace SystemInfo {

const SystemInfoValues& Get();
void Set(const SystemInfoValues& values);
// Back to the host's values.
void Reset();

}  // namespace SystemInfo
}  // namespace device
