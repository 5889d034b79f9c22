#include "engine/web_request.h"

#include <curl/curl.h>
#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/md5.h"
#include "engine/package.h"
#include "engine/text.h"

namespace engine {

// What the transfer's thread (the network thread, or a local read's worker) and the main thread
// share for one transfer. Fields above the atomics are fixed before the transfer starts; the result
// fields are written by the transfer's thread before it posts its completion and read on the main
// thread by that completion (the post queue orders the two).
struct WebTransfer : std::enable_shared_from_this<WebTransfer> {
  std::string url;
  std::string method;
  std::string body;
  bool hasBody = false;
  bool http = false;
  std::vector<std::pair<std::string, std::string>> headers;
  int timeout = 0;
  WebRequest::Limits limits;
  DownloadHandler::Kind kind = DownloadHandler::Kind::Buffer;
  std::string filePath;
  bool removeFileOnAbort = false;
  bool computeMd5 = false;
  std::weak_ptr<WebRequest> owner;

  std::atomic<bool> abort{false};
  std::atomic<uint64_t> downloaded{0};
  std::atomic<uint64_t> uploaded{0};
  std::atomic<uint64_t> uploadTotal{0};
  std::atomic<int64_t> contentLength{-1};
  std::atomic<long> responseCode{0};

  WebRequest::Result result = WebRequest::Result::InProgress;
  std::string error;
  std::string buffer;
  std::map<std::string, std::string> responseHeaders;
  std::string statusLine;
  bool headersEnded = false;  // the blank line after the last header block arrived
  std::FILE* file = nullptr;
  std::atomic<bool> fileFailed{false};  // set by the thread that writes the file
  bool tooLarge = false;  // the body passed limits.maxBytes (or announced it would)
  std::unique_ptr<Md5> md5;
  std::string md5Hex;

  // The network thread's own handles for this transfer.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {0};

  // The received chunks on their way to their consumer (the main thread for a scripted handler,
  // the transfer's sink lane for an http file download); the release of the transfer by its
  // threads.
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::string> chunks;
  size_t pending = 0;
  bool pumpPosted = false;
  bool paused = false;    // an http transfer held back until its consumer catches up
  bool released = false;  // the transfer's threads are done with it
  // File downloads over http: the lane that writes them, whether the transfer is in (or on its way
  // to) that lane's queue, and whether the network thread is done with it.
  size_t lane = 0;
  bool laneQueued = false;
  bool netEnded = false;
  bool sinkOpened = false;  // the lane has tried to create the file (lane only)
  std::atomic<bool> createFailed{false};

  static void PostPump(const std::weak_ptr<WebRequest>& owner) {
    MainThread::Post([owner] {
      if (auto r = owner.lock()) r->PumpScriptOnMain();
    });
  }
  static void PostComplete(const std::weak_ptr<WebRequest>& owner) {
    MainThread::Post([owner] {
      if (auto r = owner.lock()) r->OnCompleteOnMain();
    });
  }

  void Wake();
  void WaitReleased() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return released; });
  }
};

namespace {

// A scripted handler that falls this far behind holds up its transfer until the main thread catches up.
constexpr size_t kMaxPendingScriptBytes = 8u << 20;
constexpr size_t kLocalChunk = 64u << 10;
constexpr size_t kSinkLanes = 3;

std::atomic<uint64_t> gSinkPauses{0};
std::atomic<uint64_t> gSinkPeakQueued{0};

size_t PendingBound(const WebTransfer& t) {
  return t.kind == DownloadHandler::Kind::File ? kMaxQueuedFileBytes : kMaxPendingScriptBytes;
}

// Wakes the network thread, if it still runs (callable from any thread, also while the program
// ends).
void WakeNetThread();

// The file sinks of http downloads: a few threads that write (and hash) the received bytes, so the
// network thread only receives. Each transfer is bound to one lane, which takes its chunks in the
// order they arrived and, once the network thread has ended the transfer and every chunk is
// written, ends it (closes the file, posts the completion, releases it). Started with the network
// thread (and so stopped after it, when the program ends).
class SinkLanes {
 public:
  static SinkLanes& Get() {
    static SinkLanes s;
    return s;
  }

  // The lane with the fewest transfers bound to it.
  size_t Bind() {
    std::lock_guard lock(mutex_);
    size_t best = 0;
    for (size_t i = 1; i < kSinkLanes; ++i)
      if (lanes_[i].bound < lanes_[best].bound) best = i;
    ++lanes_[best].bound;
    return best;
  }

  // Puts the transfer in its lane's queue (the caller has set its laneQueued).
  void Post(std::shared_ptr<WebTransfer> t) {
    Lane& lane = lanes_[t->lane];
    {
      std::lock_guard lock(mutex_);
      lane.ready.push_back(std::move(t));
    }
    lane.cv.notify_one();
  }

 private:
  struct Lane {
    std::condition_variable cv;
    std::deque<std::shared_ptr<WebTransfer>> ready;
    size_t bound = 0;
    std::thread thread;
  };

  SinkLanes() {
    for (auto& lane : lanes_) lane.thread = std::thread([this, &lane] { Loop(lane); });
  }
  ~SinkLanes() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    for (auto& lane : lanes_) {
      lane.cv.notify_all();
      lane.thread.join();
    }
  }

  void Loop(Lane& lane) {
    std::unique_lock lock(mutex_);
    for (;;) {
      lane.cv.wait(lock, [&] { return stop_ || !lane.ready.empty(); });
      if (lane.ready.empty()) return;  // stopping with nothing left
      auto t = std::move(lane.ready.front());
      lane.ready.pop_front();
      lock.unlock();
      const bool ended = Drain(*t);
      lock.lock();
      if (ended) --lane.bound;
    }
  }

  // One pass over what the transfer has queued; true when it ended the transfer.
  bool Drain(WebTransfer& t);

  std::mutex mutex_;
  bool stop_ = false;
  Lane lanes_[kSinkLanes];
};

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Writes (and hashes) bytes into the open file; false once a write has failed.
bool WriteToSink(WebTransfer& t, const char* data, size_t n) {
  if (t.fileFailed.load()) return false;
  if (!t.file || std::fwrite(data, 1, n, t.file) != n) {
    t.fileFailed.store(true);
    return false;
  }
  if (t.md5) t.md5->Update(data, n);
  return true;
}

// Transfer side: hands received bytes to the handler's sink. False stops the transfer.
bool Deliver(WebTransfer& t, const char* data, size_t n) {
  if (t.abort.load()) return false;
  if (t.limits.maxBytes > 0 && n > t.limits.maxBytes - std::min(t.limits.maxBytes, t.downloaded.load())) {
    t.tooLarge = true;
    return false;
  }
  t.downloaded.fetch_add(n);
  switch (t.kind) {
    case DownloadHandler::Kind::Buffer:
      t.buffer.append(data, n);
      return true;
    case DownloadHandler::Kind::File: {
      if (t.http) {
        // Written on the transfer's lane: the network thread only hands the chunk over.
        if (t.fileFailed.load() || t.createFailed.load()) return false;
        std::string chunk(data, n);
        bool post;
        {
          std::lock_guard lock(t.mutex);
          t.chunks.push_back(std::move(chunk));
          t.pending += n;
          post = !t.laneQueued;
          t.laneQueued = true;
          uint64_t peak = gSinkPeakQueued.load();
          while (t.pending > peak && !gSinkPeakQueued.compare_exchange_weak(peak, t.pending)) {
          }
        }
        if (post) SinkLanes::Get().Post(t.shared_from_this());
        return true;
      }
      return WriteToSink(t, data, n);
    }
    case DownloadHandler::Kind::Script: {
      std::unique_lock lock(t.mutex);
      t.cv.wait(lock, [&] { return t.pending < kMaxPendingScriptBytes || t.abort.load(); });
      if (t.abort.load()) return false;
      t.chunks.emplace_back(data, n);
      t.pending += n;
      if (!t.pumpPosted) {
        t.pumpPosted = true;
        lock.unlock();
        WebTransfer::PostPump(t.owner);
      }
      return true;
    }
  }
  return false;
}

bool OpenFileSink(WebTransfer& t) {
  if (t.kind != DownloadHandler::Kind::File) return true;
  std::error_code ec;
  std::filesystem::path p(t.filePath);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  t.file = std::fopen(t.filePath.c_str(), "wb");
  if (!t.file) {
    t.createFailed.store(true);
    return false;
  }
  if (t.computeMd5) t.md5 = std::make_unique<Md5>();
  return true;
}

void CloseFileSink(WebTransfer& t) {
  if (t.file) {
    // The finished bytes start on their way to the disk now (no wait), so a later sync of the file
    // finds most of them written.
    if (std::fflush(t.file) == 0) ::sync_file_range(fileno(t.file), 0, 0, SYNC_FILE_RANGE_WRITE);
    else t.fileFailed.store(true);
    if (std::fclose(t.file) != 0) t.fileFailed.store(true);
    t.file = nullptr;
  }
  if (t.kind == DownloadHandler::Kind::File && t.abort.load() && t.removeFileOnAbort) {
    std::error_code ec;
    std::filesystem::remove(t.filePath, ec);
  }
}

// The common end of every transfer, on its thread: the sink closed, write failures and silent ends
// turned into errors, the completion posted and the transfer released.
void EndTransfer(WebTransfer& t) {
  if (t.fileFailed && !t.abort.load()) {
    t.result = WebRequest::Result::DataProcessingError;
    t.error = "Cannot write file " + t.filePath;
  }
  if (t.tooLarge && !t.abort.load()) {
    t.result = WebRequest::Result::DataProcessingError;
    t.error = "Response too large";
    t.buffer.clear();  // no part of a refused body is handed on
  }
  CloseFileSink(t);
  if (t.fileFailed && !t.abort.load() && t.result == WebRequest::Result::Success) {
    t.result = WebRequest::Result::DataProcessingError;
    t.error = "Cannot write file " + t.filePath;
  }
  if (t.createFailed.load() && !t.abort.load()) {
    // Whatever the answer was, there was nowhere to keep it.
    t.result = WebRequest::Result::DataProcessingError;
    t.error = "Cannot create file " + t.filePath;
  }
  if (t.result == WebRequest::Result::InProgress && !t.abort.load()) {
    t.result = WebRequest::Result::ConnectionError;
    t.error = "Transfer stopped";
  }
  if (t.md5 && t.result == WebRequest::Result::Success && !t.abort.load()) t.md5Hex = t.md5->HexDigest();
  t.md5.reset();
  {
    std::lock_guard lock(t.mutex);
    t.released = true;
  }
  t.cv.notify_all();
  WebTransfer::PostComplete(t.owner);
}

bool SinkLanes::Drain(WebTransfer& t) {
  if (!t.sinkOpened) {
    // The lane's first step, while the request is on its way: creating the file and its folders,
    // the kernel's slowest step of a small download.
    t.sinkOpened = true;
    if (!t.abort.load() && !OpenFileSink(t)) t.createFailed.store(true);
  }
  std::deque<std::string> chunks;
  bool ended;
  {
    std::lock_guard lock(t.mutex);
    chunks.swap(t.chunks);
    ended = t.netEnded;  // then these chunks are the last
  }
  size_t taken = 0;
  for (auto& chunk : chunks) {
    taken += chunk.size();
    // After an abort or a failed write the rest is dropped.
    if (!t.abort.load()) WriteToSink(t, chunk.data(), chunk.size());
  }
  chunks.clear();
  bool again = false, wake = false;
  {
    std::lock_guard lock(t.mutex);
    t.pending -= taken;
    wake = t.paused && t.pending < kMaxQueuedFileBytes;
    if (!ended) {
      // More arrived meanwhile, or the end: back in the queue, behind the lane's other transfers.
      again = !t.chunks.empty() || t.netEnded;
      t.laneQueued = again;
    }
  }
  if (wake) WakeNetThread();
  if (again) Post(t.shared_from_this());
  if (!ended) return false;
  EndTransfer(t);
  return true;
}

void RunLocal(WebTransfer& t, const std::string& bytesOrEmpty, bool fromPackage, const std::string& path) {
  if (fromPackage) {
    t.contentLength.store(static_cast<int64_t>(bytesOrEmpty.size()));
    t.responseCode.store(200);
    for (size_t off = 0; off < bytesOrEmpty.size(); off += kLocalChunk) {
      size_t n = std::min(kLocalChunk, bytesOrEmpty.size() - off);
      if (!Deliver(t, bytesOrEmpty.data() + off, n)) return;
    }
    t.result = WebRequest::Result::Success;
    return;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    t.result = WebRequest::Result::ConnectionError;
    t.error = "Cannot read " + path + ": is a folder";
    return;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    t.result = WebRequest::Result::ConnectionError;
    t.error = "Cannot read " + path + ": no such file";
    return;
  }
  auto size = std::filesystem::file_size(path, ec);
  if (!ec) t.contentLength.store(static_cast<int64_t>(size));
  t.responseCode.store(200);
  std::string chunk(kLocalChunk, '\0');
  bool ok = true;
  while (true) {
    size_t n = std::fread(chunk.data(), 1, chunk.size(), f);
    if (n > 0 && !Deliver(t, chunk.data(), n)) {
      ok = false;
      break;
    }
    if (n < chunk.size()) {
      if (std::ferror(f)) {
        t.result = WebRequest::Result::ConnectionError;
        t.error = "Cannot read " + path;
        ok = false;
      }
      break;
    }
  }
  std::fclose(f);
  if (ok) t.result = WebRequest::Result::Success;
}

// A local read (file:// or a package entry) on its own worker thread.
void RunLocalTransfer(const std::shared_ptr<WebTransfer>& tp) {
  auto& t = *tp;
  constexpr std::string_view kFile = "file://";
  if (OpenFileSink(t)) {
    std::string_view url(t.url);
    if (url.substr(0, kFile.size()) == kFile) {
      RunLocal(t, {}, false, std::string(url.substr(kFile.size())));
    } else if (Package::ParseAddress(url)) {
      std::string bytes, error;
      if (ReadPackageAddress(url, bytes, &error)) {
        RunLocal(t, bytes, true, {});
      } else {
        t.result = WebRequest::Result::ConnectionError;
        t.error = "Cannot read " + t.url + ": " + error;
      }
    } else {
      t.result = WebRequest::Result::ConnectionError;
      t.error = "Unsupported address " + t.url;
    }
  }
  EndTransfer(t);
}

size_t CurlWrite(char* data, size_t size, size_t nmemb, void* user) {
  auto& t = *static_cast<WebTransfer*>(user);
  size_t n = size * nmemb;
  if (t.kind != DownloadHandler::Kind::Buffer) {
    // The network thread serves every transfer: a consumer that falls behind (a scripted handler,
    // a file's lane) pauses its own transfer instead of holding up the thread.
    std::lock_guard lock(t.mutex);
    if (t.abort.load()) return 0;
    if (t.pending >= PendingBound(t)) {
      t.paused = true;
      if (t.kind == DownloadHandler::Kind::File) gSinkPauses.fetch_add(1);
      return CURL_WRITEFUNC_PAUSE;
    }
  }
  return Deliver(t, data, n) ? n : 0;
}

size_t CurlHeader(char* data, size_t size, size_t nmemb, void* user) {
  auto& t = *static_cast<WebTransfer*>(user);
  size_t n = size * nmemb;
  std::string line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line (after a redirect or a 100 Continue) starts a new set of headers.
    t.statusLine = Trim(line);
    t.headersEnded = false;
    t.responseHeaders.clear();
    t.contentLength.store(-1);
    auto sp = t.statusLine.find(' ');
    if (sp != std::string::npos) t.responseCode.store(std::strtol(t.statusLine.c_str() + sp + 1, nullptr, 10));
    return n;
  }
  if (line == "\r\n" || line == "\n") {
    t.headersEnded = true;
    return n;
  }
  auto colon = line.find(':');
  if (colon == std::string::npos) return n;
  std::string name = Trim(line.substr(0, colon));
  std::string value = Trim(line.substr(colon + 1));
  if (text::LowerAscii(name) == "content-length") {
    char* end = nullptr;
    long long len = std::strtoll(value.c_str(), &end, 10);
    if (end && *end == '\0' && len >= 0) t.contentLength.store(len);
    // A body announced beyond the bound is refused before any of it arrives (a short count ends
    // the transfer).
    if (t.limits.maxBytes > 0 && len >= 0 && static_cast<uint64_t>(len) > t.limits.maxBytes &&
        t.responseCode.load() < 300) {
      t.tooLarge = true;
      return 0;
    }
  }
  auto& slot = t.responseHeaders[name];
  slot = slot.empty() ? value : slot + ", " + value;
  return n;
}

int CurlProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
  auto& t = *static_cast<WebTransfer*>(user);
  t.uploaded.store(static_cast<uint64_t>(ulnow));
  if (ultotal > 0) t.uploadTotal.store(static_cast<uint64_t>(ultotal));
  return t.abort.load() ? 1 : 0;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The easy handle of one http(s) transfer; false when curl cannot make one.
bool SetupEasy(WebTransfer& t) {
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  t.easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errbuf);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CurlWrite);
  // A file's chunks are handed to its lane one by one: larger ones make fewer hand-offs.
  if (t.kind == DownloadHandler::Kind::File) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kReceiveBufferBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, CurlHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, CurlProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
  int64_t timeoutMs = t.timeout > 0 ? static_cast<int64_t>(t.timeout) * 1000 : 0;
  if (t.limits.timeoutMs > 0 && (timeoutMs == 0 || t.limits.timeoutMs < timeoutMs)) timeoutMs = t.limits.timeoutMs;
  if (timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  if (t.limits.lowSpeedBytes > 0 && t.limits.lowSpeedSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(t.limits.lowSpeedBytes));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(t.limits.lowSpeedSeconds));
  }

  if (t.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
  } else if (t.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (t.method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.c_str());
  }
  if (t.hasBody || t.method == "POST") {
    // The body lives in the transfer for as long as curl runs, so it is not copied.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    t.uploadTotal.store(t.body.size());
  }
  // curl leaves out a header written "Name:" with nothing after it; "Name;" sends it with an empty value.
  for (auto& [name, value] : t.headers)
    t.headerList = curl_slist_append(t.headerList, (value.empty() ? name + ";" : name + ": " + value).c_str());
  // curl would otherwise wait for a "100 Continue" before larger bodies.
  t.headerList = curl_slist_append(t.headerList, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
  return true;
}

// The outcome of an http(s) transfer that curl has ended (finished: curl reported it done).
void ClassifyHttp(WebTransfer& t, CURLcode code, bool finished, long status) {
  t.responseCode.store(status);
  if (t.tooLarge) {
    t.result = WebRequest::Result::DataProcessingError;
    t.error = "Response too large";
  } else if (!finished) {
    t.result = WebRequest::Result::ConnectionError;
    t.error = "Transfer ended unexpectedly";
  } else if (code == CURLE_OK && !t.headersEnded) {
    // curl accepts an answer that ends inside its headers; its body is unknown, so it is no answer.
    t.result = WebRequest::Result::ConnectionError;
    t.error = "Connection closed before the end of the response headers";
  } else if (code == CURLE_OK) {
    if (status >= 400) {
      t.result = WebRequest::Result::ProtocolError;
      t.error = t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine;
    } else {
      t.result = WebRequest::Result::Success;
    }
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    t.result = WebRequest::Result::ConnectionError;
    t.error = "Request timeout";
  } else if (code == CURLE_WRITE_ERROR && t.fileFailed.load()) {
    t.result = WebRequest::Result::DataProcessingError;
    t.error = "Cannot write file " + t.filePath;
  } else {
    t.result = WebRequest::Result::ConnectionError;
    t.error = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(code));
  }
}

class NetThread;
// The network thread while it runs, for the lanes' wake-ups.
std::mutex gLiveMutex;
NetThread* gLive = nullptr;

// The one network thread: a libcurl multi handle runs every http(s) transfer, so transfers to one
// server share the multi handle's cache of kept-alive connections. Started on the first http(s)
// request; stopped (running transfers aborted) when the program ends.
class NetThread {
 public:
  static NetThread& Get() {
    static NetThread n;
    return n;
  }

  void Add(std::shared_ptr<WebTransfer> t) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(t));
    }
    curl_multi_wakeup(multi_);
  }
  void Wake() { curl_multi_wakeup(multi_); }

 private:
  NetThread() {
    // The lanes come first, so they stop after this thread has handed them its last transfers.
    SinkLanes::Get();
    InitCurlOnce();
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Loop(); });
    std::lock_guard lock(gLiveMutex);
    gLive = this;
  }
  ~NetThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    {
      std::lock_guard lock(gLiveMutex);
      gLive = nullptr;
    }
    curl_multi_cleanup(multi_);
  }

  void Start(const std::shared_ptr<WebTransfer>& t) {
    if (t->kind == DownloadHandler::Kind::File) {
      // Its lane creates the file while the request goes out; the chunks queue behind that step.
      t->lane = SinkLanes::Get().Bind();
      {
        std::lock_guard lock(t->mutex);
        t->laneQueued = true;
      }
      SinkLanes::Get().Post(t);
    }
    if (!SetupEasy(*t) || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
      t->result = WebRequest::Result::ConnectionError;
      t->error = "Cannot start the transfer";
      Release(*t);
      Finish(t);
      return;
    }
    running_.emplace(t->easy, t);
  }

  // The network thread is done with the transfer: a file download ends on its lane, once every
  // chunk handed over before is written; the others end here.
  void Finish(const std::shared_ptr<WebTransfer>& t) {
    if (t->kind != DownloadHandler::Kind::File) {
      EndTransfer(*t);
      return;
    }
    bool post;
    {
      std::lock_guard lock(t->mutex);
      t->netEnded = true;
      post = !t->laneQueued;
      t->laneQueued = true;
    }
    if (post) SinkLanes::Get().Post(t);
  }

  void Release(WebTransfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
  }

  void End(const std::shared_ptr<WebTransfer>& t, CURLcode code, bool finished) {
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    Release(*t);
    if (!t->abort.load()) ClassifyHttp(*t, code, finished, status);
    Finish(t);
  }

  void Loop() {
    for (;;) {
      std::vector<std::shared_ptr<WebTransfer>> fresh;
      bool stopping;
      {
        std::lock_guard lock(mutex_);
        fresh.swap(incoming_);
        stopping = stop_;
      }
      for (auto& t : fresh) Start(t);
      if (stopping) {
        for (auto& [easy, t] : running_) t->abort.store(true);
      }
      for (auto it = running_.begin(); it != running_.end();) {
        auto t = it->second;
        if (t->abort.load()) {
          it = running_.erase(it);
          End(t, CURLE_ABORTED_BY_CALLBACK, false);
          continue;
        }
        bool resume = false;
        {
          std::lock_guard lock(t->mutex);
          if (t->paused && t->pending < PendingBound(*t)) {
            t->paused = false;
            resume = true;
          }
        }
        ++it;
        if (resume) curl_easy_pause(t->easy, CURLPAUSE_CONT);
      }
      if (stopping && running_.empty()) break;
      int active = 0;
      if (curl_multi_perform(multi_, &active) != CURLM_OK) {
        // The multi handle is broken: every transfer ends with an error instead of hanging.
        auto all = std::move(running_);
        running_.clear();
        for (auto& [easy, t] : all) End(t, CURLE_FAILED_INIT, false);
      }
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        auto it = running_.find(easy);
        if (it == running_.end()) continue;
        auto t = it->second;
        running_.erase(it);
        End(t, code, true);
      }
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  std::mutex mutex_;
  std::vector<std::shared_ptr<WebTransfer>> incoming_;
  bool stop_ = false;
  CURLM* multi_ = nullptr;
  std::map<CURL*, std::shared_ptr<WebTransfer>> running_;  // network thread only
  std::thread thread_;
};

void WakeNetThread() {
  std::lock_guard lock(gLiveMutex);
  if (gLive) gLive->Wake();
}

}  // namespace

FileSinkStats GetFileSinkStats() { return {gSinkPauses.load(), gSinkPeakQueued.load()}; }

void WebTransfer::Wake() {
  {
    std::lock_guard lock(mutex);
  }
  cv.notify_all();
  if (http) NetThread::Get().Wake();
}

// ---- forms ----

std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

void WebForm::AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

std::string WebForm::Encode() const {
  std::string out;
  for (auto& [name, value] : fields_) {
    if (!out.empty()) out.push_back('&');
    out += UrlEncode(name);
    out.push_back('=');
    out += UrlEncode(value);
  }
  return out;
}

// ---- handlers ----

const std::string& DownloadHandler::data() const {
  static const std::string empty;
  return empty;
}

DownloadHandlerScript::DownloadHandlerScript(size_t size)
    : DownloadHandler(Kind::Script), own_(std::max<size_t>(size, 1)), buffer_(own_.data()), size_(own_.size()) {}

// ---- request ----

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::string method) {
  auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(method)));
  r->handler_ = std::make_shared<DownloadHandlerBuffer>();
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return Create(std::move(url), "GET"); }

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
  auto r = Create(std::move(url), "POST");
  r->SetUploadData(form.Encode(), "application/x-www-form-urlencoded");
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto r = Create(std::move(url), "POST");
  r->SetUploadData(std::move(body), std::move(contentType));
  return r;
}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (sent_) throw std::logic_error("request headers set after the request was sent");
  // A line break or NUL would end the header line early and a ":" in the name would start the value
  // early: either way the request would carry other headers than the ones given. The value may be a
  // token, so only the name goes into the message.
  auto breaksLine = [](const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; };
  if (name.empty()) throw std::invalid_argument("request header name is empty");
  if (breaksLine(name) || name.find(':') != std::string::npos)
    throw std::invalid_argument("request header name holds a line break, NUL or \":\"");
  if (breaksLine(value)) throw std::invalid_argument("request header " + name + " holds a line break or NUL in its value");
  for (auto& h : headers_) {
    if (text::LowerAscii(h.first) == text::LowerAscii(name)) {
      h.second = value;
      return;
    }
  }
  headers_.emplace_back(name, value);
}

void WebRequest::SetUploadData(std::string body, std::string contentType) {
  if (sent_) throw std::logic_error("upload data set after the request was sent");
  body_ = std::move(body);
  hasBody_ = true;
  bool haveType = std::any_of(headers_.begin(), headers_.end(),
                              [](auto& h) { return text::LowerAscii(h.first) == "content-type"; });
  if (!haveType && !contentType.empty()) headers_.emplace_back("Content-Type", std::move(contentType));
}

void WebRequest::SetDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
  if (sent_) throw std::logic_error("download handler set after the request was sent");
  handler_ = std::move(handler);
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
  if (disposed_) throw std::logic_error("web request used after Dispose");
  if (sent_) throw std::logic_error("web request sent twice");
  sent_ = true;
  auto op = std::make_shared<WebRequestAsyncOperation>(shared_from_this());
  operation_ = op;

  auto t = std::make_shared<WebTransfer>();
  t->url = url_;
  t->method = method_;
  t->body = body_;
  t->hasBody = hasBody_;
  t->headers = headers_;
  t->timeout = timeout;
  t->limits = limits;
  t->owner = weak_from_this();
  if (handler_) {
    t->kind = handler_->kind();
    if (auto* f = dynamic_cast<DownloadHandlerFile*>(handler_.get())) {
      t->filePath = f->path();
      t->removeFileOnAbort = f->removeFileOnAbort;
      t->computeMd5 = f->computeMd5;
      f->md5_.clear();
    }
  }
  transfer_ = t;
  if (text::IsHttpAddress(url_)) {
    t->http = true;
    NetThread::Get().Add(t);
  } else {
    worker_ = std::thread([t] { RunLocalTransfer(t); });
  }
  return op;
}

long WebRequest::responseCode() const {
  if (isDone() || !transfer_) return responseCode_;
  return transfer_->responseCode.load();
}

uint64_t WebRequest::downloadedBytes() const { return transfer_ ? transfer_->downloaded.load() : 0; }

float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  if (!transfer_) return 0.0f;
  int64_t len = transfer_->contentLength.load();
  if (len <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(transfer_->downloaded.load()) / static_cast<double>(len)));
}

uint64_t WebRequest::uploadedBytes() const { return transfer_ ? transfer_->uploaded.load() : 0; }

float WebRequest::uploadProgress() const {
  if (isDone()) return 1.0f;
  if (!transfer_) return 0.0f;
  uint64_t total = transfer_->uploadTotal.load();
  if (total == 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(transfer_->uploaded.load()) / static_cast<double>(total)));
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
  auto want = text::LowerAscii(name);
  for (auto& [k, v] : responseHeaders_) {
    if (text::LowerAscii(k) == want) return v;
  }
  return {};
}

void WebRequest::Finish(Result result, std::string error, bool atBoundary) {
  result_ = result;
  error_ = std::move(error);
  if (transfer_) responseCode_ = transfer_->responseCode.load();
  if (auto op = operation_.lock()) {
    // Completion callbacks run at a frame boundary, also when the request ends inside a call.
    if (atBoundary) op->Finish();
    else MainThread::Post([op] { op->Finish(); });
  }
}

void WebRequest::Abort() {
  if (!sent_ || isDone() || !transfer_) return;
  transfer_->abort.store(true);
  transfer_->Wake();
  Finish(Result::ConnectionError, "Request aborted", false);
}

void WebRequest::JoinWorker() {
  if (worker_.joinable()) worker_.join();
  else if (transfer_ && transfer_->http) transfer_->WaitReleased();
}

void WebRequest::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (transfer_) {
    if (!isDone()) {
      transfer_->abort.store(true);
      transfer_->Wake();
      result_ = Result::ConnectionError;
      error_ = "Request aborted";
    }
    JoinWorker();
  }
  handler_.reset();
}

void WebRequest::PumpScriptOnMain() {
  if (!transfer_) return;
  auto& t = *transfer_;
  std::deque<std::string> chunks;
  {
    std::lock_guard lock(t.mutex);
    chunks.swap(t.chunks);
    t.pending = 0;
    t.pumpPosted = false;
  }
  t.Wake();
  if (isDone() || disposed_) return;
  auto* script = dynamic_cast<DownloadHandlerScript*>(handler_.get());
  if (!script) return;
  if (!contentLengthDelivered_) {
    int64_t len = t.contentLength.load();
    if (len >= 0 || !chunks.empty()) contentLengthDelivered_ = true;
    if (len >= 0) script->ReceiveContentLength(static_cast<uint64_t>(len));
  }
  for (auto& chunk : chunks) {
    size_t off = 0;
    while (off < chunk.size()) {
      size_t n = std::min(script->bufferSize(), chunk.size() - off);
      std::copy_n(chunk.data() + off, n, script->buffer());
      off += n;
      if (!script->ReceiveData(script->buffer(), n)) {
        t.abort.store(true);
        t.Wake();
        Finish(Result::DataProcessingError, "Download handler stopped the transfer", true);
        return;
      }
    }
  }
}

void WebRequest::OnCompleteOnMain() {
  if (!transfer_ || disposed_) return;
  if (!isDone() && handler_ && handler_->kind() == DownloadHandler::Kind::Script) PumpScriptOnMain();
  JoinWorker();
  if (isDone()) return;  // aborted, or stopped by its handler
  auto& t = *transfer_;
  responseHeaders_ = std::move(t.responseHeaders);
  if (handler_) {
    if (auto* file = dynamic_cast<DownloadHandlerFile*>(handler_.get())) {
      file->md5_ = std::move(t.md5Hex);
    } else if (auto* buf = dynamic_cast<DownloadHandlerBuffer*>(handler_.get())) {
      buf->OnBufferComplete(std::move(t.buffer));
    } else if (auto* script = dynamic_cast<DownloadHandlerScript*>(handler_.get())) {
      if (t.result == Result::Success || t.result == Result::ProtocolError) {
        if (!contentLengthDelivered_ && t.contentLength.load() >= 0)
          script->ReceiveContentLength(static_cast<uint64_t>(t.contentLength.load()));
        contentLengthDelivered_ = true;
        script->CompleteContent();
      }
    }
  }
  Finish(t.result, t.error, true);
}

}  // namespace engine
