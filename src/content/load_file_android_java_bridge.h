// Reads packaged files through the Android file plugin, removes the byte-offset scramble and leaves
// a plain copy in persistent storage for the files the recompressor does not rewrite. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LoadFileAndroidJavaBridge {
 public:
  // The plugin's bytes of name (a path inside the package's asset folder), unscrambled with the
  // byte-offset setting; the plain copy of assetName is written when allowed. None when the plugin
  // gives no bytes (then nothing is written).
  static std::optional<std::vector<uint8_t>> SyncLoadStreamingAssestFile(const std::string& name, const std::string& assetName);
  // Every byte b becomes (b - op) mod 256; nothing for op 0.
  static void DecryptBytes(std::vector<uint8_t>& datas, uint8_t op);
  static void DecryptBytes(uint8_t* datas, size_t size, uint8_t op);
  // The plain copy at the download folder + assetName: only for names the recompressor leaves alone,
  // and never over an existing file.
  static void WriteFile(const std::string& assetName, const std::vector<uint8_t>& contentBytes);
};
