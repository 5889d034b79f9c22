// An application package for start-up tests: the demo package's files (templates, settings), a
// small "loading.png", and whatever a test adds or replaces, written to a temporary folder and set
// as the application's data path (Android platform).
#pragma once

#include <map>
#include <string>

#include "support/temp_dir.h"

namespace qrva::test {

class StartupPackage {
 public:
  StartupPackage();
  // Replaces (or adds) a file under the package's "assets/" folder; an empty text removes it.
  StartupPackage& Set(const std::string& assetPath, std::string bytes);
  // Writes the package and points the application at it (data path and persistent folder).
  std::string Install();

  const TempDir& dir() const { return dir_; }
  std::string persistentPath() const { return (dir_ / "data").string(); }

  // A PNG header of the given size (enough for the texture reader).
  static std::string Png(int width, int height);

 private:
  TempDir dir_;
  std::map<std::string, std::string> files_;
};

}  // namespace qrva::test
