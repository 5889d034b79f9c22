// The folder that receives plain copies of packaged files, and the packaged-MD5 lookup of an asset
// name. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VOVudu::Update {

class AssetLoadManagerPlugins {
 public:
  // The persistent content folder, taken on first read and then fixed for the process.
  static const std::string& DownloadAssetPath();
  static void SetDownloadAssetPath();
  // The packaged MD5 of the lower-cased name; none when the packaged list does not hold it.
  static std::optional<std::string> ChangeAssetPath(std::string_view name);
  // Forgets the folder (tests that change the persistent root).
  static void Reset();
};

}  // namespace VOVudu::Update
