/*
 * Collects entries in memory and turns them into an archive in Write, which leaves the list
 * unchanged and so can be called again. A symlink is an entry whose bytes are the target path and
 * whose mode marks it as a link.
 */
#include "support/package_builder.h"

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <stdexcept>

namespace qrva::test {

PackageBuilder& PackageBuilder::Add(std::string name, std::string bytes, bool store) {
  entries_.push_back({std::move(name), std::move(bytes), store, false});
  return *this;
}

PackageBuilder& PackageBuilder::AddSymlink(std::string name, std::string target) {
  entries_.push_back({std::move(name), std::move(target), true, true});
  return *this;
}

void PackageBuilder::Write(const std::string& path) const {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("zip_open failed for " + path);
  for (auto& e : entries_) {
    // The final 0 leaves the buffer with the caller: libzip reads it during zip_close, so entries_
    // must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    zip_int64_t idx = src ? zip_file_add(z, e.name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      // The archive owns the source only once the add has succeeded.
      if (src) zip_source_free(src);
      zip_discard(z);
      throw std::runtime_error("zip_file_add failed for " + e.name);
    }
    auto i = static_cast<zip_uint64_t>(idx);
    if (e.store) zip_set_file_compression(z, i, ZIP_CM_STORE, 0);
    // The Unix mode sits in the upper 16 bits: a link's 0120777 is 0xA1FF, stored as 0xA1FF0000.
    mode_t mode = e.symlink ? (S_IFLNK | 0777) : (S_IFREG | 0644);
    zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode) << 16);
  }
  if (zip_close(z) != 0) {
    std::string msg = zip_strerror(z);
    zip_discard(z);
    throw std::runtime_error("zip_close failed: " + msg);
  }
}

}  // namespace qrva::test
