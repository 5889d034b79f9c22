// The engine's web request: GET and POST to http(s) (libcurl), file:// and the package's jar:
// addresses, with buffer, file and scripted download handlers. Created, sent and read on the main
// thread. Every http(s) transfer runs on the one network thread, which drives them all through one
// libcurl multi handle, so requests to a server share its kept-alive connections (the bytes of
// file downloads are written and hashed on a few file sink threads beside it); file and package
// reads run on a worker thread each. A completion reaches the operation's callbacks and the
// routines awaiting it at the first frame boundary after the transfer ends (never inside
// SendWebRequest).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/async_operation.h"

namespace engine {

class WebRequest;
struct WebTransfer;

// An ordered POST form, sent URL-encoded ("a=1&b=x%20y") in the order the fields were added.
class WebForm {
 public:
  void AddField(std::string name, std::string value);
  void AddField(std::string name, long long value) { AddField(std::move(name), std::to_string(value)); }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// Percent-encoding of one form component (letters, digits and "-_.~" stay; space becomes "%20").
std::string UrlEncode(const std::string& text);

// Where the body of a response goes. A handler serves one request.
class DownloadHandler {
 public:
  enum class Kind { Buffer, File, Script };
  explicit DownloadHandler(Kind kind) : kind_(kind) {}
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;
  virtual ~DownloadHandler() = default;

  Kind kind() const { return kind_; }
  // The received bytes (buffer handlers, once the request is done; empty otherwise).
  virtual const std::string& data() const;
  std::string text() const { return data(); }

 private:
  Kind kind_;
};

// Keeps the whole body in memory.
class DownloadHandlerBuffer : public DownloadHandler {
 public:
  DownloadHandlerBuffer() : DownloadHandler(Kind::Buffer) {}
  const std::string& data() const override { return data_; }

 protected:
  friend class WebRequest;
  // Main thread, when the request completes; derived handlers (textures) read the bytes here.
  virtual void OnBufferComplete(std::string bytes) { data_ = std::move(bytes); }

 private:
  std::string data_;
};

// Writes the body straight to a file (over http on a file sink thread, for local reads on the
// read's thread; parent folders are created and an existing file is replaced).
class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::string path) : DownloadHandler(Kind::File), path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // Delete the partly written file when the request is aborted.
  bool removeFileOnAbort = false;
  // Hash the body while it is written (set before sending); md5() then gives its digest.
  bool computeMd5 = false;
  // The MD5 of the bytes written, 32 lower-case hexadecimal digits, once the request is done and
  // the file was written whole; "" otherwise or when computeMd5 was not set.
  const std::string& md5() const { return md5_; }

 private:
  friend class WebRequest;
  std::string path_;
  std::string md5_;
};

// Streams the body through a caller's buffer: the handler's callbacks run on the main thread, at
// frame boundaries, with at most buffer-size bytes a call, copied into the caller's buffer.
class DownloadHandlerScript : public DownloadHandler {
 public:
  // Receives through a caller-supplied buffer, which must outlive the request.
  DownloadHandlerScript(uint8_t* buffer, size_t size)
      : DownloadHandler(Kind::Script), buffer_(buffer), size_(size) {}
  // Receives through a buffer of its own of the given size.
  explicit DownloadHandlerScript(size_t size = 4096);

  uint8_t* buffer() const { return buffer_; }
  size_t bufferSize() const { return size_; }

  // Returning false stops the transfer with an error.
  virtual bool ReceiveData(const uint8_t* data, size_t length) {
    (void)data;
    (void)length;
    return true;
  }
  // The announced length of the body, before the first data (only when the server gives one).
  virtual void ReceiveContentLength(uint64_t length) { (void)length; }
  // After the last data, before the request reads as done.
  virtual void CompleteContent() {}

 private:
  std::vector<uint8_t> own_;
  uint8_t* buffer_;
  size_t size_;
};

// An http file download's bytes are written on a file sink thread, not the network thread. When
// more than this waits unwritten, the transfer pauses until its sink has caught up; curl hands
// over at most kReceiveBufferBytes at a time.
inline constexpr size_t kMaxQueuedFileBytes = 4u << 20;
inline constexpr size_t kReceiveBufferBytes = 256u << 10;

// The file sinks' counters since the program started: how often a download paused for its sink,
// and the most bytes one download had waiting.
struct FileSinkStats {
  uint64_t pauses = 0;
  uint64_t peakQueuedBytes = 0;
};
FileSinkStats GetFileSinkStats();

// The operation SendWebRequest returns: done once the request has completed (or was aborted).
class WebRequestAsyncOperation : public AsyncOperation {
 public:
  explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}
  const std::shared_ptr<WebRequest>& webRequest() const { return request_; }

 private:
  friend class WebRequest;
  void Finish() { Complete(); }

  std::shared_ptr<WebRequest> request_;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  static std::shared_ptr<WebRequest> Create(std::string url, std::string method = "GET");
  static std::shared_ptr<WebRequest> Get(std::string url);
  // POST of the form, URL-encoded, with a buffer handler.
  static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
  // POST of raw bytes with the given content type, with a buffer handler.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::string contentType = "application/octet-stream");

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }

  // Before sending. A name given again (in any case) replaces the value; an empty name, a name
  // holding ":", or a name or value holding CR, LF or NUL throws std::invalid_argument.
  void SetRequestHeader(const std::string& name, const std::string& value);
  void SetUploadData(std::string body, std::string contentType);
  void SetDownloadHandler(std::shared_ptr<DownloadHandler> handler);
  const std::shared_ptr<DownloadHandler>& downloadHandler() const { return handler_; }
  // Whole seconds for the whole transfer; 0 means no limit.
  int timeout = 0;
  // Further bounds of an http(s) transfer, 0 meaning none: the whole transfer in milliseconds
  // (fails with "Request timeout"); the body's size (a body that passes it, or announces a length
  // beyond it, fails with "Response too large" at once, also for file:// and package addresses); a
  // low-speed floor (fewer than lowSpeedBytes a second over lowSpeedSeconds fails with "Request
  // timeout"). Set before sending.
  struct Limits {
    int64_t timeoutMs = 0;
    uint64_t maxBytes = 0;
    int64_t lowSpeedBytes = 0;
    int lowSpeedSeconds = 0;
  };
  Limits limits;

  // Starts the transfer. Throws std::logic_error when sent twice or after Dispose.
  std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
  // Stops a running transfer: the request reads as done at once with "Request aborted"; the
  // operation's completion callbacks run at the next frame boundary.
  void Abort();
  // Stops the transfer and releases everything; the request is unusable afterwards.
  void Dispose();

  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  bool isNetworkError() const { return result_ == Result::ConnectionError || result_ == Result::DataProcessingError; }
  bool isHttpError() const { return result_ == Result::ProtocolError; }
  // Either of the two above: the request got no answer, or an error status.
  bool isFailed() const { return isNetworkError() || isHttpError(); }
  // Empty unless the request failed.
  const std::string& error() const { return error_; }
  // The HTTP status (200 for a file or package entry that was read), 0 before an answer.
  long responseCode() const;
  // 0 to 1 from the byte count and the announced length; 1 once done.
  float downloadProgress() const;
  uint64_t downloadedBytes() const;
  float uploadProgress() const;
  uint64_t uploadedBytes() const;
  std::string GetResponseHeader(const std::string& name) const;  // case-insensitive; "" when absent
  const std::map<std::string, std::string>& GetResponseHeaders() const { return responseHeaders_; }

 private:
  friend struct WebTransfer;
  WebRequest(std::string url, std::string method);
  void OnCompleteOnMain();
  void PumpScriptOnMain();
  void JoinWorker();
  // atBoundary: called from the frame's delivery of posted messages, so the operation completes
  // now; otherwise (inside a caller's Abort) its completion is posted to the next boundary.
  void Finish(Result result, std::string error, bool atBoundary);

  std::string url_;
  std::string method_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_;
  bool hasBody_ = false;
  std::shared_ptr<DownloadHandler> handler_;
  std::weak_ptr<WebRequestAsyncOperation> operation_;

  bool sent_ = false;
  bool disposed_ = false;
  bool contentLengthDelivered_ = false;
  Result result_ = Result::InProgress;
  std::string error_;
  long responseCode_ = 0;
  std::map<std::string, std::string> responseHeaders_;
  std::shared_ptr<WebTransfer> transfer_;
  std::thread worker_;
};

}  // namespace engine
