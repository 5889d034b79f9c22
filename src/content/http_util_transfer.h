// One HTTP(S) GET over libcurl for the background downloaders (HttpUtil, AssetBundleDownloader):
// the response and read time-outs, the per-server connection limit and the mapping of failures
// to the transport status codes 1-20. Runs on the calling thread (a pool or start thread).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Assets::Code::_Net {

// Transport status of a failed transfer, as the downloaders report it.
enum class WebExceptionStatus {
  Success = 0,
  NameResolutionFailure = 1,
  ConnectFailure = 2,
  ReceiveFailure = 3,
  SendFailure = 4,
  PipelineFailure = 5,
  RequestCanceled = 6,
  ProtocolError = 7,
  ConnectionClosed = 8,
  TrustFailure = 9,
  SecureChannelFailure = 10,
  ServerProtocolViolation = 11,
  KeepAliveFailure = 12,
  Pending = 13,
  Timeout = 14,
  ProxyNameResolutionFailure = 15,
  UnknownError = 16,
  MessageLengthLimitExceeded = 17,
  CacheEntryNotFound = 18,
  RequestProhibitedByCachePolicy = 19,
  RequestProhibitedByProxy = 20,
};

const char* WebExceptionStatusName(WebExceptionStatus status);

struct HttpTransferSettings {
  std::string url;
  int connectionLimit = 100;    // transfers at once to one server
  int timeoutMs = 15000;        // until the response headers are in
  int readWriteTimeoutMs = 30000;  // longest wait for the next body bytes
  std::string contentType;      // request content type, none when empty
  const std::atomic<bool>* cancel = nullptr;  // when set and raised, the transfer stops (Kind::Stopped)
};

struct HttpTransferResult {
  enum class Kind {
    Completed,   // the body was read to its end
    NotHttp,     // the address names no HTTP(S) resource; nothing was sent
    Stopped,     // the data callback asked to stop
    Transport,   // a transport failure; status holds its code
    Other,       // any other failure (bad address, local write failure)
  };
  Kind kind = Kind::Other;
  WebExceptionStatus status = WebExceptionStatus::UnknownError;
  std::string message;
};

class HttpTransfer {
 public:
  // Called once before the first body bytes (or at the end for an empty body) with the
  // response's content length, -1 when the server sends none.
  using OnResponse = std::function<void(int64_t contentLength)>;
  // One read of body bytes, as a stream read gives them: what has arrived, up to the buffer's
  // size; false stops the transfer (Kind::Stopped).
  using OnData = std::function<bool(const uint8_t* data, std::size_t size)>;

  // Blocks until the transfer ends. Body bytes are gathered in buffer (the caller's, at least
  // 1 byte) and handed to onData whenever it is full, whenever the connection has nothing more
  // for now, and at the end.
  static HttpTransferResult Get(const HttpTransferSettings& settings, uint8_t* buffer, std::size_t bufferSize,
                                const OnResponse& onResponse, const OnData& onData);

  // libcurl's process set-up; every entry point of the downloaders calls it on the calling
  // thread before any worker can start a transfer.
  static void GlobalInit();

  // Called right after the first use of the thread pool: when the process exits, transfers still
  // running end at once (RequestCanceled), so the pool's workers can be joined without waiting
  // for downloads to finish.
  static void CancelAtExit();
};

}  // namespace Assets::Code::_Net
