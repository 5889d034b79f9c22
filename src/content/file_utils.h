// The writer of content files (lists, version records, plain copies). Each write goes to a temporary
// file beside the target that is flushed and then renamed over it, so an interrupted write leaves the
// old file or the new one, never a partial one. Writes of the same target are serialised, so the
// updater, the in-game list writer thread and the package reader can share targets. Any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Assets::Plugins::Code {

class FileUtils {
 public:
  // False, touching nothing, when the path or the text is empty; else writes the UTF-8 text.
  static bool WriteFile(const std::string& filePath, std::string_view data);
  // Lines, each followed by "\n"; false when the path is empty.
  static bool WriteFile(const std::string& filePath, const std::vector<std::string>& data);
  // Bytes (an empty array writes an empty file); false when the path is empty.
  static bool WriteFile(const std::string& filePath, std::span<const uint8_t> data);

  // The same write of bytes (an empty one writes an empty file), throwing what went wrong instead
  // of logging it, for callers that report a failure in their own words.
  static void ReplaceFile(const std::string& filePath, std::string_view bytes);

  // Every file below path at any depth whose name matches the shell pattern type, as full paths joined
  // by "&"; none when the folder is missing.
  static std::optional<std::string> GetFilesByDirectory(const std::string& path, const std::string& type);

  // The lock that serialises writers of one target; writers outside this class that replace a content
  // file hold it around their own write. Writers of other targets never wait for it.
  class PathLock {
   public:
    PathLock(PathLock&& other) noexcept : key_(std::move(other.key_)), held_(std::exchange(other.held_, false)) {}
    PathLock& operator=(PathLock&&) = delete;
    ~PathLock() { unlock(); }
    void unlock();

   private:
    friend class FileUtils;
    explicit PathLock(std::string key);
    std::string key_;
    bool held_ = false;
  };
  static PathLock LockPath(const std::string& filePath);

  // The temporary file a write of filePath goes through.
  static std::string TempPath(const std::string& filePath) { return filePath + "_Temp"; }
};

}  // namespace Assets::Plugins::Code
