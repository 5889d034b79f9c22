#include "content/file_utils.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace Assets::Plugins::Code {

namespace {

// One lock per target while someone holds or waits for it: a writer of one file never waits for
// the write (and the flush) of another.
struct PathLocks {
  struct Entry {
    std::mutex mutex;
    size_t users = 0;
  };
  std::mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries;

  static PathLocks& Get() {
    static PathLocks locks;
    return locks;
  }
  Entry& Join(const std::string& key) {
    std::lock_guard lock(mutex);
    auto& entry = entries[key];
    if (!entry) entry = std::make_unique<Entry>();
    ++entry->users;
    return *entry;
  }
  void Leave(const std::string& key) {
    std::lock_guard lock(mutex);
    auto it = entries.find(key);
    it->second->mutex.unlock();
    if (--it->second->users == 0) entries.erase(it);
  }
};

[[noreturn]] void ThrowErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

void WriteAll(int fd, const uint8_t* p, size_t n, const std::string& path) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("write " + path);
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Writes the temporary file, flushes it to the disk and renames it over the target; on a failure
// the temporary file is removed and the failure thrown.
void ReplaceOrThrow(const std::string& filePath, const std::function<void(int fd, const std::string& temp)>& fill) {
  auto lock = FileUtils::LockPath(filePath);
  const std::string temp = FileUtils::TempPath(filePath);
  try {
    fs::path parent = fs::path(filePath).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno("open " + temp);
    try {
      fill(fd, temp);
      if (::fsync(fd) != 0) ThrowErrno("fsync " + temp);
    } catch (...) {
      ::close(fd);
      throw;
    }
    if (::close(fd) != 0) ThrowErrno("close " + temp);
    if (::rename(temp.c_str(), filePath.c_str()) != 0) ThrowErrno("rename " + temp);
    // The rename itself reaches the disk with the folder.
    int dfd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  } catch (...) {
    std::error_code ec;
    if (!fs::is_directory(temp, ec)) fs::remove(temp, ec);
    throw;
  }
}

bool Replace(const std::string& filePath, const std::function<void(int fd, const std::string& temp)>& fill) {
  try {
    ReplaceOrThrow(filePath, fill);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Info(std::string("FileUtils.WriteFile is Error : ") + e.what());
    return false;
  }
}

}  // namespace

FileUtils::PathLock::PathLock(std::string key) : key_(std::move(key)) {
  PathLocks::Get().Join(key_).mutex.lock();
  held_ = true;
}

void FileUtils::PathLock::unlock() {
  if (!held_) return;
  held_ = false;
  PathLocks::Get().Leave(key_);
}

FileUtils::PathLock FileUtils::LockPath(const std::string& filePath) {
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(filePath), ec);
  return PathLock(ec ? filePath : abs.lexically_normal().string());
}

bool FileUtils::WriteFile(const std::string& filePath, std::string_view data) {
  if (filePath.empty() || data.empty()) return false;
  return Replace(filePath, [&](int fd, const std::string& temp) {
    WriteAll(fd, reinterpret_cast<const uint8_t*>(data.data()), data.size(), temp);
  });
}

bool FileUtils::WriteFile(const std::string& filePath, const std::vector<std::string>& data) {
  if (filePath.empty()) return false;
  std::string text;
  for (const auto& line : data) {
    text += line;
    text += '\n';
  }
  return Replace(filePath, [&](int fd, const std::string& temp) {
    WriteAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size(), temp);
  });
}

bool FileUtils::WriteFile(const std::string& filePath, std::span<const uint8_t> data) {
  if (filePath.empty()) return false;
  return Replace(filePath, [&](int fd, const std::string& temp) { WriteAll(fd, data.data(), data.size(), temp); });
}

void FileUtils::ReplaceFile(const std::string& filePath, std::string_view bytes) {
  if (filePath.empty()) throw std::invalid_argument("empty file path");
  ReplaceOrThrow(filePath, [&](int fd, const std::string& temp) {
    WriteAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), temp);
  });
}

std::optional<std::string> FileUtils::GetFilesByDirectory(const std::string& path, const std::string& type) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return std::nullopt;
  const std::string prefix = fs::absolute(path, ec).string() + "\\";
  std::string out;
  for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (::fnmatch(type.c_str(), it->path().filename().c_str(), 0) != 0) continue;
    std::string full = fs::absolute(it->path(), ec).string();
    for (size_t at; (at = full.find(prefix)) != std::string::npos;) full.erase(at, prefix.size());
    if (!out.empty()) out += '&';
    out += full;
  }
  return out;
}

}  // namespace Assets::Plugins::Code
