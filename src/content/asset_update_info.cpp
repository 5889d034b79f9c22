#include "content/asset_update_info.h"

#include <simdjson.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "content/content_path.h"
#include "engine/log.h"

namespace VOVudu::Update {

const AssetUpdateInfo* AssetInfoTable::Find(std::string_view path) const {
  auto it = index_.find(path);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

AssetUpdateInfo* AssetInfoTable::Find(std::string_view path) {
  auto it = index_.find(path);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

bool AssetInfoTable::Add(AssetUpdateInfo info) {
  if (index_.count(info.Path)) return false;
  entries_.push_back(std::move(info));
  index_.emplace(entries_.back().Path, entries_.size() - 1);
  return true;
}

void AssetInfoTable::Set(AssetUpdateInfo info) {
  if (AssetUpdateInfo* existing = Find(info.Path)) {
    existing->Size = std::move(info.Size);
    existing->Md5 = std::move(info.Md5);
    return;
  }
  Add(std::move(info));
}

void AssetInfoTable::Clear() {
  index_.clear();
  entries_.clear();
}

namespace {

struct ListError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Check(simdjson::error_code code, const char* what) {
  if (code) throw ListError(std::string(what) + ": " + simdjson::error_message(code));
}

// Reads one text member; absent members stay empty, any other kind of value is refused.
void ReadText(simdjson::dom::object entry, std::string_view key, std::string& out, bool required) {
  simdjson::dom::element value;
  auto code = entry.at_key(key).get(value);
  if (code == simdjson::NO_SUCH_FIELD) {
    if (required) throw ListError("asset list entry without \"" + std::string(key) + "\"");
    return;
  }
  Check(code, "asset list entry");
  std::string_view text;
  if (value.get(text)) throw ListError("asset list member \"" + std::string(key) + "\" is not a string");
  out.assign(text);
}

}  // namespace

AssetInfoTable ParseAssetList(std::string_view content, bool timingLine, bool errorsAsInfo) {
  auto started = std::chrono::steady_clock::now();
  AssetInfoTable table;
  std::vector<AssetUpdateInfo> read;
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
      read.reserve(entries.size());
      for (simdjson::dom::element e : entries) {
        simdjson::dom::object entry;
        if (e.get(entry)) throw ListError("asset list entry is not an object");
        AssetUpdateInfo info;
        ReadText(entry, "Path", info.Path, true);
        ReadText(entry, "Size", info.Size, false);
        ReadText(entry, "Md5", info.Md5, false);
        read.push_back(std::move(info));
      }
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (timingLine) {
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    engine::Log::Info("---解析耗时---:" + std::to_string(took.count()));
  }
  table.Reserve(read.size());
  for (auto& info : read) {
    if (!IsSafeContentPath(info.Path)) {
      engine::Log::Error("asset list entry skipped, unsafe path: " + nlohmann::json(info.Path).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
      continue;
    }
    if (table.contains(info.Path)) {
      engine::Log::Error("md5文件有资源重复：" + info.Path);
      continue;
    }
    table.Add(std::move(info));
  }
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
