#include "content/zip_helper.h"

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/log.h"
#include "engine/package.h"

namespace fs = std::filesystem;

namespace {

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string ErrorText(zip_error_t* error) { return zip_error_strerror(error); }

bool IsLink(zip_t* z, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Whether path lies inside root after resolving the links that already exist on the way.
bool IsInside(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  auto r = fs::weakly_canonical(root, ec);
  if (ec) return false;
  auto p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto rel = p.lexically_relative(r);
  return !rel.empty() && *rel.begin() != "..";
}

void Unpack(zip_t* z, const std::string& strDirectory, bool overWrite) {
  std::string dir = strDirectory.empty() ? fs::current_path().string() : strDirectory;
  if (dir.back() != '/') dir += '/';
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create " + dir + ": " + ec.message());

  uint64_t written = 0;
  const zip_int64_t count = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(z, index, 0);
    if (!raw) continue;
    const std::string name = raw;
    if (!engine::Package::IsSafeEntryName(name) || IsLink(z, index)) {
      engine::Log::Error("unzip: entry refused: " + name);
      continue;
    }
    const fs::path target = fs::path(dir) / name;
    if (!IsInside(dir, target)) {
      engine::Log::Error("unzip: entry refused: " + name);
      continue;
    }
    if (name.back() == '/') {
      fs::create_directories(target, ec);
      if (ec) throw std::runtime_error("cannot create " + target.string() + ": " + ec.message());
      continue;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0) throw std::runtime_error("cannot read entry " + name + ": " + zip_strerror(z));
    if ((st.valid & ZIP_STAT_SIZE) && st.size > ZipHelper::MaxUnpackedSize - std::min(written, ZipHelper::MaxUnpackedSize))
      throw std::runtime_error("unpacked size above " + std::to_string(ZipHelper::MaxUnpackedSize) + " bytes at " + name);
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot create " + target.parent_path().string() + ": " + ec.message());
    if (fs::exists(fs::symlink_status(target, ec))) {
      if (!overWrite) continue;
      // A link left at the target is replaced, never written through.
      fs::remove(target, ec);
    }
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(z, index, 0), &zip_fclose);
    if (!in) throw std::runtime_error("cannot open entry " + name + ": " + zip_strerror(z));
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + target.string());
    char buffer[2048];
    for (;;) {
      const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
      if (n < 0) throw std::runtime_error("cannot read entry " + name + ": " + zip_file_strerror(in.get()));
      if (n == 0) break;
      // Counted on the bytes really inflated: the recorded sizes are the archive's word only.
      written += static_cast<uint64_t>(n);
      if (written > ZipHelper::MaxUnpackedSize)
        throw std::runtime_error("unpacked size above " + std::to_string(ZipHelper::MaxUnpackedSize) + " bytes at " + name);
      out.write(buffer, n);
    }
    out.close();
    if (!out) throw std::runtime_error("cannot write " + target.string());
  }
}

void AddFile(zip_t* z, const std::string& fileToZip, const std::string& name, int level) {
  zip_source_t* src = zip_source_file(z, fileToZip.c_str(), 0, -1);
  if (!src) throw std::runtime_error("cannot read " + fileToZip + ": " + zip_strerror(z));
  const zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (idx < 0) {
    zip_source_free(src);
    throw std::runtime_error("cannot add " + name + ": " + zip_strerror(z));
  }
  if (zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level)) != 0)
    throw std::runtime_error("cannot set the compression of " + name + ": " + zip_strerror(z));
}

Archive Create(const std::string& zipedFile) {
  int code = 0;
  zip_t* z = zip_open(zipedFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw std::runtime_error("cannot create " + zipedFile + ": " + text);
  }
  return Archive(z);
}

void Close(Archive z, const std::string& zipedFile) {
  if (zip_close(z.get()) != 0) throw std::runtime_error("cannot write " + zipedFile + ": " + zip_strerror(z.get()));
  z.release();
}

}  // namespace

void ZipHelper::UnZip(const std::string& zipedFile, const std::string& strDirectory, const std::string&, bool overWrite) {
  int code = 0;
  Archive z(zip_open(zipedFile.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!z) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw std::runtime_error("cannot open " + zipedFile + ": " + text);
  }
  Unpack(z.get(), strDirectory, overWrite);
}

void ZipHelper::UnZipBytes(std::span<const uint8_t> zipedContent, const std::string& strDirectory, const std::string&,
                           bool overWrite) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(zipedContent.data(), zipedContent.size(), 0, &error);
  if (!src) {
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw std::runtime_error("cannot read the archive: " + text);
  }
  Archive z(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!z) {
    zip_source_free(src);
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw std::runtime_error("cannot read the archive: " + text);
  }
  zip_error_fini(&error);
  Unpack(z.get(), strDirectory, overWrite);
}

void ZipHelper::ZipFile(const std::string& fileToZip, const std::string& filePathInZip, const std::string& zipedFile,
                        int compressionLevel) {
  std::error_code ec;
  if (!fs::is_regular_file(fileToZip, ec)) throw std::runtime_error("file not exist: " + fileToZip);
  Archive z = Create(zipedFile);
  AddFile(z.get(), fileToZip, filePathInZip, compressionLevel);
  Close(std::move(z), zipedFile);
}

void ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile) {
  const auto slash = fileToZip.find_last_of('/');
  ZipFile(fileToZip, slash == std::string::npos ? fileToZip : fileToZip.substr(slash + 1), zipedFile, 5);
}

void ZipHelper::ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile) {
  Archive z = Create(zipedFile);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(strDirectory, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    AddFile(z.get(), it->path().string(), it->path().lexically_relative(strDirectory).generic_string(), 5);
  }
  if (ec) throw std::runtime_error("cannot read " + strDirectory + ": " + ec.message());
  Close(std::move(z), zipedFile);
}
