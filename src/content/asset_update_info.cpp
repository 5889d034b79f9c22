#include "content/asset_update_info.h"

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "content/content_path.h"
#include "engine/log.h"

namespace VOVudu::Update {

namespace {
uint64_t HashPath(std::string_view path) { return std::hash<std::string_view>{}(path); }
}  // namespace

AssetInfoTable::AssetInfoTable(const AssetInfoTable& other) { *this = other; }

AssetInfoTable& AssetInfoTable::operator=(const AssetInfoTable& other) {
  if (this == &other) return *this;
  Clear();
  Reserve(other.size());
  for (const auto& e : other) Add(e.Path, e.Size, e.Md5);
  return *this;
}

std::string_view AssetInfoTable::Store(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > chunkLeft_) {
    size_t size = std::max<size_t>(text.size(), 256 * 1024);
    chunks_.emplace_back(new char[size]);
    chunkAt_ = chunks_.back().get();
    chunkLeft_ = size;
  }
  std::memcpy(chunkAt_, text.data(), text.size());
  std::string_view stored(chunkAt_, text.size());
  chunkAt_ += text.size();
  chunkLeft_ -= text.size();
  return stored;
}

namespace {
constexpr uint64_t Tag(uint64_t hash) { return hash & 0xffffffff00000000ull; }
constexpr uint32_t Index(uint64_t slot) { return static_cast<uint32_t>(slot); }
}  // namespace

size_t AssetInfoTable::Slot(std::string_view path, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const uint64_t tag = Tag(hash);
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    uint64_t s = slots_[i];
    if (s == 0 || (Tag(s) == tag && entries_[Index(s) - 1].Path == path)) return i;
  }
}

void AssetInfoTable::Rehash(size_t slots) {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(slots, 0);
  const size_t mask = slots - 1;
  for (uint64_t s : old) {
    if (s == 0) continue;
    size_t i = HashPath(entries_[Index(s) - 1].Path) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void AssetInfoTable::Reserve(size_t n) {
  entries_.reserve(n);
  size_t want = 16;
  while (want < n * 2) want <<= 1;
  if (want > slots_.size()) Rehash(want);
}

const AssetInfoRef* AssetInfoTable::Find(std::string_view path) const {
  if (slots_.empty()) return nullptr;
  uint64_t s = slots_[Slot(path, HashPath(path))];
  return s == 0 ? nullptr : &entries_[Index(s) - 1];
}

bool AssetInfoTable::Add(std::string_view path, std::string_view size, std::string_view md5) {
  if ((entries_.size() + 1) * 2 > slots_.size()) Reserve(std::max<size_t>(16, entries_.size() * 2));
  uint64_t hash = HashPath(path);
  size_t i = Slot(path, hash);
  if (slots_[i] != 0) return false;
  entries_.push_back({Store(path), Store(size), Store(md5)});
  slots_[i] = Tag(hash) | static_cast<uint32_t>(entries_.size());
  return true;
}

void AssetInfoTable::Set(const AssetUpdateInfo& info) {
  if (slots_.empty()) Reserve(16);
  size_t i = Slot(info.Path, HashPath(info.Path));
  if (slots_[i] == 0) {
    Add(info);
    return;
  }
  AssetInfoRef& e = entries_[Index(slots_[i]) - 1];
  e.Size = Store(info.Size);
  e.Md5 = Store(info.Md5);
}

void AssetInfoTable::Clear() {
  entries_.clear();
  slots_.clear();
  chunks_.clear();
  chunkLeft_ = 0;
  chunkAt_ = nullptr;
}

namespace {

struct ListError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(simdjson::error_code code, const char* what) {
  if (code) throw ListError(std::string(what) + ": " + simdjson::error_message(code));
}

// Reads a text member; any other kind of value is refused.
std::string_view ReadText(simdjson::dom::element value, std::string_view key) {
  std::string_view text;
  if (value.get(text)) throw ListError("asset list member \"" + std::string(key) + "\" is not a string");
  return text;
}

std::string Quoted(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace); }

}  // namespace

AssetInfoTable ParseAssetList(std::string_view content, bool timingLine, bool errorsAsInfo) {
  auto started = std::chrono::steady_clock::now();
  AssetInfoTable table;
  // Lines about single entries are written after the timing line, in file order.
  std::vector<std::string> entryLines;
  std::string error;
  bool emptyDocument = content.find_first_not_of(" \t\r\n") == std::string_view::npos;
  if (!emptyDocument) {
    try {
      thread_local simdjson::dom::parser parser;
      simdjson::padded_string padded(content);
      simdjson::dom::element doc;
      Check(parser.parse(padded).get(doc), "asset list");
      simdjson::dom::array entries;
      if (doc.get(entries)) throw ListError("asset list is not a JSON array");
      table.Reserve(entries.size());
      for (simdjson::dom::element e : entries) {
        simdjson::dom::object entry;
        if (e.get(entry)) throw ListError("asset list entry is not an object");
        std::string_view path, size, md5;
        bool hasPath = false;
        for (auto field : entry) {
          if (field.key == "Path") {
            path = ReadText(field.value, "Path");
            hasPath = true;
          } else if (field.key == "Size") {
            size = ReadText(field.value, "Size");
          } else if (field.key == "Md5") {
            md5 = ReadText(field.value, "Md5");
          }
        }
        if (!hasPath) throw ListError("asset list entry without \"Path\"");
        if (!IsSafeContentPath(path)) {
          entryLines.push_back("asset list entry skipped, unsafe path: " + Quoted(std::string(path)));
          continue;
        }
        if (!table.Add(path, size, md5)) entryLines.push_back("md5文件有资源重复：" + std::string(path));
      }
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (timingLine) {
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    engine::Log::Info("---解析耗时---:" + std::to_string(took.count()));
  }
  for (const auto& line : entryLines) engine::Log::Error(line);
  if (!error.empty()) {
    if (errorsAsInfo) {
      engine::Log::Info(error);
    } else {
      engine::Log::Error(error);
    }
  }
  return table;
}

std::string SerializeAssetList(const AssetInfoTable& table) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& info : table) {
    list.push_back({{"Path", info.Path}, {"Size", info.Size}, {"Md5", info.Md5}});
  }
  return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace VOVudu::Update
