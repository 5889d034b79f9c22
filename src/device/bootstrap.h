// The native support library "bootstrap", stood in: the device's processor ABI, and the switch that
// makes the next start of the application use the native code library and engine data of a folder.
// The switch is a state file in the persistent storage folder that the client reads when it starts
// (Start). Main thread.
#pragma once

#include <functional>
#include <string>

namespace device {

struct Bootstrap {
  // The application's native code library, and the name a patch ships it under.
  static constexpr const char* kLibraryFileName = "libqrva.so";
  static constexpr const char* kNewLibraryFileName = "libqrva.so.new";
  // The engine data folder inside a patch folder.
  static constexpr const char* kDataFolderName = "Data";
  // The state file in the persistent storage folder: the patch folder, one line.
  static constexpr const char* kStateFileName = "bootstrap_data_dir";

  // The persistent storage folder that holds the state file (the client sets it at start).
  static void SetStateFolder(std::string folder);

  // The processor ABI name; "x86_64" unless set.
  static std::string get_arch_abi();
  static void SetArchAbi(std::string abi);

  // From the next start on, the library and data of data_path (no trailing "/"): "" on success,
  // else an error text. Two empty texts switch back to the packaged library and data. apk_path is
  // recorded beside it, unused.
  static std::string use_data_dir(const std::string& data_path, const std::string& apk_path);
  // Tests replace the answer (nullptr: the stand-in above).
  static void SetUseDataDirHook(std::function<std::string(const std::string&, const std::string&)> hook);

  // At start: reads the state file and chooses the library and data to run on; a recorded folder
  // that no longer holds the library falls back to the packaged ones. Logs what it chose.
  static void Start(const std::string& stateFolder);
  // What Start chose: the patch folder, or "" for the packaged library and data.
  static const std::string& activeDataDir();
  static std::string activeLibraryPath();

  // Back to the defaults (tests).
  static void Reset();
};

}  // namespace device
