// The content-file download queue Lua uses: each download streams into savePath + "_temp" through
// a pooled 204,800-byte buffer, computes the MD5 while the bytes arrive, compares it, and moves the
// file over the target; stalls are detected on the physics step with the caller's time-out. A
// component on the scene object "CustomWebRequestManager" that survives scene loads; main thread.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>


#include "engine/component.h"
#include "engine/md5.h"
#include "engine/routine.h"
#include "engine/web_request.h"

class CustomWebRequestManager;

// One node of the buffer pool.
class ByteCacheStruct {
 public:
  std::shared_ptr<ByteCacheStruct> next;
  std::weak_ptr<ByteCacheStruct> pre;
  std::vector<uint8_t> byteCache;
};

// Streams a response into a file through a caller's buffer, with a running MD5.
class CustomDownloadFileHandler : public engine::DownloadHandlerScript {
 public:
  CustomDownloadFileHandler(std::shared_ptr<ByteCacheStruct> buffer, std::string savePath, bool isComputeMd5);
  ~CustomDownloadFileHandler() override;

  std::string savePath;
  bool isSuccess = false;
  int64_t expected = -1;
  int64_t received = 0;
  bool IsComputeMd5 = false;
  // Lower-case hexadecimal MD5 of the bytes received, once they are all in.
  const std::string& Md5() const { return md5_; }
  void CloseStream();

  bool ReceiveData(const uint8_t* data, size_t length) override;
  void ReceiveContentLength(uint64_t length) override { expected = static_cast<int64_t>(length); }
  void CompleteContent() override;

 private:
  std::shared_ptr<ByteCacheStruct> buffer_;  // kept while the request may write into it
  std::ofstream fileStream;
  engine::Md5 md5Hash;
  std::string md5_;
};

class CustomWebRequest : public std::enable_shared_from_this<CustomWebRequest> {
 public:
  using CodeCallback = std::function<void(int64_t code)>;

  std::string url, savePath, tempSavePath, md5, downloadMd5;
  bool isCompareMd5 = false;
  int32_t timeout = 10000;
  bool isTimeOut = false;
  double _lastLoadTime = 0;
  float progress = 0;
  bool isDone = false, isError = false, isMoveTempFile = true;
  std::string errorMsg;
  int64_t responseCode = -1;
  int32_t bufferSize = 204800;
  uint64_t downloadSize = 0;
  std::shared_ptr<ByteCacheStruct> buffer;
  std::shared_ptr<CustomDownloadFileHandler> customDownloadFileHandler;
  CodeCallback errorCallback, successCallback;
  std::function<void(float)> progressCallback;
  std::function<void()> timeOutCallback;
  std::optional<engine::WebForm> form;
  std::shared_ptr<engine::WebRequest> webRequest;

  explicit CustomWebRequest(CustomWebRequestManager* manager) : manager_(manager) {}
  CustomWebRequestManager* manager() const { return manager_; }

  engine::Routine SendRequest();
  // The stall check of one physics step.
  void UpdateProgress();
  // Moves the temporary file over the target; false (with responseCode -1 and errorMsg) on failure.
  bool MoveTempFile();
  void Dispose();
  void Abort();
  // The engine request prepared as SendRequest prepares it, not sent.
  std::shared_ptr<engine::WebRequest> GetEngineWebRequest();

 private:
  // Steps 4 and 5 of a finished transfer: the code, the error, the MD5 test and the move.
  void Finish(const engine::WebRequest& request);

  CustomWebRequestManager* manager_;
};

class CustomWebRequestManager : public engine::Component {
 public:
  static CustomWebRequestManager* Instance();

  CustomWebRequestManager();
  ~CustomWebRequestManager() override;
  void Awake() override;
  void FixedUpdate() override;

  int32_t buffSize = 204800;

  void WebRequestDownload(const std::string& url, const std::string& savePath, const std::string& md5,
                          bool isCompareMd5, bool isMoveFile, int32_t timeout, std::optional<engine::WebForm> form,
                          CustomWebRequest::CodeCallback successCallback, CustomWebRequest::CodeCallback errorCb,
                          std::function<void()> timeOutCallback, std::function<void(float)> progressCallback);
  // Joins the list (when not in it yet) and starts the request's routine.
  void StartRequest(const std::shared_ptr<CustomWebRequest>& request);
  // Answers one text: the response code ("200", "404"; "-1" for an MD5 mismatch or a failed move),
  // or "-2" on a stall.
  void LuaWebRequestDownload(const std::string& url, const std::string& savePath, const std::string& md5,
                             bool isCompareMD5, bool isMoveFile, int32_t timeout,
                             std::function<void(float)> progressCallback,
                             std::function<void(const std::string&)> finishCb);
  void AbortWebRequest();
  void RemoveWebRequest(const std::shared_ptr<CustomWebRequest>& request);
  std::shared_ptr<ByteCacheStruct> PopCacheByteData();
  void PushByteData(std::shared_ptr<ByteCacheStruct> node);
  void SetBuffSize(int32_t buffsize) { buffSize = buffsize; }

  const std::vector<std::shared_ptr<CustomWebRequest>>& requests() const { return _webRequestLoaderList; }
  size_t PooledBuffers() const;

 private:
  static inline CustomWebRequestManager* _instance = nullptr;
  std::vector<std::shared_ptr<CustomWebRequest>> _webRequestLoaderList;
  std::shared_ptr<ByteCacheStruct> curByteDataCache;
};
