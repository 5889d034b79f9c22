/*
 * The store is one JSON object in memory, filled from the file by the first access that goes
 * through Values. Getters read it directly, while setters and deletes go through Changed, which
 * also marks it dirty. Nothing reaches the disk until Save, which clears the mark only once the
 * new file is in place.
 */
#include "engine/prefs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/log.h"

namespace engine {

namespace {

struct PrefsState {
  bool loaded = false;
  bool dirty = false;
  std::string explicitPath;
  nlohmann::json values = nlohmann::json::object();
};

PrefsState& P() {
  static PrefsState s;
  return s;
}

nlohmann::json& Values();

nlohmann::json& Changed() {
  // Values must run before the mark is set: a first load clears dirty and would lose the change's
  // mark.
  nlohmann::json& v = Values();
  P().dirty = true;
  return v;
}

nlohmann::json& Values() {
  auto& s = P();
  if (!s.loaded) {
    // Set before reading, so a missing or malformed file gives an empty store and is not tried
    // again on each access.
    s.loaded = true;
    s.dirty = false;
    s.values = nlohmann::json::object();
    std::ifstream in(Prefs::FilePath(), std::ios::binary);
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      // With exceptions turned off, malformed text gives a discarded value, which fails the object
      // test below.
      auto parsed = nlohmann::json::parse(ss.str(), nullptr, false);
      if (parsed.is_object()) {
        s.values = std::move(parsed);
      } else {
        Log::Error("Prefs: " + Prefs::FilePath() + " is not a preference file; starting empty");
      }
    }
  }
  return s.values;
}

bool WriteAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) return false;
    // write may accept only part of the data; the loop continues from where it stopped.
    off += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string Prefs::FilePath() {
  if (!P().explicitPath.empty()) return P().explicitPath;
  const std::string& dir = Application::persistentDataPath();
  return dir.empty() ? std::string("prefs.json") : dir + "/prefs.json";
}

void Prefs::SetFilePath(std::string path) {
  P().explicitPath = std::move(path);
  // The next access loads from the new path, replacing the values in memory.
  P().loaded = false;
}

int Prefs::GetInt(const std::string& key, int def) {
  auto& v = Values();
  auto it = v.find(key);
  return it != v.end() && it->is_number_integer() ? it->get<int>() : def;
}

void Prefs::SetInt(const std::string& key, int value) { Changed()[key] = value; }

float Prefs::GetFloat(const std::string& key, float def) {
  auto& v = Values();
  auto it = v.find(key);
  // An integer in the file does not count as a float: 2 gives the default, 2.0 is read.
  return it != v.end() && it->is_number_float() ? it->get<float>() : def;
}

void Prefs::SetFloat(const std::string& key, float value) { Changed()[key] = static_cast<double>(value); }

std::string Prefs::GetString(const std::string& key, const std::string& def) {
  auto& v = Values();
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : def;
}

void Prefs::SetString(const std::string& key, const std::string& value) { Changed()[key] = value; }

bool Prefs::HasKey(const std::string& key) { return Values().contains(key); }
void Prefs::DeleteKey(const std::string& key) { Changed().erase(key); }
// The file keeps its old keys until Save.
void Prefs::DeleteAll() { Changed() = nlohmann::json::object(); }
bool Prefs::HasUnsavedChanges() { return P().dirty; }

bool Prefs::Save() {
  namespace fs = std::filesystem;
  const std::string path = FilePath();
  // Placed beside the target, so the rename stays within one directory and can replace the file in
  // one step.
  const std::string tmp = path + ".tmp";
  const std::string data = Values().dump(1);
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // The error code is not examined here; if the folder is still missing, open fails and reports
  // it.
  if (!parent.empty()) fs::create_directories(parent, ec);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Prefs: cannot write " + tmp);
    return false;
  }
  // The data must be on disk before the rename makes it the store, or a crash could leave an empty file.
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  // close comes first in the expression so the descriptor is released even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("Prefs: cannot write " + path);
    std::remove(tmp.c_str());
    return false;
  }
  P().dirty = false;
  return true;
}

void Prefs::Reload() {
  P().loaded = false;
  // Loading at once also clears the dirty mark.
  Values();
}

void Prefs::Reset() { P() = PrefsState{}; }

}  // namespace engine
