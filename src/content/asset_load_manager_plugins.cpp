/*
 * Caches one root folder in a shared string, filled on demand, and looks up MD5 texts in the
 * update manager's table.
 */
#include "content/asset_load_manager_plugins.h"

#include "content/content_settings.h"
#include "content/update_manager.h"
#include "engine/text.h"

namespace VOVudu::Update {

namespace {
std::string& Folder() {
  static std::string folder;
  return folder;
}
}  // namespace

const std::string& AssetLoadManagerPlugins::DownloadAssetPath() {
  SetDownloadAssetPath();
  return Folder();
}

void AssetLoadManagerPlugins::SetDownloadAssetPath() {
  // Empty marks the folder as not yet taken, so an empty root is asked for again next time.
  if (Folder().empty()) Folder() = ContentSettings::PersistentRoot();
}

std::optional<std::string> AssetLoadManagerPlugins::ChangeAssetPath(std::string_view name) {
  // Copied because the entry only views text the table owns.
  if (const auto* info = UpdateManager::AssetMd5Info().Find(engine::text::LowerAscii(std::string(name)))) return std::string(info->Md5);
  return std::nullopt;
}

void AssetLoadManagerPlugins::Reset() { Folder().clear(); }

}  // namespace VOVudu::Update
