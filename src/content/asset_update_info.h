// Asset lists: one AssetUpdateInfo per content file (path, size and MD5 as text), the path-keyed
// table that keeps its entries in insertion order, and the list's JSON reader and writer. The reader
// is on the start-up and download paths and is built for lists of tens of thousands of entries.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace VOVudu::Update {

struct AssetUpdateInfo {
  std::string Path;
  std::string Size;
  std::string Md5;

  bool operator==(const AssetUpdateInfo&) const = default;
};

// Path to AssetUpdateInfo. Enumerates in insertion order, which is the order the list writers use.
class AssetInfoTable {
 public:
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool contains(std::string_view path) const { return index_.count(path) != 0; }
  const AssetUpdateInfo* Find(std::string_view path) const;
  AssetUpdateInfo* Find(std::string_view path);
  // Adds the entry unless its path is present; returns whether it was added.
  bool Add(AssetUpdateInfo info);
  // Adds the entry or replaces the one with its path (keeping that entry's place).
  void Set(AssetUpdateInfo info);
  void Clear();
  void Reserve(size_t n) { index_.reserve(n); }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  // A deque keeps every entry where it was made, so the index can key on views of the stored paths.
  std::deque<AssetUpdateInfo> entries_;
  std::unordered_map<std::string_view, size_t> index_;
};

// Reads an asset list text (the shared reading of the updater and the in-game downloader): entries
// in file order, the first of a repeated path wins ("md5文件有资源重复：" + path, error line), entries
// with an unsafe path are logged and skipped; a text that is not such a list logs an error and gives
// the entries read before the fault. With timingLine the reading time is logged ("---解析耗时---:").
// With errorsAsInfo the read error is logged as an ordinary line. Any thread (lines from pool
// threads reach the log callbacks at the next frame).
AssetInfoTable ParseAssetList(std::string_view content, bool timingLine = true, bool errorsAsInfo = false);

// The list text every writer in this program emits: [{"Path":…,"Size":…,"Md5":…},…] with no spaces,
// entries in the table's order.
std::string SerializeAssetList(const AssetInfoTable& table);

}  // namespace VOVudu::Update
