/*
 * Runs each web request as a coroutine and watches it for a stall from the physics step.
 * WebRequestDownload fills a loader, lists it and starts its coroutine, while FixedUpdate checks
 * the loaders still listed. Whichever side ends a request takes the loader off the list and resets
 * its webRequest; the coroutine compares that pointer after its wait to learn whether the answer
 * is still its to give.
 */
#include "content/web_request_manager.h"

#include <filesystem>
#include <system_error>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

namespace VOVudu::Update {

namespace fs = std::filesystem;

namespace {

// The code of a failed request: its HTTP status, except that a transfer that failed after a
// success status (cut short, or not written to its file) never reads as a success, and a file that
// could not even be opened is the queue's own failure.
int64_t FailureCode(const engine::WebRequest& request) {
  const long code = request.responseCode();
  // A 200 whose body was cut short gives 16 and a 404 stays 404. With no status at all the code is
  // 0, unless the failure was in data processing.
  if (code >= 200 && code < 300) return WebRequestManager::UNKWONERRORCODE;
  if (code == 0 && request.result() == engine::WebRequest::Result::DataProcessingError)
    return WebRequestManager::UNKWONERRORCODE;
  return code;
}

}  // namespace

// Resetting webRequest is also the signal to Run, which then ends without calling a callback. A
// second call finds null and does nothing.
void WebRequestLoader::Abort() {
  if (webRequest) {
    webRequest->Abort();
    webRequest->Dispose();
    webRequest.reset();
  }
}

void WebRequestLoader::Dispose() {
  if (webRequest) {
    webRequest->Dispose();
    webRequest.reset();
  }
}

// self is held in the coroutine frame, so the loader outlives its removal from the manager's list.
engine::Routine WebRequestLoader::Run(WebRequestManager* manager, std::shared_ptr<WebRequestLoader> self) {
  // Starts the stall clock. Left at 0, the first check would measure from engine start and could
  // time out at once.
  _lastLoadTime = engine::Time::realtimeSinceStartup();
  webRequest = form ? engine::WebRequest::Post(url, *form) : engine::WebRequest::Get(url);
  webRequest->limits = limits;
  if (!savePath.empty()) {
    std::error_code ec;
    // Clears a file left by an earlier download; ec absorbs a failed removal, so the request goes
    // on.
    fs::remove(savePath, ec);
    auto file = std::make_shared<engine::DownloadHandlerFile>(savePath);
    file->computeMd5 = true;  // the callers test the file against its listed MD5
    webRequest->SetDownloadHandler(std::move(file));
  }
  // This copy keeps the request alive across the wait even if Abort resets the member.
  auto request = webRequest;
  auto op = request->SendWebRequest();
  co_await op;
  // Released meanwhile: the stall check or an abort has already answered.
  if (webRequest != request) co_return;
  if (request->isFailed()) {
    const int64_t code = FailureCode(*request);
    engine::Log::Info("下载资源（" + url + "）失败:  " + request->error() + ", responseCode : " + std::to_string(code));
    // Off the list and released before the 0.1 s pause, so the stall check cannot also answer this
    // request during it.
    manager->RemoveWebRequest(self);
    Dispose();
    co_await engine::Seconds{0.1};
    if (errorCallback) errorCallback(code);
    co_return;
  }
  // Called before the release, since the callback still has to read the response.
  if (successCallback) successCallback(*request);
  manager->RemoveWebRequest(self);
  Dispose();
}

bool WebRequestLoader::CheckStall(WebRequestManager* manager, const std::shared_ptr<WebRequestLoader>& self) {
  if (!webRequest || _isTimeOut) return false;
  const double now = engine::Time::realtimeSinceStartup();
  const float p = webRequest->downloadProgress();
  const uint64_t bytes = webRequest->downloadedBytes();
  // Higher progress or more bytes both restart the clock; the byte count covers a download whose
  // progress fraction stands still.
  if (p > progress) {
    progress = p;
    downloadSize = bytes;
    _lastLoadTime = now;
  } else if (bytes > downloadSize) {
    downloadSize = bytes;
    _lastLoadTime = now;
  }
  if (progressCallback) progressCallback(progress);
  // With the default 10 s and the last gain at 100.0, a check at 110.0 still passes and one at
  // 110.02 times out.
  if (now - _lastLoadTime > _timeOut) {
    _isTimeOut = true;
    engine::Log::Info("下载资源（" + url + "）超时");
    // The loader is unlisted and aborted before the callback runs, so a retry started there does
    // not meet the old request.
    manager->RemoveWebRequest(self);
    Abort();
    if (timeOutCallback) timeOutCallback();
    return true;
  }
  return false;
}

WebRequestManager* WebRequestManager::Instance() {
  if (_instance) return _instance;
  if (auto go = engine::GameObject::Find("WebRequestManager")) {
    // The constructor sets _instance, so a component added here is found directly by the next
    // call.
    if (auto* c = go->GetComponent<WebRequestManager>()) return c;
    return go->AddComponent<WebRequestManager>();
  }
  auto go = engine::GameObject::Create("WebRequestManager");
  return go->AddComponent<WebRequestManager>();
}

WebRequestManager::WebRequestManager() { _instance = this; }

WebRequestManager::~WebRequestManager() {
  // A component destroyed after a newer one was made must not clear the newer one's pointer.
  if (_instance == this) _instance = nullptr;
}

void WebRequestManager::Awake() { engine::GameObject::DontDestroyOnLoad(gameObject()); }

void WebRequestManager::FixedUpdate() {
  // From the last to the first: a time-out removes its loader from the list.
  for (size_t i = _webRequestLoaderList.size(); i-- > 0;) {
    // A callback may drop more than one loader, as AbortWebRequest does, so the index is tested
    // again on each turn.
    if (i >= _webRequestLoaderList.size()) continue;
    auto loader = _webRequestLoaderList[i];
    loader->CheckStall(this, loader);
  }
}

void WebRequestManager::WebRequestDownload(const std::string& url, const std::string& savePath,
                                           std::optional<engine::WebForm> form,
                                           WebRequestLoader::SuccessCallback successCallback,
                                           WebRequestLoader::ErrorCallback errorCb,
                                           WebRequestLoader::TimeOutCallback timeOutCallback,
                                           WebRequestLoader::ProgressCallback progressCallback,
                                           engine::WebRequest::Limits limits) {
  auto loader = std::make_shared<WebRequestLoader>();
  loader->limits = limits;
  loader->url = url;
  loader->savePath = savePath;
  loader->form = std::move(form);
  loader->successCallback = std::move(successCallback);
  loader->errorCallback = std::move(errorCb);
  loader->timeOutCallback = std::move(timeOutCallback);
  loader->progressCallback = std::move(progressCallback);
  // Listed before the coroutine starts, so its own removal finds the entry however soon it comes.
  _webRequestLoaderList.push_back(loader);
  StartCoroutine(loader->Run(this, loader));
}

void WebRequestManager::LuaWebRequestDownload(const std::string& url, const std::string& savePath,
                                              std::function<void(float)> progressCallback,
                                              std::function<void(const std::string&)> finishCb) {
  const std::string temp = savePath.empty() ? "" : savePath + "_Temp";
  // Shared because the three lambdas below each need the same finish function and it can be moved
  // only once.
  auto finish = std::make_shared<std::function<void(const std::string&)>>(std::move(finishCb));
  WebRequestDownload(
      url, temp,
      [=](engine::WebRequest& request) {
        const long code = request.responseCode();
        std::string answer = std::to_string(code);
        // Only 200 moves the file. Another success status, such as 204, is answered as its number
        // and the temporary file stays.
        if (code == 200) {
          std::error_code ec;
          if (temp.empty() || !fs::exists(temp, ec)) {
            answer = "16";
          } else {
            try {
              if (fs::exists(savePath)) fs::remove(savePath);
              fs::rename(temp, savePath);
            } catch (const std::exception& e) {
              answer = "16";
              fs::remove(savePath, ec);
              engine::Log::Error(std::string("LuaWebRequestDownload: ") + e.what());
            }
          }
        }
        if (*finish) (*finish)(answer);
      },
      [=](int64_t code) {
        if (*finish) (*finish)(std::to_string(code));
      },
      [=] {
        if (*finish) (*finish)(std::to_string(TIMEOUTERRORCODE));
      },
      std::move(progressCallback));
}

void WebRequestManager::AbortWebRequest() {
  // Taking the list first leaves the manager empty while the loaders are aborted; clear() is there
  // because a moved-from vector's contents are unspecified.
  auto list = std::move(_webRequestLoaderList);
  _webRequestLoaderList.clear();
  for (auto& loader : list) loader->Abort();
}

void WebRequestManager::RemoveWebRequest(const std::shared_ptr<WebRequestLoader>& loader) {
  if (!loader) return;
  std::erase(_webRequestLoaderList, loader);
}

}  // namespace VOVudu::Update
