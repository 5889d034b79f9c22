// Asset lists: one AssetUpdateInfo per content file (path, size and MD5 as text), the path-keyed
// table that keeps its entries in insertion order, and the list's JSON reader and writer. The reader
// is on the start-up and download paths and is built for lists of tens of thousands of entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VOVudu::Update {

struct AssetUpdateInfo {
  std::string Path;
  std::string Size;
  std::string Md5;

  bool operator==(const AssetUpdateInfo&) const = default;
};

// One entry as the table holds it: views of texts the table owns, valid while the table lives and
// until the entry is replaced.
struct AssetInfoRef {
  std::string_view Path;
  std::string_view Size;
  std::string_view Md5;

  bool operator==(const AssetInfoRef&) const = default;
  AssetUpdateInfo ToInfo() const { return {std::string(Path), std::string(Size), std::string(Md5)}; }
};

// Path to entry. Enumerates in insertion order, which is the order the list writers use. The texts
// live in one growing arena (a table read from a list also keeps the list text and views most of its
// texts there) and the index is open-addressed: lists are read often and are large.
class AssetInfoTable {
 public:
  AssetInfoTable() = default;
  AssetInfoTable(const AssetInfoTable& other);
  AssetInfoTable& operator=(const AssetInfoTable& other);
  AssetInfoTable(AssetInfoTable&&) noexcept = default;
  AssetInfoTable& operator=(AssetInfoTable&&) noexcept = default;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool contains(std::string_view path) const { return Find(path) != nullptr; }
  const AssetInfoRef* Find(std::string_view path) const;
  // Adds the entry unless its path is present; returns whether it was added.
  bool Add(std::string_view path, std::string_view size, std::string_view md5);
  bool Add(const AssetUpdateInfo& info) { return Add(info.Path, info.Size, info.Md5); }
  // Adds the entry or replaces the size and MD5 of the one with its path (keeping its place).
  void Set(const AssetUpdateInfo& info);
  void Clear();
  void Reserve(size_t n);

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  // The list reader: it hashes an entry and fetches its slot a few entries ahead of adding it, and
  // keeps the list text so that texts without escapes are viewed in place rather than copied.
  struct Reader;
  friend AssetInfoTable ParseAssetList(std::string_view content, bool timingLine, bool errorsAsInfo,
                                       std::string* fault);
  static uint64_t Hash(std::string_view path);
  void PrefetchSlot(uint64_t hash) const;
  // Adds an entry whose texts the table already owns (stored, or inside a kept block).
  bool AddOwned(std::string_view path, std::string_view size, std::string_view md5, uint64_t hash);
  void Keep(std::unique_ptr<char[]> block) { kept_.push_back(std::move(block)); }
  size_t Slot(std::string_view path, uint64_t hash) const;
  void Rehash(size_t slots);
  std::string_view Store(std::string_view text);

  std::vector<AssetInfoRef> entries_;
  // Each slot holds the upper half of its entry's path hash and the entry index + 1 (0: free), so a
  // probe reads the entry only when the hashes agree.
  std::vector<uint64_t> slots_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::vector<std::unique_ptr<char[]>> kept_;
  size_t chunkLeft_ = 0;
  char* chunkAt_ = nullptr;
};

// Reads an asset list text (the shared reading of the updater and the in-game downloader): entries
// in file order, the first of a repeated path wins ("md5文件有资源重复：" + path, error line), entries
// with an unsafe path are logged and skipped; a text that is not such a list logs an error and gives
// the entries read before the fault. With timingLine the reading time is logged ("---解析耗时---:").
// With errorsAsInfo the read error is logged as an ordinary line. An entry whose "Size" or "Md5" is
// not a text is kept with that member empty (an entry no file can match) and the entries after it
// are still read. With fault, it receives the reason when the text was not read whole (not JSON, not
// an array, an entry that is not an object or has no "Path"), else "". Any thread (lines from pool
// threads reach the log callbacks at the next frame).
AssetInfoTable ParseAssetList(std::string_view content, bool timingLine = true, bool errorsAsInfo = false,
                              std::string* fault = nullptr);

// The list text every writer in this program emits: [{"Path":…,"Size":…,"Md5":…},…] with no spaces,
// entries in the table's order.
std::string SerializeAssetList(const AssetInfoTable& table);

}  // namespace VOVudu::Update
