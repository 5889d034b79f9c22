// The Java side of the Android file plugin "com.vorel.qrva.LoadFile": its static LoadAB(path) returns
// the bytes of "assets/" + path inside the application package (the engine's data path) as a byte array, or null when the
// file cannot be read. Registered on the Java-bridge stand-in; called on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace device {

class LoadFilePlugin {
 public:
  static constexpr const char* ClassName = "com.vorel.qrva.LoadFile";

  // Makes the class known to the Java bridge (replacing an earlier registration).
  static void Register();
  // Registers the class unless the bridge knows it already (it is always there on the phone).
  static void EnsureRegistered();

  // What LoadAB answers.
  static std::optional<std::vector<uint8_t>> LoadAB(const std::string& path);
};

}  // namespace device
