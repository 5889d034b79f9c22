/*
 * Answers requests for files under a URL prefix and can swap an answer for a chosen fault. A
 * request passes two steps on one listener thread: Received resolves the address and appends a
 * record, then Handle resolves it again, takes a fault if one is due, holds the answer for the set
 * delay and writes the status into the record. Thread-local values link the steps. FaultSwitch
 * keeps its faults and stop flag in a shared State, which body callbacks hold on to because they
 * run after Handle has returned.
 */
#include "content/devserver/content_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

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

uint16_t PortOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return 0;
}

// Shuts the connection the request came on, both ways, so nothing of an answer reaches the client.
// The listener names no socket to its handlers: the connection is the socket of this process whose
// two ends have the request's ports (the listener still owns the descriptor and closes it).
void CloseConnection(const httplib::Request& req) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
      continue;
    // The client may live in this process too; its socket has the same two ports the other way
    // round, so comparing local with local picks the server's end.
    if (PortOf(local) == req.local_port && PortOf(peer) == req.remote_port) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

std::string Collapse(std::string path) {
  std::string out;
  for (char c : path)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  return out;
}

}  // namespace

// One mutex guards the faults and the stop flag. Nothing resets the flag, so once the server stops
// each later Wait returns true at once.
struct FaultSwitch::State {
  std::mutex mutex;
  std::condition_variable cv;
  bool stopping = false;
  std::map<std::string, Fault> faults;

  // Waits; true once the server stops.
  bool Wait(double seconds) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
  }
};

FaultSwitch::FaultSwitch() : state_(std::make_shared<State>()) {}

void FaultSwitch::Set(const std::string& key, Fault fault) {
  std::lock_guard lock(state_->mutex);
  state_->faults[key] = fault;
}

void FaultSwitch::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->faults.clear();
}

// Counts down and returns a copy. With times 2, two calls return the fault and the third finds 0
// and returns nothing; the spent entry stays until Set or Clear. A negative count is never
// lowered, so it lasts.
std::optional<Fault> FaultSwitch::Take(const std::string& key) {
  std::lock_guard lock(state_->mutex);
  auto it = state_->faults.find(key);
  if (it == state_->faults.end() || it->second.times == 0) return std::nullopt;
  if (it->second.times > 0) --it->second.times;
  return it->second;
}

void FaultSwitch::Stopping() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->cv.notify_all();
}

int FaultSwitch::Answer(const Fault& fault, const httplib::Request& req, std::string bytes, const std::string& contentType,
                        httplib::Response& res) {
  using Kind = Fault::Kind;
  auto state = state_;  // the providers may run after the service is gone
  switch (fault.kind) {
    case Kind::Status:
      res.status = fault.status;
      res.set_content("fault", "text/plain");
      return fault.status;
    case Kind::Stall:
      state->Wait(fault.stallSeconds);
      res.status = 503;
      return 503;
    case Kind::Drop:
      // The provider fails on its first call, after httplib has sent the headers with the full
      // length, and httplib then closes the connection.
      res.set_content_provider(bytes.size(), contentType, [](size_t, size_t, httplib::DataSink&) { return false; });
      return -1;
    case Kind::DropMidBody: {
      auto body = std::make_shared<std::string>(std::move(bytes));
      res.set_content_provider(body->size(), contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
        // For 9 bytes half is 4: the first call sends bytes 0 to 3, the next comes with offset 4
        // and fails, while the headers promised 9.
        const size_t half = body->size() / 2;
        if (offset >= half) return false;
        return sink.write(body->data() + offset, half - offset);
      });
      return -1;
    }
    case Kind::Trickle: {
      auto body = std::make_shared<std::string>(std::move(bytes));
      const int ms = fault.trickleMs;
      res.set_content_provider(body->size(), contentType, [body, state, ms](size_t offset, size_t, httplib::DataSink& sink) {
        // The first byte goes out at once and each later one waits, so 10 bytes at 5000 ms take 45
        // s. A stop during a wait ends the body early.
        if (offset > 0 && state->Wait(ms / 1000.0)) return false;
        return sink.write(body->data() + offset, 1);
      });
      return 200;
    }
    case Kind::Oversize: {
      auto body = std::make_shared<std::string>(std::move(bytes));
      const size_t total = body->size() + fault.extraBytes;
      res.set_content_provider(total, contentType, [body, state](size_t offset, size_t length, httplib::DataSink& sink) {
        if (state->Wait(0)) return false;
        if (offset < body->size()) return sink.write(body->data() + offset, body->size() - offset);
        static const std::string zeros(64u << 10, '\0');
        // Zeros go out in pieces of at most 64 KiB, the last cut to what remains. With 10 real and
        // 100000 extra bytes the pieces are 65536 and 34464.
        return sink.write(zeros.data(), std::min(length, zeros.size()));
      });
      return 200;
    }
    case Kind::Refuse:
      CloseConnection(req);
      return -1;
    case Kind::WrongBytes:
      // XOR with a nonzero value always changes the byte and keeps the length, so a size check
      // alone cannot notice it. An empty body stays as it is.
      if (!bytes.empty()) bytes.back() = static_cast<char>(bytes.back() ^ 0x5a);
      res.set_content(std::move(bytes), contentType);
      return 200;
  }
  return 200;
}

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

namespace {
// The record a request of this thread was given before its handler ran (httplib runs the
// pre-routing hook and the handler of one request on the same thread).
thread_local const void* t_recordOwner = nullptr;
thread_local size_t t_recordIndex = 0;
thread_local uint64_t t_recordClears = 0;  // ClearRequests calls when the record was made
}  // namespace

void ContentService::Received(const httplib::Request& req) {
  if (req.method != "GET" || Collapse(req.path).rfind(Collapse("/" + prefix_), 0) != 0) return;
  // Resolve may call Md5Of, which takes mutex_ itself; calling it under the lock would deadlock.
  const std::string path = Resolve(req.path);
  std::lock_guard lock(mutex_);
  t_recordOwner = this;
  t_recordIndex = requests_.size();
  t_recordClears = clears_;
  requests_.push_back({req.target, path, 0});
}

void ContentService::Stopping() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  faults_.Stopping();
}

// The key must be what Resolve returns, without prefix or suffix: a fault on "ui/a" also hits
// "ui/a_" plus its MD5. An address that resolves to nothing gets its 404 and takes no fault.
void ContentService::SetFault(const std::string& contentPath, Fault fault) { faults_.Set(contentPath, fault); }

void ContentService::ClearFaults() { faults_.Clear(); }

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
  const std::string file = root_ + contentPath;
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return "";
  const auto time = fs::last_write_time(file, ec);
  if (ec) return "";
  {
    std::lock_guard lock(mutex_);
    auto it = md5Cache_.find(contentPath);
    if (it != md5Cache_.end() && it->second.size == size && it->second.time == time) return it->second.md5;
  }
  // Hashing runs outside the lock, so a big file does not hold up other requests; two threads may
  // then hash the same file, and each stores its result. Size and time were read first, so a file
  // whose size or time changes during hashing fails the next comparison.
  std::string md5 = VOVudu::Update::Md5OfFile(file, nullptr);
  std::lock_guard lock(mutex_);
  md5Cache_[contentPath] = {size, time, md5};
  return md5;
}

std::string ContentService::Resolve(const std::string& urlPath) {
  std::string path = Collapse(urlPath);
  const std::string prefix = Collapse("/" + prefix_);
  if (path.rfind(prefix, 0) != 0) return "";
  path = path.substr(prefix.size());
  if (!VOVudu::Update::IsSafeContentPath(path)) return "";
  std::error_code ec;
  // The whole name is tried first, so a file with an underscore of its own, such as "ui_main", is
  // found before its ending is taken for a suffix.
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
  const std::optional<Fault> fault = path.empty() ? std::nullopt : faults_.Take(path);
  int delay = 0;
  {
    // The request was recorded by Received before this handler ran.
    std::lock_guard lock(mutex_);
    delay = delayMs_;
    ++inFlight_;
    maxInFlight_ = std::max(maxInFlight_, inFlight_);
  }
  if (delay > 0) {
    std::unique_lock lock(mutex_);
    stopCv_.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stopping_; });
  }
  int status = 200;
  if (path.empty()) {
    status = 404;
    res.status = 404;
  } else if (fault) {
    status = faults_.Answer(*fault, req, ReadAll(root_ + path), "application/octet-stream", res);
  } else {
    res.set_content(ReadAll(root_ + path), "application/octet-stream");
  }
  // If request A has index 0, ClearRequests runs and request B takes index 0, A's count of clears
  // no longer matches and B's status is left alone.
  std::lock_guard lock(mutex_);
  --inFlight_;
  // ClearRequests may have emptied the record while this answer was being made.
  if (t_recordOwner == this && t_recordClears == clears_ && t_recordIndex < requests_.size())
    requests_[t_recordIndex].status = status;
  // httplib also sends HEAD requests to this handler, but Received records only GET; a leftover
  // owner would let one overwrite the record of an earlier request on this thread.
  t_recordOwner = nullptr;
}

}  // namespace devserver
