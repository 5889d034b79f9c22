#include "content/ingame_asset_list.h"

namespace Assets::Code::_Net {

void OrderedAssetInfoSet::Add(const VOVudu::Update::AssetUpdateInfo& info) {
  auto it = index_.find(info.Path);
  if (it != index_.end()) {
    items_[it->second] = info;
    return;
  }
  index_.emplace(info.Path, items_.size());
  items_.push_back(info);
}

bool OrderedAssetInfoSet::Remove(const std::string& path) {
  auto it = index_.find(path);
  if (it == index_.end()) return false;
  std::size_t pos = it->second;
  index_.erase(it);
  if (pos + 1 != items_.size()) {
    items_[pos] = std::move(items_.back());
    index_[items_[pos].Path] = pos;
  }
  items_.pop_back();
  return true;
}

void OrderedAssetInfoSet::Clear() {
  items_.clear();
  index_.clear();
}

std::string OrderedAssetInfoSet::Serialize() const {
  VOVudu::Update::AssetInfoTable table;
  table.Reserve(items_.size());
  for (const auto& info : items_) table.Add(info);
  return VOVudu::Update::SerializeAssetList(table);
}

}  // namespace Assets::Code::_Net
