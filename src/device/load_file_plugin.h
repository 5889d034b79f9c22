// Stand-in for the Android file plugin "com.vorel.qrva.LoadFile": LoadAB(path) returns the bytes of
// "assets/" + path inside the application package, or none when it cannot be read. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace device {

class LoadFilePlugin {
 public:
  static constexpr const char* ClassName = "com.vorel.qrva.LoadFile";

  // The application package (a zip archive); the host sets it at start.
  static inline std::string packagePath;

  static std::optional<std::vector<uint8_t>> LoadAB(const std::string& path);
};

}  // namespace device
