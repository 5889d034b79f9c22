#include "content/http_util_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/text.h"

namespace Assets::Code::_Net {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_exiting{false};

// Transfers at once per server ("host:port"), shared by every downloader in the process.
class ServerSlots {
 public:
  // Never destroyed: pool workers may still release a slot while the process exits.
  static ServerSlots& Shared() {
    static ServerSlots* s = new ServerSlots;
    return *s;
  }
  bool Acquire(const std::string& server, int limit, Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    int cap = std::max(1, limit);
    if (!freed_.wait_until(lock, deadline, [&] { return inUse_[server] < cap; })) return false;
    ++inUse_[server];
    return true;
  }
  void Release(const std::string& server) {
    {
      std::lock_guard lock(mutex_);
      if (--inUse_[server] <= 0) inUse_.erase(server);
    }
    freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::map<std::string, int> inUse_;
};

class SlotGuard {
 public:
  SlotGuard(std::string server) : server_(std::move(server)) {}
  ~SlotGuard() { ServerSlots::Shared().Release(server_); }
  SlotGuard(const SlotGuard&) = delete;
  SlotGuard& operator=(const SlotGuard&) = delete;

 private:
  std::string server_;
};

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct CurlText {
  char* p = nullptr;
  ~CurlText() { curl_free(p); }
};

struct TransferState {
  CURL* easy = nullptr;
  const HttpTransferSettings* settings = nullptr;
  const HttpTransfer::OnResponse* onResponse = nullptr;
  const HttpTransfer::OnData* onData = nullptr;
  uint8_t* buffer = nullptr;
  std::size_t capacity = 0;
  std::size_t used = 0;
  Clock::time_point start;
  Clock::time_point lastActivity;
  bool headersDone = false;
  bool responseReported = false;
  bool stoppedByCaller = false;
  bool timedOut = false;
  std::exception_ptr failure;  // a callback's exception, rethrown once curl has returned

  void ReportResponse() {
    if (responseReported) return;
    responseReported = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    if (*onResponse) (*onResponse)(static_cast<int64_t>(length));
  }

  // Hands the gathered bytes over as one read; false when the caller stops.
  bool Deliver() {
    if (used == 0) return true;
    std::size_t n = used;
    used = 0;
    if (!(*onData)(buffer, n)) {
      stoppedByCaller = true;
      return false;
    }
    lastActivity = Clock::now();
    return true;
  }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<TransferState*>(user);
  size_t n = size * count;
  if (n <= 2 && (n == 0 || data[0] == '\r' || data[0] == '\n')) {
    s->headersDone = true;
    s->lastActivity = Clock::now();
  }
  return n;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<TransferState*>(user);
  size_t n = size * count;
  if (g_exiting) return 0;
  try {
    s->ReportResponse();
    // libcurl hands a socket read over in small pieces; they are gathered back into reads.
    for (std::size_t done = 0; done < n;) {
      std::size_t take = std::min(n - done, s->capacity - s->used);
      std::memcpy(s->buffer + s->used, data + done, take);
      s->used += take;
      done += take;
      if (s->used == s->capacity && !s->Deliver()) return 0;
    }
  } catch (...) {
    // Nothing may unwind through libcurl's frames.
    s->failure = std::current_exception();
    return 0;
  }
  s->lastActivity = Clock::now();
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<TransferState*>(user);
  if (g_exiting) return 1;
  if (s->settings->cancel && s->settings->cancel->load()) {
    s->stoppedByCaller = true;
    return 1;
  }
  // Called between socket reads: what has arrived so far makes one read.
  try {
    if (!s->Deliver()) return 1;
  } catch (...) {
    s->failure = std::current_exception();
    return 1;
  }
  auto now = Clock::now();
  auto limit = s->headersDone ? std::chrono::milliseconds(s->settings->readWriteTimeoutMs)
                              : std::chrono::milliseconds(s->settings->timeoutMs);
  auto since = s->headersDone ? s->lastActivity : s->start;
  if (now - since > limit) {
    s->timedOut = true;
    return 1;
  }
  return 0;
}

WebExceptionStatus StatusOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return WebExceptionStatus::NameResolutionFailure;
    case CURLE_COULDNT_CONNECT: return WebExceptionStatus::ConnectFailure;
    case CURLE_RECV_ERROR: return WebExceptionStatus::ReceiveFailure;
    case CURLE_SEND_ERROR: return WebExceptionStatus::SendFailure;
    case CURLE_ABORTED_BY_CALLBACK: return WebExceptionStatus::RequestCanceled;
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_TOO_MANY_REDIRECTS: return WebExceptionStatus::ProtocolError;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return WebExceptionStatus::ConnectionClosed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return WebExceptionStatus::TrustFailure;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED: return WebExceptionStatus::SecureChannelFailure;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING: return WebExceptionStatus::ServerProtocolViolation;
    case CURLE_OPERATION_TIMEDOUT: return WebExceptionStatus::Timeout;
    case CURLE_COULDNT_RESOLVE_PROXY: return WebExceptionStatus::ProxyNameResolutionFailure;
    case CURLE_FILESIZE_EXCEEDED: return WebExceptionStatus::MessageLengthLimitExceeded;
    default: return WebExceptionStatus::UnknownError;
  }
}

void Check(CURLcode code) {
  if (code != CURLE_OK) throw std::runtime_error(std::string("curl set-up failed: ") + curl_easy_strerror(code));
}

// Only HTTP(S) addresses make a request; anything else is refused before a byte is sent. The
// server ("host:port", lower case) whose connections are counted; false with result filled in when
// the address is refused.
bool ServerOf(const std::string& address, std::string& server, HttpTransferResult& result) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) throw std::bad_alloc();
  if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    result.kind = HttpTransferResult::Kind::Other;
    result.message = "Invalid URI: " + address;
    return false;
  }
  CurlText scheme, host, port;
  curl_url_get(url.get(), CURLUPART_SCHEME, &scheme.p, 0);
  std::string schemeText = scheme.p ? engine::text::LowerAscii(scheme.p) : "";
  if (schemeText != "http" && schemeText != "https") {
    result.kind = HttpTransferResult::Kind::NotHttp;
    return false;
  }
  curl_url_get(url.get(), CURLUPART_HOST, &host.p, 0);
  curl_url_get(url.get(), CURLUPART_PORT, &port.p, CURLU_DEFAULT_PORT);
  server = engine::text::LowerAscii(host.p ? host.p : "") + ":" + (port.p ? port.p : "");
  return true;
}

std::unique_ptr<curl_slist, ListDeleter> RequestHeaders(const HttpTransferSettings& settings) {
  std::unique_ptr<curl_slist, ListDeleter> headers;
  auto addHeader = [&](const std::string& h) {
    curl_slist* next = curl_slist_append(headers.get(), h.c_str());
    if (!next) throw std::bad_alloc();
    headers.release();
    headers.reset(next);
  };
  addHeader("Connection: close");  // no keep-alive
  addHeader("Expect:");            // no expect-100-continue handshake
  if (!settings.contentType.empty()) addHeader("Content-Type: " + settings.contentType);
  return headers;
}

// A list of options, one a line: its length is what the transfer is set to.
void SetOptions(CURL* c, TransferState& state, curl_slist* headers, char* errorText) {
  const HttpTransferSettings& settings = *state.settings;
  Check(curl_easy_setopt(c, CURLOPT_URL, settings.url.c_str()));
  Check(curl_easy_setopt(c, CURLOPT_HTTPGET, 1L));
  Check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  Check(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https"));
  Check(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  Check(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L));
  Check(curl_easy_setopt(c, CURLOPT_MAXREDIRS, 50L));
  Check(curl_easy_setopt(c, CURLOPT_PROXY, ""));  // no proxy, whatever the environment says
  Check(curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L));
  Check(curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L));  // an HTTP error status is a protocol error
  Check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  Check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
  Check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, settings.timeoutMs))));
  Check(curl_easy_setopt(c, CURLOPT_BUFFERSIZE,
                         static_cast<long>(std::clamp<std::size_t>(state.capacity, 1024, CURL_MAX_READ_SIZE))));
  Check(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers));
  Check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText));
  Check(curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader));
  Check(curl_easy_setopt(c, CURLOPT_HEADERDATA, &state));
  Check(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite));
  Check(curl_easy_setopt(c, CURLOPT_WRITEDATA, &state));
  Check(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L));
  Check(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress));
  Check(curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state));
}

// How a performed transfer ended, as the caller reads it.
HttpTransferResult Outcome(CURLcode code, TransferState& state, const char* errorText) {
  HttpTransferResult result;
  if (g_exiting) {
    result.kind = HttpTransferResult::Kind::Transport;
    result.status = WebExceptionStatus::RequestCanceled;
    result.message = "The request was canceled: the process is exiting.";
    return result;
  }
  if (code == CURLE_OK) {
    state.ReportResponse();
    if (!state.Deliver()) {
      result.kind = HttpTransferResult::Kind::Stopped;
      return result;
    }
    result.kind = HttpTransferResult::Kind::Completed;
    result.status = WebExceptionStatus::Success;
    return result;
  }
  if (state.stoppedByCaller) {
    result.kind = HttpTransferResult::Kind::Stopped;
    return result;
  }
  result.kind = HttpTransferResult::Kind::Transport;
  if (state.timedOut) {
    result.status = WebExceptionStatus::Timeout;
    result.message = "The operation has timed out.";
  } else {
    result.status = StatusOf(code);
    result.message = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  return result;
}

}  // namespace

const char* WebExceptionStatusName(WebExceptionStatus status) {
  switch (status) {
    case WebExceptionStatus::Success: return "Success";
    case WebExceptionStatus::NameResolutionFailure: return "NameResolutionFailure";
    case WebExceptionStatus::ConnectFailure: return "ConnectFailure";
    case WebExceptionStatus::ReceiveFailure: return "ReceiveFailure";
    case WebExceptionStatus::SendFailure: return "SendFailure";
    case WebExceptionStatus::PipelineFailure: return "PipelineFailure";
    case WebExceptionStatus::RequestCanceled: return "RequestCanceled";
    case WebExceptionStatus::ProtocolError: return "ProtocolError";
    case WebExceptionStatus::ConnectionClosed: return "ConnectionClosed";
    case WebExceptionStatus::TrustFailure: return "TrustFailure";
    case WebExceptionStatus::SecureChannelFailure: return "SecureChannelFailure";
    case WebExceptionStatus::ServerProtocolViolation: return "ServerProtocolViolation";
    case WebExceptionStatus::KeepAliveFailure: return "KeepAliveFailure";
    case WebExceptionStatus::Pending: return "Pending";
    case WebExceptionStatus::Timeout: return "Timeout";
    case WebExceptionStatus::ProxyNameResolutionFailure: return "ProxyNameResolutionFailure";
    case WebExceptionStatus::UnknownError: return "UnknownError";
    case WebExceptionStatus::MessageLengthLimitExceeded: return "MessageLengthLimitExceeded";
    case WebExceptionStatus::CacheEntryNotFound: return "CacheEntryNotFound";
    case WebExceptionStatus::RequestProhibitedByCachePolicy: return "RequestProhibitedByCachePolicy";
    case WebExceptionStatus::RequestProhibitedByProxy: return "RequestProhibitedByProxy";
  }
  return "UnknownError";
}

void HttpTransfer::CancelAtExit() {
  // Made after the pool, so destroyed before it: its destructor runs before the workers are joined.
  struct ExitCancel {
    ~ExitCancel() { g_exiting = true; }
  };
  static ExitCancel cancel;
}

void HttpTransfer::GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init failed");
  });
}

HttpTransferResult HttpTransfer::Get(const HttpTransferSettings& settings, uint8_t* buffer, std::size_t bufferSize,
                                     const OnResponse& onResponse, const OnData& onData) {
  if (!buffer || bufferSize == 0) throw std::invalid_argument("HttpTransfer::Get needs a buffer");
  GlobalInit();
  HttpTransferResult result;
  std::string server;
  if (!ServerOf(settings.url, server, result)) return result;

  TransferState state;
  state.settings = &settings;
  state.onResponse = &onResponse;
  state.onData = &onData;
  state.buffer = buffer;
  state.capacity = bufferSize;
  state.start = Clock::now();
  state.lastActivity = state.start;

  if (!ServerSlots::Shared().Acquire(server, settings.connectionLimit,
                                     state.start + std::chrono::milliseconds(settings.timeoutMs))) {
    result.kind = HttpTransferResult::Kind::Transport;
    result.status = WebExceptionStatus::Timeout;
    result.message = "The operation has timed out.";
    return result;
  }
  SlotGuard slot(server);

  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw std::bad_alloc();
  state.easy = easy.get();
  std::unique_ptr<curl_slist, ListDeleter> headers = RequestHeaders(settings);
  char errorText[CURL_ERROR_SIZE] = {0};
  SetOptions(easy.get(), state, headers.get(), errorText);

  CURLcode code = curl_easy_perform(easy.get());
  if (state.failure) std::rethrow_exception(state.failure);
  return Outcome(code, state, errorText);
}

}  // namespace Assets::Code::_Net
