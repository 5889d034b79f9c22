/*
 * Runs file downloads as coroutines on a scene component. A request takes a buffer from the pool,
 * streams the response through a handler into a temporary file, and is then judged by status,
 * write result and MD5 before the file is renamed over its target. Meanwhile the physics step
 * polls the listed requests and ends those that stop making progress. A request's routine, the
 * stall check and an abort all finish in the same release step, which returns the buffer to the
 * pool, clears the callbacks and takes the request off the list.
 */
#include "content/custom_web_request_manager.h"

#include <algorithm>
#include <filesystem>

#include "content/md5_hex.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

namespace fs = std::filesystem;

// The base is initialised before the members, so it reads the buffer's address and size while the
// parameter still holds it; moving it into buffer_ comes last. The base is given a raw pointer, so
// byteCache must not be resized while a transfer uses it.
CustomDownloadFileHandler::CustomDownloadFileHandler(std::shared_ptr<ByteCacheStruct> buffer, std::string path,
                                                     bool isComputeMd5)
    : engine::DownloadHandlerScript(buffer->byteCache.data(), buffer->byteCache.size()),
      savePath(std::move(path)),
      IsComputeMd5(isComputeMd5),
      buffer_(std::move(buffer)) {
  std::error_code ec;
  // Errors of the removal and of the folder creation are ignored here, since a missing old file is
  // normal. Whether the stream opens decides isSuccess, and Finish later turns a false into a
  // "Cannot write" error.
  fs::remove(savePath, ec);
  const fs::path parent = fs::path(savePath).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  fileStream.open(savePath, std::ios::binary | std::ios::trunc);
  isSuccess = fileStream.is_open();
}

CustomDownloadFileHandler::~CustomDownloadFileHandler() { CloseStream(); }

// Once a write fails, isSuccess stays false and later blocks are refused. The hash and the
// received count advance after the write, so they cover just the blocks the stream accepted.
bool CustomDownloadFileHandler::ReceiveData(const uint8_t* data, size_t length) {
  if (!isSuccess) return false;
  fileStream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  if (!fileStream) {
    isSuccess = false;
    return false;
  }
  if (IsComputeMd5) md5Hash.Update(data, length);
  received += static_cast<int64_t>(length);
  return true;
}

// Without IsComputeMd5 the digest stays empty. The stream is closed here so that its buffered
// bytes reach the file before it is renamed.
void CustomDownloadFileHandler::CompleteContent() {
  if (IsComputeMd5) {
    md5_ = md5Hash.HexDigest();
  }
  CloseStream();
}

void CustomDownloadFileHandler::CloseStream() {
  if (fileStream.is_open()) fileStream.close();
}

// Prepares a fresh attempt: a buffer already held is reused, an earlier engine request is dropped,
// and a form makes it a POST instead of a GET. Creating the handler empties the temporary file, so
// a download starts from byte 0 and is not resumed.
std::shared_ptr<engine::WebRequest> CustomWebRequest::GetEngineWebRequest() {
  if (!buffer) buffer = manager_->PopCacheByteData();
  if (webRequest) {
    webRequest->Abort();
    webRequest->Dispose();
    webRequest.reset();
  }
  webRequest = form ? engine::WebRequest::Post(url, *form) : engine::WebRequest::Get(url);
  // The same number is the request's overall limit in seconds; the stall check ends stuck transfers.
  if (timeout > 0) webRequest->timeout = timeout;
  customDownloadFileHandler = std::make_shared<CustomDownloadFileHandler>(buffer, tempSavePath, isCompareMd5);
  webRequest->SetDownloadHandler(customDownloadFileHandler);
  // The stall clock starts now, so waiting for the first byte counts against the limit too.
  _lastLoadTime = engine::Time::realtimeSinceStartup();
  return webRequest;
}

engine::Routine CustomWebRequest::SendRequest() {
  // Keeps this object alive across the suspension, because the list may drop its reference while
  // the transfer runs.
  auto self = shared_from_this();
  auto request = GetEngineWebRequest();
  co_await request->SendWebRequest();
  // The local copy tells whether this attempt is still the current one; Dispose clears webRequest,
  // so after a release no callback is run from here.
  if (webRequest != request) {
    // Released meanwhile by a stall or an abort.
    if (customDownloadFileHandler) customDownloadFileHandler->CloseStream();
    Dispose();
    co_return;
  }
  Finish(*request);
  // Set before the callbacks so they can read it; Dispose sets it back to false afterwards.
  isDone = true;
  // Copies: a callback may release this request, which clears the callbacks.
  auto success = successCallback;
  auto error = errorCallback;
  if (isError) {
    if (customDownloadFileHandler) customDownloadFileHandler->CloseStream();
    std::error_code ec;
    fs::remove(tempSavePath, ec);
    if (error) error(responseCode);
  } else if (success) {
    success(responseCode);
  }
  // Released after the callback, which reads how the request ended.
  Dispose();
}

// Status 200 alone counts as success. A 404 is passed on as 404 and a complete 204 as 204, both as
// errors, while a 200 cut off by a network error becomes -1.
void CustomWebRequest::Finish(const engine::WebRequest& request) {
  responseCode = request.responseCode();
  const bool written = !customDownloadFileHandler || customDownloadFileHandler->isSuccess;
  if (request.isFailed() || responseCode != 200 || !written) {
    errorMsg = written ? request.error() : "Cannot write " + tempSavePath;
    isError = true;
    // A transfer that failed after a success status (cut short, or not written) has no answer.
    if ((request.isNetworkError() || !written) && responseCode >= 200 && responseCode < 300) responseCode = -1;
    return;
  }
  errorMsg.clear();
  downloadMd5 = customDownloadFileHandler ? customDownloadFileHandler->Md5() : "";
  // The texts are compared exactly, so the expected md5 has to be in lower-case hexadecimal like
  // the computed one. With isMoveTempFile off, a good download stays at tempSavePath.
  if (isCompareMd5 && md5 != downloadMd5) {
    isError = true;
    errorMsg = "MD5 is not same";
    responseCode = -1;
  } else if (isMoveTempFile) {
    MoveTempFile();
  }
}

// The stream is closed before the rename. The throwing form of rename is used so that the system's
// message ends up in errorMsg; isError then sends SendRequest down its error branch, which deletes
// the temporary file.
bool CustomWebRequest::MoveTempFile() {
  try {
    if (customDownloadFileHandler) customDownloadFileHandler->CloseStream();
    // One rename replaces the target, so a failure never leaves it deleted.
    fs::rename(tempSavePath, savePath);
    return true;
  } catch (const std::exception& e) {
    responseCode = -1;
    errorMsg = e.what();
    isError = true;
    return false;
  }
}

void CustomWebRequest::UpdateProgress() {
  if (!webRequest) {
    manager_->RemoveWebRequest(shared_from_this());
    return;
  }
  // Set while the time-out callback runs, so a nested call does not report the same stall twice.
  if (isTimeOut) return;
  const double now = engine::Time::realtimeSinceStartup();
  const float p = webRequest->downloadProgress();
  const uint64_t bytes = webRequest->downloadedBytes();
  if (p > progress) {
    progress = p;
    downloadSize = bytes;
    _lastLoadTime = now;
    // Progress that stands still is not yet a stall: growth in the byte count alone also restarts
    // the clock.
    if (progressCallback) progressCallback(progress);
  } else if (bytes > downloadSize) {
    downloadSize = bytes;
    _lastLoadTime = now;
  }
  const int limit = timeout / 1000;  // whole seconds
  // A timeout of 10000 gives a limit of 10, so a request whose last growth was 10.5 seconds ago is
  // ended; 1500 is cut down to 1.
  if (now - _lastLoadTime > limit) {
    engine::Log::Info("下载资源（" + url + "）超时  " + std::to_string(static_cast<int>(now - _lastLoadTime)) + ",   " +
                      std::to_string(timeout));
    isTimeOut = true;
    // Copied because the callback may release this request, which clears the field; for the same
    // reason webRequest is tested again below.
    auto cb = timeOutCallback;
    auto self = shared_from_this();
    if (cb) cb();
    manager_->RemoveWebRequest(self);
    if (webRequest) webRequest->Abort();
    Dispose();
  }
}

// Can be called repeatedly. The own reference is needed because leaving the list may drop the last
// other one. responseCode and downloadMd5 keep their values.
void CustomWebRequest::Dispose() {
  auto self = shared_from_this();
  if (customDownloadFileHandler) customDownloadFileHandler->CloseStream();
  if (webRequest) {
    webRequest->Dispose();
    webRequest.reset();
  }
  isTimeOut = false;
  isDone = false;
  isError = false;
  errorMsg.clear();
  customDownloadFileHandler.reset();
  // Moving the pointer out leaves buffer null, so a second call cannot put the same node into the
  // pool twice.
  if (buffer) manager_->PushByteData(std::move(buffer));
  buffer.reset();
  errorCallback = nullptr;
  successCallback = nullptr;
  progressCallback = nullptr;
  timeOutCallback = nullptr;
  manager_->RemoveWebRequest(self);
}

void CustomWebRequest::Abort() {
  if (webRequest && !webRequest->isDone()) webRequest->Abort();
  Dispose();
}

// The constructor records the instance, so the scene lookup runs just while none is recorded.
CustomWebRequestManager* CustomWebRequestManager::Instance() {
  if (_instance) return _instance;
  if (auto go = engine::GameObject::Find("CustomWebRequestManager")) {
    if (auto* c = go->GetComponent<CustomWebRequestManager>()) return c;
    return go->AddComponent<CustomWebRequestManager>();
  }
  return engine::GameObject::Create("CustomWebRequestManager")->AddComponent<CustomWebRequestManager>();
}

CustomWebRequestManager::CustomWebRequestManager() : curByteDataCache(std::make_shared<ByteCacheStruct>()) {
  _instance = this;
}

CustomWebRequestManager::~CustomWebRequestManager() {
  // If a newer component has taken over the pointer, destroying the older one leaves it alone.
  if (_instance == this) _instance = nullptr;
}

void CustomWebRequestManager::Awake() { engine::GameObject::DontDestroyOnLoad(gameObject()); }

void CustomWebRequestManager::FixedUpdate() {
  for (size_t i = _webRequestLoaderList.size(); i-- > 0;) {
    // Callbacks inside UpdateProgress can remove several requests at once, so the index is checked
    // again on each turn. The copied pointer keeps the request alive while it removes itself.
    if (i >= _webRequestLoaderList.size()) continue;
    auto request = _webRequestLoaderList[i];
    request->UpdateProgress();
  }
}

void CustomWebRequestManager::WebRequestDownload(const std::string& url, const std::string& savePath,
                                                 const std::string& md5, bool isCompareMd5, bool isMoveFile,
                                                 int32_t timeout, std::optional<engine::WebForm> form,
                                                 CustomWebRequest::CodeCallback successCallback,
                                                 CustomWebRequest::CodeCallback errorCb,
                                                 std::function<void()> timeOutCallback,
                                                 std::function<void(float)> progressCallback) {
  auto request = std::make_shared<CustomWebRequest>(this);
  request->url = url;
  request->savePath = savePath;
  // The temporary file sits beside its target, so the final rename stays within one folder:
  // "a.bin" is first written as "a.bin_temp".
  request->tempSavePath = savePath + "_temp";
  request->md5 = md5;
  request->isCompareMd5 = isCompareMd5;
  request->isMoveTempFile = isMoveFile;
  request->timeout = timeout;
  request->form = std::move(form);
  request->successCallback = std::move(successCallback);
  request->errorCallback = std::move(errorCb);
  request->timeOutCallback = std::move(timeOutCallback);
  request->progressCallback = std::move(progressCallback);
  StartRequest(request);
}

void CustomWebRequestManager::StartRequest(const std::shared_ptr<CustomWebRequest>& request) {
  if (std::find(_webRequestLoaderList.begin(), _webRequestLoaderList.end(), request) == _webRequestLoaderList.end())
    _webRequestLoaderList.push_back(request);
  StartCoroutine(request->SendRequest());
}

void CustomWebRequestManager::LuaWebRequestDownload(const std::string& url, const std::string& savePath,
                                                    const std::string& md5, bool isCompareMD5, bool isMoveFile,
                                                    int32_t timeout, std::function<void(float)> progressCallback,
                                                    std::function<void(const std::string&)> finishCb) {
  // The three outcome callbacks share this one holder. The first to fire moves the function out
  // and empties it before calling, so finishCb runs at most once, even if it re-enters.
  auto finish = std::make_shared<std::function<void(const std::string&)>>(std::move(finishCb));
  auto once = [finish](const std::string& text) {
    auto f = std::move(*finish);
    *finish = nullptr;
    if (f) f(text);
  };
  WebRequestDownload(
      url, savePath, md5, isCompareMD5, isMoveFile, timeout, std::nullopt,
      [once](int64_t code) { once(std::to_string(code)); }, [once](int64_t code) { once(std::to_string(code)); },
      [once] { once("-2"); }, std::move(progressCallback));
}

void CustomWebRequestManager::AbortWebRequest() {
  // Works on a copy, since each Abort removes its request from the list. The pool is dropped last
  // because the aborts push their buffers back into it.
  auto list = _webRequestLoaderList;
  for (size_t i = list.size(); i-- > 0;) list[i]->Abort();
  _webRequestLoaderList.clear();
  curByteDataCache->next.reset();
}

void CustomWebRequestManager::RemoveWebRequest(const std::shared_ptr<CustomWebRequest>& request) {
  if (!request) return;
  std::erase(_webRequestLoaderList, request);
}

// The head node carries no bytes and is never handed out. With head, A, B the call returns B and
// leaves head, A. A pooled node keeps the size it was created with, so a new buffSize affects just
// nodes created later.
std::shared_ptr<ByteCacheStruct> CustomWebRequestManager::PopCacheByteData() {
  // The last node after the head, else a new one.
  std::shared_ptr<ByteCacheStruct> prev = curByteDataCache;
  if (!prev->next) {
    auto node = std::make_shared<ByteCacheStruct>();
    node->byteCache.assign(static_cast<size_t>(std::max(buffSize, 1)), 0);
    return node;
  }
  while (prev->next->next) prev = prev->next;
  auto node = std::move(prev->next);
  prev->next.reset();
  node->pre.reset();
  return node;
}

// Clears the bytes and appends the node at the tail, where the next pop finds it. The back link is
// weak, so neighbours do not keep each other alive in a cycle.
void CustomWebRequestManager::PushByteData(std::shared_ptr<ByteCacheStruct> node) {
  if (!node) return;
  std::fill(node->byteCache.begin(), node->byteCache.end(), 0);
  std::shared_ptr<ByteCacheStruct> last = curByteDataCache;
  while (last->next) last = last->next;
  node->pre = last;
  node->next.reset();
  last->next = std::move(node);
}

// Counts idle buffers; those held by running requests and the head are left out.
size_t CustomWebRequestManager::PooledBuffers() const {
  size_t n = 0;
  for (auto p = curByteDataCache->next; p; p = p->next) ++n;
  return n;
}
