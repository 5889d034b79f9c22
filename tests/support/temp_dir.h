// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace qrva::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

  // Writes bytes to a file below the folder, creating its parent folders.
  std::filesystem::path Write(const std::string& rel, const std::string& bytes) const;
  // The whole file as bytes; empty when missing.
  static std::string Read(const std::filesystem::path& p);

 private:
  std::filesystem::path path_;
};

}  // namespace qrva::test
