// Builds zip archives for tests: ordinary entries, hostile names and symlink entries, written
// with libzip as they are given (no name checks), so readers can be tried against them.
#pragma once

#include <string>
#include <vector>

namespace qrva::test {

class PackageBuilder {
 public:
  // Adds an entry; `store` keeps it uncompressed (so tests can find and damage its bytes).
  PackageBuilder& Add(std::string name, std::string bytes, bool store = false);
  // Adds a Unix symlink entry pointing at `target`.
  PackageBuilder& AddSymlink(std::string name, std::string target);
  // Writes the archive; throws std::runtime_error on failure.
  void Write(const std::string& path) const;

 private:
  struct Entry {
    std::string name;
    std::string bytes;
    bool store = false;
    bool symlink = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace qrva::test
