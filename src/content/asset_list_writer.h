// Writes content lists off the main thread: the caller hands over the finished text (a snapshot)
// and goes on; one writer thread writes it through FileUtils (temporary file, flush, rename). Per
// target only the latest text waiting is written; the files a text names that were not yet on the
// disk are flushed (with their folders) before the text that names them, so a list on disk never
// names bytes that a crash could lose. Any thread.
#pragma once

#include <string>
#include <vector>

namespace VOVudu::Update {

class AssetListWriter {
 public:
  // Queues text for filePath. The files of syncFirst are flushed before this text or any later one
  // of the same target is written.
  static void Write(const std::string& filePath, std::string text, std::vector<std::string> syncFirst = {});
  // Waits until nothing queued for filePath is left; false when its last write failed.
  static bool Wait(const std::string& filePath);
  // True while a text for filePath is queued or being written (does not wait).
  static bool Busy(const std::string& filePath);
};

}  // namespace VOVudu::Update
