// The start-up download queue: GET or POST requests over the engine's web request, optionally
// written straight into a file, with a stall check on every physics step (10 s without progress).
// The updater and the native-library patcher use it, and Lua through its text-answer form. A
// component on the scene object "WebRequestManager" that survives scene loads; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/web_request.h"

namespace VOVudu::Update {

class WebRequestManager;

// One request of the queue; lives from its start until it completes, stalls or is aborted.
class WebRequestLoader {
 public:
  using SuccessCallback = std::function<void(engine::WebRequest& request)>;
  using ErrorCallback = std::function<void(int64_t code)>;
  using TimeOutCallback = std::function<void()>;
  using ProgressCallback = std::function<void(float progress)>;

  std::string url;
  std::string savePath;
  std::optional<engine::WebForm> form;
  // The engine request's bounds (time, size, low speed); none unless the caller gives them.
  engine::WebRequest::Limits limits;
  std::shared_ptr<engine::WebRequest> webRequest;
  float progress = 0;
  uint64_t downloadSize = 0;
  SuccessCallback successCallback;
  ErrorCallback errorCallback;
  TimeOutCallback timeOutCallback;
  ProgressCallback progressCallback;

  float TimeOut() const { return _timeOut; }
  void SetTimeOut(float seconds) { _timeOut = seconds; }
  bool isTimeOut() const { return _isTimeOut; }

  // Aborts and releases the engine request.
  void Abort();
  // Releases the engine request.
  void Dispose();

 private:
  friend class WebRequestManager;
  engine::Routine Run(WebRequestManager* manager, std::shared_ptr<WebRequestLoader> self);
  // The stall check of one physics step; true when the request timed out now.
  bool CheckStall(WebRequestManager* manager, const std::shared_ptr<WebRequestLoader>& self);

  double _lastLoadTime = 0;
  bool _isTimeOut = false;
  float _timeOut = 10;
};

class WebRequestManager : public engine::Component {
 public:
  static constexpr int64_t TIMEOUTERRORCODE = 14;
  static constexpr int64_t UNKWONERRORCODE = 16;

  // Finds the component on "WebRequestManager", or makes that object with one.
  static WebRequestManager* Instance();

  WebRequestManager();
  ~WebRequestManager() override;
  void Awake() override;
  void FixedUpdate() override;

  void WebRequestDownload(const std::string& url, const std::string& savePath, std::optional<engine::WebForm> form,
                          WebRequestLoader::SuccessCallback successCallback, WebRequestLoader::ErrorCallback errorCb,
                          WebRequestLoader::TimeOutCallback timeOutCallback,
                          WebRequestLoader::ProgressCallback progressCallback,
                          engine::WebRequest::Limits limits = {});
  void WebRequestDownload(const std::string& url, const std::string& savePath,
                          WebRequestLoader::SuccessCallback successCallback, WebRequestLoader::ErrorCallback errorCb,
                          WebRequestLoader::TimeOutCallback timeOutCallback,
                          WebRequestLoader::ProgressCallback progressCallback, engine::WebRequest::Limits limits = {}) {
    WebRequestDownload(url, savePath, std::nullopt, std::move(successCallback), std::move(errorCb),
                       std::move(timeOutCallback), std::move(progressCallback), limits);
  }
  // Downloads into savePath + "_Temp" and answers one text: the HTTP code ("200" once the file is
  // moved over savePath), "16" when there is no file to move or the move fails, the error's code,
  // or "14" on a stall.
  void LuaWebRequestDownload(const std::string& url, const std::string& savePath,
                             std::function<void(float)> progressCallback,
                             std::function<void(const std::string&)> finishCb);
  // Aborts and releases every running request; no callbacks are called.
  void AbortWebRequest();
  void RemoveWebRequest(const std::shared_ptr<WebRequestLoader>& loader);

  const std::vector<std::shared_ptr<WebRequestLoader>>& requests() const { return _webRequestLoaderList; }

 private:
  static inline WebRequestManager* _instance = nullptr;
  std::vector<std::shared_ptr<WebRequestLoader>> _webRequestLoaderList;
};

}  // namespace VOVudu::Update
