#include "client/launch_file_move.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/version_info.h"
#include "engine/log.h"

namespace fs = std::filesystem;

std::optional<std::string> LaunchFileMove::OldTypeOf(const std::string& versionCode) {
  if (versionCode.starts_with("5.")) return "5";
  if (versionCode.starts_with("3.")) return "4";
  return std::nullopt;
}

std::string LaunchFileMove::DoubleText(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string LaunchFileMove::TipText(size_t index, size_t count) {
  double percent = count ? static_cast<double>(index) / static_cast<double>(count) * 100.0 : 0.0;
  return "迁移资源中(" + DoubleText(percent) + "%)...";
}

bool LaunchFileMove::Prepare(const std::string& root) {
  root_ = root;
  if (!root_.empty() && root_.back() != '/') root_ += '/';
  files_.clear();
  next_ = 0;
  std::ifstream in(root_ + "version/VersionInfo.json", std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  auto record = VOVudu::Update::VersionInfo::Parse(ss.str());
  if (!record) return false;
  auto type = OldTypeOf(record->VersionCode);
  if (!type) return false;
  oldType_ = *type;
  target_ = root_ + oldType_ + "/";
  std::error_code ec;
  if (fs::exists(target_, ec)) return false;

  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string rel = fs::relative(it->path(), root_, ec).generic_string();
    std::replace(rel.begin(), rel.end(), '\\', '/');
    files_.push_back(std::move(rel));
  }
  std::sort(files_.begin(), files_.end());
  return true;
}

bool LaunchFileMove::Step() {
  const std::string typeFolder = oldType_ + "/";
  while (next_ < files_.size()) {
    size_t index = next_++;
    const std::string& rel = files_[index];
    if (rel.starts_with(typeFolder)) continue;  // already in the target folder: no pause here either
    try {
      fs::path to = fs::path(target_) / rel;
      fs::create_directories(to.parent_path());
      if (!fs::exists(to)) fs::rename(fs::path(root_) / rel, to);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("move ") + rel + " failed: " + e.what());
    }
    if (index > 0 && index % 500 == 0) {
      pausedAt_ = index;
      return true;
    }
  }
  return false;
}
