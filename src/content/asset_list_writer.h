// Writes content lists off the main thread: the caller hands over the finished text (a snapshot),
// or the changes to a table the writer keeps a copy of, and goes on; one writer thread writes it through FileUtils (temporary file, flush, rename). Per
// target only the latest text waiting is written; the files a text names that were not yet on the
// disk are flushed (with their folders) before the text that names them, so a list on disk never
// names bytes that a crash could lose. Any thread.
#pragma once

#include <string>
#include <vector>

#include "content/asset_update_info.h"

namespace VOVudu::Update {

class AssetListWriter {
 public:
  // Queues text for filePath. The files of syncFirst are flushed before this text or any later one
  // of the same target is written.
  static void Write(const std::string& filePath, std::string text, std::vector<std::string> syncFirst = {});
  // Gives the writer its own copy of the table the list of filePath is made from, so that later
  // writes hand over only what changed (Apply). Replaces an earlier copy; changes not yet applied
  // to that one go with it.
  static void Keep(const std::string& filePath, AssetInfoTable table);
  // Queues the list of filePath made from the kept copy with changes set into it (in order, as
  // AssetInfoTable::Set does); the changes of every Apply are kept, and the text is made on the
  // writer thread when it writes. syncFirst as for Write. Without a kept copy the write fails.
  static void Apply(const std::string& filePath, std::vector<AssetUpdateInfo> changes,
                    std::vector<std::string> syncFirst = {});
  // Lets the kept copy of filePath go once the writes queued for it are done.
  static void Drop(const std::string& filePath);
  // Waits until nothing queued for filePath is left; false when its last write failed.
  static bool Wait(const std::string& filePath);
  // True while a text for filePath is queued or being written (does not wait).
  static bool Busy(const std::string& filePath);
};

}  // namespace VOVudu::Update
