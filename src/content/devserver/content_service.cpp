#include "content/devserver/content_service.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "content/content_path.h"
#include "content/md5_hex.h"

namespace devserver {

namespace fs = std::filesystem;

namespace {

bool IsMd5Text(std::string_view s) {
  return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Collapse(std::string path) {
  std::string out;
  for (char c : path)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  return out;
}

}  // namespace

ContentService::ContentService(std::string root, std::string prefix) : root_(std::move(root)), prefix_(std::move(prefix)) {
  if (!root_.empty() && root_.back() != '/') root_ += '/';
}

void ContentService::Mount(httplib::Server& server) {
  // The client joins its server address and the content folder with a slash of its own, so
  // repeated slashes are taken as one.
  std::string pattern;
  for (char c : Collapse("/" + prefix_)) pattern += c == '/' ? std::string("/+") : std::string(1, c);
  server.Get(pattern + ".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
}

void ContentService::Stopping() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopCv_.notify_all();
}

void ContentService::SetFault(const std::string& contentPath, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[contentPath] = fault;
}

void ContentService::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

void ContentService::SetResponseDelay(int milliseconds) {
  std::lock_guard lock(mutex_);
  delayMs_ = milliseconds;
}

std::vector<ContentService::Request> ContentService::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t ContentService::CountRequests(const std::string& contentPath) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto& r : requests_) n += r.path == contentPath;
  return n;
}

int ContentService::MaxInFlight() const {
  std::lock_guard lock(mutex_);
  return maxInFlight_;
}

void ContentService::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  ++clears_;
  maxInFlight_ = inFlight_;
}

std::string ContentService::Md5Of(const std::string& contentPath) {
  {
    std::lock_guard lock(mutex_);
    auto it = md5Cache_.find(contentPath);
    if (it != md5Cache_.end()) return it->second;
  }
  std::string md5 = VOVudu::Update::Md5OfFile(root_ + contentPath, nullptr);
  std::lock_guard lock(mutex_);
  md5Cache_[contentPath] = md5;
  return md5;
}

std::string ContentService::Resolve(const std::string& urlPath) {
  std::string path = Collapse(urlPath);
  const std::string prefix = Collapse("/" + prefix_);
  if (path.rfind(prefix, 0) != 0) return "";
  path = path.substr(prefix.size());
  if (!VOVudu::Update::IsSafeContentPath(path)) return "";
  std::error_code ec;
  if (fs::is_regular_file(root_ + path, ec)) return path;
  const size_t cut = path.rfind('_');
  if (cut == std::string::npos) return "";
  const std::string base = path.substr(0, cut);
  const std::string suffix = path.substr(cut + 1);
  if (!fs::is_regular_file(root_ + base, ec)) return "";
  // An address with an MD5 names that version of the file only, as on a content network.
  if (IsMd5Text(suffix) && Md5Of(base) != suffix) return "";
  return base;
}

void ContentService::Handle(const httplib::Request& req, httplib::Response& res) {
  const std::string path = Resolve(req.path);
  Fault fault;
  bool faulty = false;
  int delay = 0;
  size_t record = 0;
  uint64_t generation = 0;
  {
    // Recorded before the answer is made, so a client that has its answer finds it in Requests().
    std::lock_guard lock(mutex_);
    record = requests_.size();
    generation = clears_;
    requests_.push_back({req.target, path, 0});
    delay = delayMs_;
    ++inFlight_;
    maxInFlight_ = std::max(maxInFlight_, inFlight_);
    auto it = faults_.find(path);
    if (it != faults_.end() && it->second.times != 0) {
      fault = it->second;
      faulty = true;
      if (it->second.times > 0) --it->second.times;
    }
  }
  if (delay > 0) {
    std::unique_lock lock(mutex_);
    stopCv_.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stopping_; });
  }
  int status = 200;
  if (path.empty()) {
    status = 404;
    res.status = 404;
  } else if (faulty && fault.kind == Fault::Kind::Status) {
    status = fault.status;
    res.status = fault.status;
    res.set_content("fault", "text/plain");
  } else if (faulty && fault.kind == Fault::Kind::Stall) {
    std::unique_lock lock(mutex_);
    stopCv_.wait_for(lock, std::chrono::duration<double>(fault.stallSeconds), [this] { return stopping_; });
    status = 503;
    res.status = 503;
  } else if (faulty && fault.kind == Fault::Kind::Drop) {
    status = -1;
    const size_t size = static_cast<size_t>(fs::file_size(root_ + path));
    res.set_content_provider(size, "application/octet-stream",
                             [](size_t, size_t, httplib::DataSink&) { return false; });
  } else {
    std::string bytes = ReadAll(root_ + path);
    if (faulty && fault.kind == Fault::Kind::WrongBytes && !bytes.empty()) bytes.back() = static_cast<char>(bytes.back() ^ 0x5a);
    res.set_content(std::move(bytes), "application/octet-stream");
  }
  std::lock_guard lock(mutex_);
  --inFlight_;
  // ClearRequests may have emptied the record while this answer was being made.
  if (generation == clears_) requests_[record].status = status;
}

}  // namespace devserver
