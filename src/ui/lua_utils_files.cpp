// LuaUtils: files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "content/file_utils.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

namespace fs = std::filesystem;
using Assets::Plugins::Code::FileUtils;

namespace {

// A file in the sense of the callers: anything there but a folder.
bool IsFile(const std::string& path) {
  std::error_code ec;
  auto st = fs::status(path, ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

}  // namespace

bool LuaUtils::FileExists(const std::string& path) { return IsFile(path); }

std::string LuaUtils::ReadFileText(const std::string& path) {
  if (!IsFile(path)) return "";
  // Read by hand: a stream would take a failed read for the end of the file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + path);
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      throw std::system_error(err, std::generic_category(), "read " + path);
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

std::string LuaUtils::ReadFileTextByResources(const std::string& path) {
  engine::Log::Info("-------------ReadFileTextByResources--------------");
  auto text = engine::Resources::LoadText(path);
  if (!text) throw std::runtime_error("no packaged text resource " + path);
  engine::Log::Info("-------------ReadFileTextByResources2--------------");
  return *text;
}

void LuaUtils::WriteFileText(const std::string& path, const std::string& text) {
  if (path.empty() || text.empty()) return;
  try {
    FileUtils::ReplaceFile(path, text);
  } catch (const std::exception& e) {
    engine::Log::Info(e.what());
  }
}

bool LuaUtils::WriteFile(const std::string& filePath, const std::optional<std::string>& data) {
  if (!data || filePath.empty()) return false;
  try {
    FileUtils::ReplaceFile(filePath, *data);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Info(std::string("FileUtils.WriteFile is Error : ") + e.what());
    return false;
  }
}

bool LuaUtils::FileWriteBytes(const std::string& path, const std::optional<std::string>& bytes) {
  if (path.empty() || !bytes) return false;
  try {
    FileUtils::ReplaceFile(path, *bytes);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(path + ", FileWriteBytes error : " + e.what());
    return false;
  }
}

void LuaUtils::MoveFile(const std::string& path, const std::string& newPath) {
  if (!IsFile(path)) return;
  std::error_code ec;
  // Deleting the target first would delete the file itself when both name the same one.
  if (fs::equivalent(path, newPath, ec)) return;
  if (IsFile(newPath)) fs::remove(newPath);
  fs::rename(path, newPath, ec);
  if (ec == std::errc::cross_device_link) {
    // Another file system: a copy, then the original goes.
    fs::copy_file(path, newPath, fs::copy_options::overwrite_existing);
    fs::remove(path);
  } else if (ec) {
    throw fs::filesystem_error("move", path, newPath, ec);
  }
}

void LuaUtils::DeleteFile(const std::string& path) {
  if (IsFile(path)) fs::remove(path);
}

void LuaUtils::DeleteDirectory(const std::string& dirPath) {
  std::error_code ec;
  if (!fs::is_directory(dirPath, ec)) return;
  // The callers clear caches they can rebuild; a folder that stays is no failure to them.
  fs::remove_all(dirPath, ec);
}

}  // namespace Assets::Code::_Manager
