// The application package: a zip archive read through libzip, as the phone reads its installed
// package. Used from any thread (web-request workers, bundle loads); each open package serialises
// its own reads. Entry names that could reach outside the package are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

namespace engine {

// A place inside a package: the package file and the entry name ("assets/config.txt").
struct PackageAddress {
  std::string packagePath;
  std::string entryName;
};

class Package {
 public:
  // Opens the archive; nullptr and an error text when it cannot be read as a zip archive.
  static std::shared_ptr<Package> Open(const std::string& path, std::string* error = nullptr);
  // The same, shared by every caller while the file is unchanged (size and modification time).
  static std::shared_ptr<Package> Shared(const std::string& path, std::string* error = nullptr);
  // Forgets the shared packages (tests that rewrite a package in place call it).
  static void ClearShared();

  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  ~Package();

  const std::string& path() const { return path_; }

  // Every regular entry with an acceptable name, in archive order (refused entries are left out).
  std::vector<std::string> List() const;
  bool Exists(std::string_view entryName) const;
  // The entry's bytes. False and an error text when the name is refused, missing, a symlink,
  // larger than the read limit, or fails its checksum.
  bool Read(std::string_view entryName, std::string& out, std::string* error = nullptr) const;

  // Whether an entry name stays inside the package: relative, "/"-separated, no "." or ".."
  // segment, no backslash, no drive letter, no NUL, not empty.
  static bool IsSafeEntryName(std::string_view name);

  // Reads the two address forms into package and entry:
  //   "jar:file://" + package + "!/" + entry   (the web-request form, "!/assets/...")
  //   package + "!" + entry                     (the bundle-loader form, "!assets/...")
  // nullopt when the text is neither.
  static std::optional<PackageAddress> ParseAddress(std::string_view address);

  // Entries above this size are refused rather than read into memory.
  static constexpr uint64_t kMaxEntrySize = 1ull << 30;

 private:
  Package(std::string path, zip_t* archive);
  bool IsSymlink(uint64_t index) const;

  std::string path_;
  zip_t* archive_;
  mutable std::mutex mutex_;  // libzip archives are not safe for concurrent reads
};

// Writes a package (qrva-pack, tests). Entries are written sorted by name with a fixed time stamp
// and fixed attributes, so the same files always give the same archive bytes.
class PackageWriter {
 public:
  // Throws std::invalid_argument for a name that IsSafeEntryName refuses or one added twice.
  void Add(std::string entryName, std::string bytes);
  size_t size() const { return entries_.size(); }
  // Writes the archive (libzip writes a temporary file and renames it); false and a reason on failure.
  bool Write(const std::string& path, std::string* error = nullptr) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// Reads a package entry by address (either form above); false and an error text on failure.
bool ReadPackageAddress(std::string_view address, std::string& out, std::string* error = nullptr);

}  // namespace engine
