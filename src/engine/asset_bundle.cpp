/*
 * Turns bundle bytes from a file, a package address or memory into a named bundle and registers it
 * in a process-wide table that holds one bundle per name until Unload. Direct loads do all of this
 * on the calling thread. Asynchronous ones read and decode on a worker, then post to the main
 * thread, where FinishOnMain installs the bundle and completes the request. Assets are built on
 * first demand by the reader for their type and kept in one slot per entry, so repeated loads
 * share an object. Dependency manifests and recompression are handled here too.
 */
#include "engine/asset_bundle.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/asset_bundle_writer.h"
#include "engine/package.h"
#include "engine/text.h"

namespace engine {

namespace {

// Files above this are not bundles we would write; refuse before reading them into memory.
constexpr uint64_t kMaxBundleFileSize = bundle_format::kMaxBodySize + (64u << 20);

// Guards the table below. It is not recursive, so no code may call Install, Unload or
// GetAllLoadedAssetBundles while holding it.
std::mutex g_loadedMutex;
// The table owns its bundles: one whose caller dropped the pointer stays loaded until it is
// unloaded.
std::map<std::string, std::shared_ptr<AssetBundle>>& Loaded() {
  static std::map<std::string, std::shared_ptr<AssetBundle>> loaded;
  return loaded;
}

// Guards the reader table only for the lookup or the change; readers run without it.
std::mutex g_readersMutex;
std::map<AssetType, AssetBundle::AssetReader>& Readers() {
  // Filled once, on first use, with readers for texts, templates and manifests. Entries of other
  // types cannot be loaded until RegisterAssetType supplies a reader.
  static std::map<AssetType, AssetBundle::AssetReader> readers = [] {
    std::map<AssetType, AssetBundle::AssetReader> r;
    r[AssetType::TextAsset] = [](const std::string& name, std::string bytes, std::string&) -> std::shared_ptr<Asset> {
      return std::make_shared<TextAsset>(name, std::move(bytes));
    };
    r[AssetType::Template] = [](const std::string& name, std::string bytes, std::string& error) -> std::shared_ptr<Asset> {
      // The last argument turns exceptions off: malformed JSON comes back as a discarded value and
      // is tested below.
      auto tree = nlohmann::json::parse(bytes, nullptr, false);
      if (tree.is_discarded() || !tree.is_object()) {
        error = "template is not a JSON object";
        return nullptr;
      }
      return std::make_shared<TemplateAsset>(name, std::move(tree));
    };
    r[AssetType::Manifest] = [](const std::string& name, std::string bytes, std::string& error) -> std::shared_ptr<Asset> {
      AssetBundleManifest::Dependencies deps;
      if (!AssetBundleManifest::Parse(bytes, deps, error)) return nullptr;
      return std::make_shared<AssetBundleManifest>(name, std::move(deps));
    };
    return r;
  }();
  return readers;
}

std::string Describe(const std::string& source) { return source.empty() ? "memory" : source; }

}  // namespace

// Whole-file write through a temporary file and a rename: the target is whole or untouched.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  std::filesystem::path target(path);
  // An error here is not examined; if the folder is still missing, fopen fails next and reports
  // the reason.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Process id and counter keep simultaneous writers apart, in this process and between processes.
  // The first write of "a/b" by process 812 uses "a/b.tmp812_0". The file lies beside its target,
  // so the rename stays within one folder.
  static std::atomic<unsigned> counter{0};
  std::string temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
  // Errors name the file asked for and the reason, not the temporary file.
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The call stands before "&& ok" so that it runs even after an earlier step failed; for fclose
  // below this is what releases the file.
  ok = std::fflush(f) == 0 && ok;
  // The data is forced to disk before the rename; otherwise a crash could leave the new name on
  // incomplete content.
  ok = ::fsync(::fileno(f)) == 0 && ok;
  // Saved at once, because fclose may overwrite errno.
  int err = ok ? 0 : errno;
  ok = std::fclose(f) == 0 && ok;
  // Reached with err still 0 when fclose was the first step to fail.
  if (!ok && err == 0) err = errno;
  std::string reason = err ? std::strerror(err) : "";
  if (ok) {
    std::filesystem::rename(temp, target, ec);
    ok = !ec;
    if (ec) reason = ec.message();
  }
  if (!ok) {
    error = "cannot write " + path + (reason.empty() ? "" : ": " + reason);
    // Removes the partial file; a failure to do so is ignored, as the error to report is already
    // set.
    std::filesystem::remove(temp, ec);
  }
  return ok;
}

const char* AssetTypeName(AssetType type) {
  switch (type) {
    case AssetType::Object: return "Object";
    case AssetType::TextAsset: return "TextAsset";
    case AssetType::Template: return "Template";
    case AssetType::Manifest: return "AssetBundleManifest";
    case AssetType::EmojiData: return "EmojiDataAsset";
  }
  // Reached by a number outside the enumeration, which a cast can produce.
  return "Asset";
}

const char* AssetBundleLoadResultName(AssetBundleLoadResult r) {
  switch (r) {
    case AssetBundleLoadResult::Success: return "Success";
    case AssetBundleLoadResult::Cancelled: return "Cancelled";
    case AssetBundleLoadResult::NotValidAssetBundle: return "NotValidAssetBundle";
    case AssetBundleLoadResult::FailedRead: return "FailedRead";
    case AssetBundleLoadResult::FailedDecompression: return "FailedDecompression";
    case AssetBundleLoadResult::FailedWrite: return "FailedWrite";
    case AssetBundleLoadResult::FailedDeleteRecompressionTarget: return "FailedDeleteRecompressionTarget";
  }
  return "Unknown";
}

// Reads a whole bundle into out, from inside a package if the path parses as a package address,
// otherwise from the file system. For plain files, out is left empty on failure and error holds a
// short reason, to which the callers add the path.
bool ReadBundleSource(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  if (Package::ParseAddress(path)) return ReadPackageAddress(path, out, &error);
  std::error_code ec;
  // Tested first because on Linux a folder can be opened for reading and fails only at the first
  // read.
  if (std::filesystem::is_directory(path, ec)) {
    error = "is a folder";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "no such file";
    return false;
  }
  auto size = std::filesystem::file_size(path, ec);
  // Refuses an oversized file by its reported size. If the size cannot be had, reading goes on and
  // the limit inside the loop applies.
  if (!ec && size > kMaxBundleFileSize) {
    std::fclose(f);
    error = "file is too large";
    return false;
  }
  if (!ec) out.reserve(static_cast<size_t>(size));
  char buf[64 * 1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
    out.append(buf, n);
    // Catches a file that grew after the size check or whose size was unknown; at most one buffer
    // beyond the limit is held.
    if (out.size() > kMaxBundleFileSize) break;
  }
  // The error flag has to be read before fclose ends the stream.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || out.size() > kMaxBundleFileSize) {
    error = failed ? "read error" : "file is too large";
    out.clear();
    return false;
  }
  return true;
}

// ---- manifest ----

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (auto& [name, deps] : deps_) names.push_back(name);
  return names;
}

// An unknown bundle gives an empty list, the same as one without dependencies.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
  auto it = deps_.find(bundle);
  return it == deps_.end() ? std::vector<std::string>{} : it->second;
}

// Lists direct and indirect dependencies once each, a bundle before those it needs. With A needing
// B and C, and both needing D, the result for A is B, D, C: D is found through B and skipped under
// C. It is therefore not a load order with dependencies first.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
  std::vector<std::string> out;
  // Starting with the bundle itself keeps it out of its own result when a chain leads back to it.
  std::set<std::string> seen{bundle};
  // Depth first with an explicit stack, so that long or cyclic chains cannot exhaust the stack.
  std::vector<std::pair<const std::vector<std::string>*, size_t>> stack;
  auto it = deps_.find(bundle);
  if (it == deps_.end()) return out;
  stack.emplace_back(&it->second, 0);
  while (!stack.empty()) {
    auto& [list, i] = stack.back();
    if (i >= list->size()) {
      stack.pop_back();
      continue;
    }
    // The position is advanced before anything is pushed. The emplace_back below can move the
    // stack's storage and leave list and i dangling, so neither may be used after it; dep points
    // into the manifest and stays valid.
    const std::string& dep = (*list)[i++];
    if (!seen.insert(dep).second) continue;
    out.push_back(dep);
    auto d = deps_.find(dep);
    // A dependency with no entry of its own is still listed, but leads no further.
    if (d != deps_.end()) stack.emplace_back(&d->second, 0);
  }
  return out;
}

// The inverse of Parse. Bundle a needing b gives {"bundles":[{"name":"a","dependencies":["b"]}]}.
std::string AssetBundleManifest::Serialize(const Dependencies& deps) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (auto& [name, d] : deps) {
    nlohmann::ordered_json entry;
    entry["name"] = name;
    entry["dependencies"] = d;
    list.push_back(std::move(entry));
  }
  nlohmann::ordered_json root;
  root["bundles"] = std::move(list);
  return root.dump();
}

// All or nothing: any malformed entry empties out and fails the whole manifest. A missing
// "dependencies" field counts as none, and of two entries with the same name the later one wins.
bool AssetBundleManifest::Parse(const std::string& text, Dependencies& out, std::string& error) {
  out.clear();
  auto root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("bundles") || !root["bundles"].is_array()) {
    error = "manifest is not a bundle list";
    return false;
  }
  for (auto& entry : root["bundles"]) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      error = "manifest entry without a name";
      out.clear();
      return false;
    }
    std::vector<std::string> deps;
    if (entry.contains("dependencies")) {
      auto& d = entry["dependencies"];
      if (!d.is_array()) {
        error = "manifest dependencies are not a list";
        out.clear();
        return false;
      }
      for (auto& n : d) {
        if (!n.is_string()) {
          error = "manifest dependency is not a name";
          out.clear();
          return false;
        }
        deps.push_back(n.get<std::string>());
      }
    }
    out[entry["name"].get<std::string>()] = std::move(deps);
  }
  return true;
}

// ---- bundle ----

AssetBundle::AssetBundle(std::string name, std::string source, bundle_format::Decoded decoded)
    : Object(std::move(name)), source_(std::move(source)), compression_(decoded.compression), data_(std::move(decoded)) {
  // Keys are lower-cased here and in each lookup, so "UI/Main" is also found as "ui/main";
  // GetAllAssetNames still returns the stored spelling.
  for (size_t i = 0; i < data_.entries.size(); ++i) index_.emplace(text::LowerAscii(data_.entries[i].name), i);
  // Slot i belongs to entry i and is null until that asset is first loaded.
  loaded_.resize(data_.entries.size());
}

AssetBundle::~AssetBundle() = default;

// Registers a decoded bundle, or logs an error and returns null when its name is taken. The test
// and the insertion share one lock, so two loads of the same name cannot both succeed. The name
// comes from the bundle's content, not from its path.
std::shared_ptr<AssetBundle> AssetBundle::Install(const std::string& source, bundle_format::Decoded decoded) {
  std::lock_guard lock(g_loadedMutex);
  auto& loaded = Loaded();
  if (loaded.count(decoded.name)) {
    Log::Error("The AssetBundle '" + decoded.name + "' from " + Describe(source) +
               " can't be loaded because another AssetBundle with the same name is already loaded.");
    return nullptr;
  }
  // Copied first, because decoded is moved from on the next line and the name is needed again as
  // the key.
  auto name = decoded.name;
  auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle(name, source, std::move(decoded)));
  loaded.emplace(name, bundle);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  std::string bytes, error;
  if (!ReadBundleSource(path, bytes, error)) {
    Log::Error("Unable to open AssetBundle " + path + ": " + error);
    return nullptr;
  }
  bundle_format::Decoded decoded;
  if (!bundle_format::Decode(bytes, decoded, error)) {
    Log::Error("Unable to read AssetBundle " + path + ": " + error);
    return nullptr;
  }
  return Install(path, std::move(decoded));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes) {
  std::string error;
  bundle_format::Decoded decoded;
  if (!bundle_format::Decode(bytes, decoded, error)) {
    Log::Error("Unable to read AssetBundle from memory: " + error);
    return nullptr;
  }
  return Install({}, std::move(decoded));
}

// Passed between worker and request without a lock: the worker fills it, and the main thread reads
// the results only after joining the worker.
struct AssetBundleCreateRequest::Work {
  std::string source;  // empty for memory
  std::string bytes;
  bool fromMemory = false;
  bundle_format::Decoded decoded;
  bool ok = false;
  std::string error;
};

// Destroying a joinable std::thread ends the program, so dropping a request early waits here until
// its worker is done.
AssetBundleCreateRequest::~AssetBundleCreateRequest() {
  if (worker_.joinable()) worker_.join();
}

// Last stage of an asynchronous load, posted by the worker. A failed read or decode, or a name
// already in use, is logged and leaves bundle_ null, but the request completes all the same, so
// waiting code is not left hanging.
void AssetBundleCreateRequest::FinishOnMain() {
  if (worker_.joinable()) worker_.join();
  auto& w = *work_;
  if (!w.ok) {
    Log::Error((w.fromMemory ? "Unable to read AssetBundle from memory: " : "Unable to read AssetBundle " + w.source + ": ") +
               w.error);
  } else {
    bundle_ = AssetBundle::Install(w.source, std::move(w.decoded));
  }
  work_.reset();
  // Comes last, so that whoever is told of the completion already finds bundle_ set.
  Complete();
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto req = std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest());
  req->work_ = std::make_shared<AssetBundleCreateRequest::Work>();
  req->work_->source = path;
  // The worker must not own the request: if it held the last reference, the destructor would run
  // on the worker and try to join its own thread. If the caller drops the request, the posted step
  // finds nothing and no bundle is installed.
  std::weak_ptr<AssetBundleCreateRequest> weak = req;
  // Captures the shared work, not the request, so the thread touches none of the request's
  // members.
  req->worker_ = std::thread([work = req->work_, weak] {
    std::string bytes;
    if (ReadBundleSource(work->source, bytes, work->error))
      work->ok = bundle_format::Decode(bytes, work->decoded, work->error);
    MainThread::Post([weak] {
      if (auto r = weak.lock()) r->FinishOnMain();
    });
  });
  return req;
}

// Like LoadFromFileAsync without the reading step; the bytes are moved into the work, so the
// caller need not keep them.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::string bytes) {
  auto req = std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest());
  req->work_ = std::make_shared<AssetBundleCreateRequest::Work>();
  req->work_->fromMemory = true;
  req->work_->bytes = std::move(bytes);
  std::weak_ptr<AssetBundleCreateRequest> weak = req;
  req->worker_ = std::thread([work = req->work_, weak] {
    work->ok = bundle_format::Decode(work->bytes, work->decoded, work->error);
    work->bytes.clear();
    MainThread::Post([weak] {
      if (auto r = weak.lock()) r->FinishOnMain();
    });
  });
  return req;
}

// A snapshot with owning pointers: the bundles in it stay alive even if they are unloaded
// meanwhile.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  std::lock_guard lock(g_loadedMutex);
  std::vector<std::shared_ptr<AssetBundle>> out;
  for (auto& [name, b] : Loaded()) out.push_back(b);
  return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Goes through the snapshot, because Unload takes the table's lock and erases the entry.
  for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

// Replaces any earlier reader for the type, built-in ones included. Assets already loaded are kept
// as they are.
void AssetBundle::RegisterAssetType(AssetType type, AssetReader reader) {
  std::lock_guard lock(g_readersMutex);
  Readers()[type] = std::move(reader);
}

bool AssetBundle::Contains(const std::string& assetName) const {
  return !unloaded_ && index_.count(text::LowerAscii(assetName)) > 0;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (unloaded_) return names;
  for (auto& e : data_.entries) names.push_back(e.name);
  return names;
}

// Returns the asset of entry i, building it if its slot is empty or the held asset was destroyed.
// Requires a bundle that is not unloaded and a valid index, which both callers ensure.
std::shared_ptr<Asset> AssetBundle::LoadIndex(size_t i) {
  if (loaded_[i] && !loaded_[i]->IsDestroyed()) return loaded_[i];
  auto& e = data_.entries[i];
  // Copied under the lock and called after it is released, so a slow reader blocks nobody and a
  // reader may itself register types.
  AssetReader reader;
  {
    std::lock_guard lock(g_readersMutex);
    auto it = Readers().find(static_cast<AssetType>(e.type));
    if (it != Readers().end()) reader = it->second;
  }
  if (!reader) {
    Log::Error("AssetBundle '" + GetName() + "': asset '" + e.name + "' is of an unknown kind " + std::to_string(e.type));
    return nullptr;
  }
  std::string error;
  // The reader receives its own copy of the bytes, so the asset does not depend on data_, which
  // Unload discards.
  auto asset = reader(e.name, std::string(data_.Data(e)), error);
  if (!asset) {
    Log::Error("AssetBundle '" + GetName() + "': cannot read asset '" + e.name + "': " + error);
    return nullptr;
  }
  // Only successes are kept; an entry that failed is tried, and logged, again at the next load.
  loaded_[i] = asset;
  return asset;
}

// Null without a log entry for an unloaded bundle, an unknown name or an entry of another type;
// LoadIndex logs the entries it cannot read. AssetType::Object accepts every type.
std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& name, AssetType type) {
  if (unloaded_) return nullptr;
  auto it = index_.find(text::LowerAscii(name));
  if (it == index_.end()) return nullptr;
  auto& e = data_.entries[it->second];
  if (type != AssetType::Object && static_cast<AssetType>(e.type) != type) return nullptr;
  return LoadIndex(it->second);
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(AssetType type) {
  std::vector<std::shared_ptr<Asset>> out;
  if (unloaded_) return out;
  for (size_t i = 0; i < data_.entries.size(); ++i) {
    if (type != AssetType::Object && static_cast<AssetType>(data_.entries[i].type) != type) continue;
    // Unreadable assets are left out, so the result can be shorter than the list of names.
    if (auto a = LoadIndex(i)) out.push_back(std::move(a));
  }
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& name, AssetType type) {
  auto req = std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest());
  // Keeps the bundle alive until the posted step has run. If Unload comes first, LoadAsset returns
  // null and the request still finishes, with no asset.
  auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
  MainThread::Post([req, self, name, type] {
    req->asset_ = self->LoadAsset(name, type);
    if (req->asset_) req->all_ = {req->asset_};
    req->Finish();
  });
  return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(AssetType type) {
  auto req = std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest());
  auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
  MainThread::Post([req, self, type] {
    req->all_ = self->LoadAllAssets(type);
    // The single-asset result is the first of the list, or null when nothing was loaded.
    if (!req->all_.empty()) req->asset_ = req->all_.front();
    req->Finish();
  });
  return req;
}

// Ends the bundle's use; a second call does nothing. With true, the loaded assets are marked
// unloaded as well; with false, they remain with whoever holds them, but the bundle forgets them.
// Afterwards lookups find nothing and the name is free for a new load.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  unloaded_ = true;
  if (unloadAllLoadedObjects) {
    for (auto& a : loaded_)
      if (a) a->MarkUnloaded();
  }
  loaded_.clear();
  data_ = bundle_format::Decoded{};
  index_.clear();
  MarkDestroyed();
  std::shared_ptr<AssetBundle> keep;  // released outside the lock
  {
    std::lock_guard lock(g_loadedMutex);
    auto it = Loaded().find(GetName());
    // The pointer is compared as well as the name, so that only this bundle's own entry is
    // removed.
    if (it != Loaded().end() && it->second.get() == this) {
      keep = std::move(it->second);
      Loaded().erase(it);
    }
  }
}

// ---- recompression ----

AssetBundleLoadResult AssetBundle::Recompress(const std::string& input, const std::string& output,
                                              const BuildCompression& compression, std::string* error) {
  std::string bytes, why;
  // Hands the reason to a caller who asked for it; error may be null and is left untouched on
  // success.
  auto fail = [&](AssetBundleLoadResult r) {
    if (error) *error = why;
    return r;
  };
  if (!ReadBundleSource(input, bytes, why)) return fail(AssetBundleLoadResult::FailedRead);
  bundle_format::Decoded decoded;
  // The decoder's flag separates data that would not decompress from bytes that are no valid
  // bundle.
  if (!bundle_format::Decode(bytes, decoded, why))
    return fail(decoded.decompressionFailed ? AssetBundleLoadResult::FailedDecompression
                                            : AssetBundleLoadResult::NotValidAssetBundle);
  bytes.clear();
  std::string file;
  // Encoding reports failure by throwing. It is turned into a result here, because an exception
  // leaving the worker thread of RecompressAssetBundleAsync would end the program.
  try {
    file = bundle_format::EncodeFile(decoded.body, compression);
  } catch (const std::exception& e) {
    why = e.what();
    return fail(AssetBundleLoadResult::FailedWrite);
  }
  // The input has been read in full by now and the output is replaced by a rename, so both may
  // name the same file.
  if (!WriteFileAtomically(output, file, why)) return fail(AssetBundleLoadResult::FailedWrite);
  return AssetBundleLoadResult::Success;
}

struct AssetBundleRecompressOperation::Work {
  std::string input, output;
  BuildCompression compression;
  AssetBundleLoadResult result = AssetBundleLoadResult::Success;
  std::string error;
};

// Waits for the worker, so dropping the operation does not cancel it: the output is still written.
AssetBundleRecompressOperation::~AssetBundleRecompressOperation() {
  if (worker_.joinable()) worker_.join();
}

void AssetBundleRecompressOperation::FinishOnMain() {
  if (worker_.joinable()) worker_.join();
  result_ = work_->result;
  // Gives "Success", or the result's name and the reason, such as "FailedRead: no such file".
  message_ = AssetBundleLoadResultName(result_);
  if (result_ != AssetBundleLoadResult::Success) message_ += ": " + work_->error;
  work_.reset();
  Complete();
}

std::shared_ptr<AssetBundleRecompressOperation> AssetBundle::RecompressAssetBundleAsync(
    const std::string& input, const std::string& output, const BuildCompression& compression, int priority) {
  auto op = std::shared_ptr<AssetBundleRecompressOperation>(new AssetBundleRecompressOperation());
  // Stored on the operation only; the worker thread is started without regard to it.
  op->SetPriority(priority);
  op->input_ = input;
  op->output_ = output;
  op->work_ = std::make_shared<AssetBundleRecompressOperation::Work>();
  // The worker gets its own copies of the paths, so it need not touch the operation, which it
  // holds only weakly for the same reason as in LoadFromFileAsync.
  op->work_->input = input;
  op->work_->output = output;
  op->work_->compression = compression;
  std::weak_ptr<AssetBundleRecompressOperation> weak = op;
  op->worker_ = std::thread([work = op->work_, weak] {
    work->result = AssetBundle::Recompress(work->input, work->output, work->compression, &work->error);
    MainThread::Post([weak] {
      if (auto r = weak.lock()) r->FinishOnMain();
    });
  });
  return op;
}

}  // namespace engine
