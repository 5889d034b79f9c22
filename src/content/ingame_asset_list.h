// The in-game asset list's ordered set: entries in the order they are written, with a position
// index. Adding appends; removing moves the last entry into the removed one's place. Guarded by
// its owner (WwwDownLoadFile's list lock).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/asset_update_info.h"

namespace Assets::Code::_Net {

class OrderedAssetInfoSet {
 public:
  // Appends the entry; an entry already held under its path is replaced where it stands.
  void Add(const VOVudu::Update::AssetUpdateInfo& info);
  // Removes the entry of the path (the last entry takes its place); false when none.
  bool Remove(const std::string& path);
  bool Contains(const std::string& path) const { return index_.count(path) != 0; }
  void Clear();
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::vector<VOVudu::Update::AssetUpdateInfo>& items() const { return items_; }

  // The asset list text of the entries in set order.
  std::string Serialize() const;

 private:
  std::vector<VOVudu::Update::AssetUpdateInfo> items_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace Assets::Code::_Net
