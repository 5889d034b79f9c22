// The combined client's move of an older client's persistent files into the folder of the old client
// type. Driven by the start-up component's routine on the main thread, a batch of files per frame.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class LaunchFileMove {
 public:
  // Reads "version/VersionInfo.json" under root (the persistent root without type folder) and lists
  // the files to move. False when there is nothing to do: no readable record, a version that names no
  // old type, or a target folder that exists already.
  bool Prepare(const std::string& root);

  // Handles files until one with index 500, 1000, ... has been handled (then true: the caller shows
  // the tip and waits a frame) or the list is done (false).
  bool Step();

  bool Done() const { return next_ >= files_.size(); }
  const std::string& OldType() const { return oldType_; }
  size_t FileCount() const { return files_.size(); }
  // The tip for the pause after the last Step: "迁移资源中({0}%)..." with the index over the count.
  std::string Tip() const { return TipText(pausedAt_, files_.size()); }

  static std::string TipText(size_t index, size_t count);
  // The shortest text that reads back as the same double (500 / 1200 * 100 gives "41.66666666666667").
  static std::string DoubleText(double value);
  // "5" for a version beginning "5.", "4" for one beginning "3.", else none.
  static std::optional<std::string> OldTypeOf(const std::string& versionCode);

 private:
  std::string root_;
  std::string target_;
  std::string oldType_;
  std::vector<std::string> files_;  // "/"-separated, relative to root_
  size_t next_ = 0;
  size_t pausedAt_ = 0;
};
