/*
 * Reads entries out of zip packages and writes new ones. ReadPackageAddress shows the whole read
 * path: ParseAddress splits the address, Shared hands back a cached open archive, and Read checks
 * name, entry type and size before copying bytes out. Each Package guards its archive with its own
 * mutex, and the cache has a separate one. PackageWriter gathers entries in memory and builds the
 * archive only in Write.
 */
#include "engine/package.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <map>

namespace engine {

namespace {

// A failed zip_open returns no archive to ask for a message, only a code. The text is copied
// before zip_error_fini releases it.
std::string ZipErrorText(int code) {
  zip_error_t err;
  zip_error_init_with_code(&err, code);
  std::string text = zip_error_strerror(&err);
  zip_error_fini(&err);
  return text;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Size and time are those seen when the package was opened; Shared compares them with the file on
// disk to notice a replacement.
struct SharedEntry {
  std::shared_ptr<Package> package;
  uintmax_t size = 0;
  std::filesystem::file_time_type mtime;
};

std::mutex g_sharedMutex;
std::map<std::string, SharedEntry> g_shared;

// Reads an opened entry of the recorded size whole into out, then asks for one byte past its end,
// which makes libzip check the entry's CRC.
bool ReadOpenEntry(zip_file_t* file, zip_uint64_t size, const std::string& name, std::string& out, std::string* error) {
  out.resize(static_cast<size_t>(size));
  zip_uint64_t got = 0;
  // zip_fread may return fewer bytes than asked for, so reading goes on until the recorded size is
  // reached.
  while (got < size) {
    zip_int64_t r = zip_fread(file, out.data() + got, size - got);
    if (r < 0) {
      SetError(error, "cannot read entry " + name + ": " + zip_file_strerror(file));
      return false;
    }
    // Zero means the data has ended early; without the break a short entry would loop forever.
    if (r == 0) break;
    got += static_cast<zip_uint64_t>(r);
  }
  if (got != size) {
    SetError(error, "entry " + name + " is shorter than recorded");
    return false;
  }
  char extra;
  // Non-zero covers both bad cases: -1 for a read or CRC error, 1 for data beyond the recorded
  // size.
  if (zip_fread(file, &extra, 1) != 0) {
    SetError(error, "entry " + name + " is damaged: " + zip_file_strerror(file));
    return false;
  }
  return true;
}

}  // namespace

Package::Package(std::string path, zip_t* archive) : path_(std::move(path)), archive_(archive) {}

Package::~Package() {
  // Frees the archive without writing anything back.
  if (archive_) zip_discard(archive_);
}

std::shared_ptr<Package> Package::Open(const std::string& path, std::string* error) {
  int code = 0;
  // The consistency check makes a package whose headers disagree fail here instead of at a later
  // read.
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    SetError(error, "cannot open package " + path + ": " + ZipErrorText(code));
    return nullptr;
  }
  return std::shared_ptr<Package>(new Package(path, archive));
}

std::shared_ptr<Package> Package::Shared(const std::string& path, std::string* error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    SetError(error, "cannot open package " + path + ": " + ec.message());
    return nullptr;
  }
  auto mtime = std::filesystem::last_write_time(path, ec);
  // Held while the package is opened, so two threads asking for the same path open it once.
  std::lock_guard lock(g_sharedMutex);
  // A new path gets an empty slot here, whose null package forces an open. If that fails the slot
  // is erased, and the reference must not be used afterwards.
  auto& slot = g_shared[path];
  // When size or time differ the file is opened again; holders of the old package keep it alive
  // until they let go.
  if (slot.package && slot.size == size && slot.mtime == mtime) return slot.package;
  auto p = Open(path, error);
  if (!p) {
    g_shared.erase(path);
    return nullptr;
  }
  // Kept open for the process: the client reads its package all through a run.
  slot = SharedEntry{p, size, mtime};
  return p;
}

void Package::ClearShared() {
  std::lock_guard lock(g_sharedMutex);
  g_shared.clear();
}

// Accepts relative names with forward slashes only: "a/b" and the folder form "a/b/" pass, while
// "/a", "a/../b", "a//b" and "C:x" are refused.
bool Package::IsSafeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  // An embedded zero byte would end the name early at c_str(), so the entry looked up would differ
  // from the one checked here.
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
    return false;
  size_t start = 0;
  // The <= gives the empty piece after a trailing slash its own turn: "a/b/" has length 4, and the
  // last pass starts at 4 with an empty segment that is allowed.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    auto seg = name.substr(start, end - start);
    if (seg == "." || seg == "..") return false;
    // An empty segment ("a//b") is only acceptable as the trailing slash of a folder entry.
    if (seg.empty() && end != name.size()) return false;
    start = end + 1;
  }
  return true;
}

std::optional<PackageAddress> Package::ParseAddress(std::string_view address) {
  constexpr std::string_view kJar = "jar:file://";
  if (address.substr(0, kJar.size()) == kJar) {
    auto rest = address.substr(kJar.size());
    auto bang = rest.find("!/");
    if (bang == std::string_view::npos || bang == 0) return std::nullopt;
    // After the prefix, "/p/x.apk!/assets/a" splits into "/p/x.apk" and "assets/a"; the 2 skips
    // the "!/".
    return PackageAddress{std::string(rest.substr(0, bang)), std::string(rest.substr(bang + 2))};
  }
  // The bundle-loader form has no scheme; the package path ends at the first "!".
  if (address.find("://") != std::string_view::npos) return std::nullopt;
  auto bang = address.find('!');
  if (bang == std::string_view::npos || bang == 0) return std::nullopt;
  auto entry = address.substr(bang + 1);
  // One leading slash is dropped, so "p!/e" and "p!e" name the same entry. The entry may come out
  // empty, which Read then refuses.
  if (!entry.empty() && entry.front() == '/') entry.remove_prefix(1);
  return PackageAddress{std::string(address.substr(0, bang)), std::string(entry)};
}

// Uses the archive without locking, so callers hold mutex_. Entries with unreadable attributes or
// made on a non-Unix system count as no link.
bool Package::IsSymlink(uint64_t index) const {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive_, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  // The Unix mode sits in the upper 16 bits: a link with mode 0120777 is stored as 0xA1FF0000, and
  // shifting and masking leaves 0120000, which is S_IFLNK.
  return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

std::vector<std::string> Package::List() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  zip_int64_t n = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
    if (!name) continue;
    std::string_view v(name);
    if (v.empty() || v.back() == '/') continue;  // folder entries
    if (!IsSafeEntryName(v) || IsSymlink(static_cast<uint64_t>(i))) continue;
    names.emplace_back(v);
  }
  return names;
}

bool Package::Exists(std::string_view entryName) const {
  if (!IsSafeEntryName(entryName)) return false;
  std::lock_guard lock(mutex_);
  std::string name(entryName);
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  return index >= 0 && !IsSymlink(static_cast<uint64_t>(index));
}

bool Package::Read(std::string_view entryName, std::string& out, std::string* error) const {
  // Cleared at the start and again when reading fails midway, so a false return leaves no partial
  // data in out.
  out.clear();
  std::string name(entryName);
  if (!IsSafeEntryName(entryName)) {
    SetError(error, "refused package entry name: " + name);
    return false;
  }
  std::lock_guard lock(mutex_);
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  if (index < 0) {
    SetError(error, "no entry " + name + " in package " + path_);
    return false;
  }
  auto idx = static_cast<zip_uint64_t>(index);
  if (IsSymlink(idx)) {
    SetError(error, "refused symlink entry " + name + " in package " + path_);
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  // libzip marks which fields it filled in, so the size is used only when its flag is set.
  if (zip_stat_index(archive_, idx, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    SetError(error, "cannot read entry " + name + ": " + zip_strerror(archive_));
    return false;
  }
  // Has to come before ReadOpenEntry, which allocates the full recorded size up front.
  if (st.size > kMaxEntrySize) {
    SetError(error, "entry " + name + " is too large to read");
    return false;
  }
  zip_file_t* file = zip_fopen_index(archive_, idx, 0);
  if (!file) {
    SetError(error, "cannot open entry " + name + ": " + zip_strerror(archive_));
    return false;
  }
  bool ok = ReadOpenEntry(file, st.size, name, out, error);
  zip_fclose(file);
  if (!ok) out.clear();
  return ok;
}

void PackageWriter::Add(std::string entryName, std::string bytes) {
  // Calling back() is fine here because an empty name has already failed the first test. Bad or
  // repeated names throw, whereas Write reports failures by returning false.
  if (!Package::IsSafeEntryName(entryName) || entryName.back() == '/')
    throw std::invalid_argument("refused package entry name: " + entryName);
  for (auto& e : entries_)
    if (e.first == entryName) throw std::invalid_argument("package entry added twice: " + entryName);
  entries_.emplace_back(std::move(entryName), std::move(bytes));
}

bool PackageWriter::Write(const std::string& path, std::string* error) const {
  std::vector<const std::pair<std::string, std::string>*> sorted;
  for (auto& e : entries_) sorted.push_back(&e);
  // Sorting pointers avoids copying the contents, and makes the entry order independent of the
  // order of the Add calls.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });

  if (sorted.empty()) {
    // libzip writes no file at all for an empty archive.
    SetError(error, "package " + path + " would have no entries");
    return false;
  }
  std::error_code ec;
  std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) {
    SetError(error, "cannot create package " + path + ": " + ZipErrorText(code));
    return false;
  }
  auto fail = [&](const std::string& what) {
    // The message is read before zip_discard, which frees z along with its error text.
    SetError(error, what + ": " + zip_strerror(z));
    zip_discard(z);
    return false;
  };
  // 1980-01-01 00:00:00, the earliest DOS time: no build time leaks into the archive.
  constexpr zip_uint16_t kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;
  for (auto* e : sorted) {
    // The final 0 means libzip neither copies nor frees the bytes; it reads them at zip_close, so
    // entries_ must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(z, e->second.data(), e->second.size(), 0);
    if (!src) return fail("cannot add " + e->first);
    zip_int64_t idx = zip_file_add(z, e->first.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      // The archive takes over the source only when the add succeeds, so a failed add leaves it to
      // be freed here.
      zip_source_free(src);
      return fail("cannot add " + e->first);
    }
    auto i = static_cast<zip_uint64_t>(idx);
    if (zip_set_file_compression(z, i, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_dostime(z, i, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(S_IFREG | 0644) << 16) != 0)
      return fail("cannot set up " + e->first);
  }
  // Compression and writing happen in this call. When it fails the archive is still open, so fail
  // can read its error and discard it.
  if (zip_close(z) != 0) return fail("cannot write package " + path);
  return true;
}

// When the address does not parse or the package does not open, out keeps its old contents; only
// Read clears it.
bool ReadPackageAddress(std::string_view address, std::string& out, std::string* error) {
  auto addr = Package::ParseAddress(address);
  if (!addr) {
    if (error) *error = "not a package address: " + std::string(address);
    return false;
  }
  // Holding this pointer keeps the archive open through the read even if ClearShared runs
  // meanwhile.
  auto pkg = Package::Shared(addr->packagePath, error);
  if (!pkg) return false;
  return pkg->Read(addr->entryName, out, error);
}

}  // namespace engine
