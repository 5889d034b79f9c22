// The preference store: typed values by key, kept in "prefs.json" in the persistent data folder.
// Loaded on first use, written by Save (and at quit) through a temporary file and a rename, so the
// file on disk is always either the old or the new whole. Main thread only.
#pragma once

#include <string>

namespace engine {

class Prefs {
 public:
  // A key holds one type; reading it as another type gives the default.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = {});
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the store; false (and an error line) when the file cannot be written.
  static bool Save();
  // Whether something was set or deleted since the last load or save (quit saves only then).
  static bool HasUnsavedChanges();
  // Drops what is in memory and reads the file again (unsaved changes are lost).
  static void Reload();
  // The file used: an explicit path, else "prefs.json" in Application::persistentDataPath().
  static std::string FilePath();
  static void SetFilePath(std::string path);
  // Forgets everything in memory and the explicit path (Player::Reset); the file stays.
  static void Reset();
};

}  // namespace engine
