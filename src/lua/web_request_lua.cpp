// Lua face of the engine's web request: WebRequest (made with Get or Post, sent, then read:
// isDone, responseCode, error, the download handler's text and bytes; request headers before the
// send), its buffer handler, the POST form WebForm and the operations a send returns.
#include "engine/web_request.h"

#include <optional>

#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

using engine::AsyncOperation;
using engine::DownloadHandler;
using engine::DownloadHandlerBuffer;
using engine::WebForm;
using engine::WebRequest;
using engine::WebRequestAsyncOperation;

void RegisterWebRequestClasses(LuaState& s) {
  ClassBuilder<AsyncOperation>(s, "AsyncOperation")
      .Property("isDone", &AsyncOperation::isDone)
      .Property("progress", &AsyncOperation::progress)
      .Property("priority", &AsyncOperation::priority, &AsyncOperation::SetPriority);
  ClassBuilder<WebRequestAsyncOperation>(s, "WebRequestAsyncOperation")
      .Inherits<AsyncOperation>()
      .Property("webRequest", [](const WebRequestAsyncOperation& op) { return op.webRequest(); });

  ClassBuilder<WebForm>(s, "WebForm")
      .Constructor<>()
      .Method("AddField", [](WebForm& f, const std::string& name, const std::string& value) { f.AddField(name, value); });

  ClassBuilder<DownloadHandler>(s, "DownloadHandler")
      .Property("text", &DownloadHandler::text)
      // The received bytes as a Lua string (zeros kept).
      .Property("data", [](const DownloadHandler& h) { return h.data(); });
  ClassBuilder<DownloadHandlerBuffer>(s, "DownloadHandlerBuffer").Inherits<DownloadHandler>().Constructor<>();

  ClassBuilder<WebRequest>(s, "WebRequest")
      .StaticFunction("Get", [](const std::string& url) { return WebRequest::Get(url); })
      .StaticFunction("Post", [](const std::string& url, const std::shared_ptr<WebForm>& form) {
        return WebRequest::Post(url, form ? *form : WebForm());
      })
      .Property("url", &WebRequest::url)
      .Property("method", &WebRequest::method)
      .Property("timeout", &WebRequest::timeout)
      .Property("downloadHandler", [](const WebRequest& r) { return r.downloadHandler(); },
                [](WebRequest& r, std::shared_ptr<DownloadHandler> h) { r.SetDownloadHandler(std::move(h)); })
      .Property("isDone", &WebRequest::isDone)
      .Property("isNetworkError", &WebRequest::isNetworkError)
      .Property("isHttpError", &WebRequest::isHttpError)
      // nil while there is none, so `if req.error then` reads as a failure test.
      .Property("error", [](const WebRequest& r) -> std::optional<std::string> {
        if (r.error().empty()) return std::nullopt;
        return r.error();
      })
      // A plain number: HTTP statuses are small.
      .Property("responseCode", [](const WebRequest& r) { return static_cast<int>(r.responseCode()); })
      .Property("downloadProgress", &WebRequest::downloadProgress)
      .Property("downloadedBytes", &WebRequest::downloadedBytes)
      .Method("SetRequestHeader", &WebRequest::SetRequestHeader)
      .Method("GetResponseHeader", &WebRequest::GetResponseHeader)
      .Method("SendWebRequest", &WebRequest::SendWebRequest)
      .Method("Abort", &WebRequest::Abort)
      .Method("Dispose", &WebRequest::Dispose);

  // The older download object is built on the request.
  RegisterWwwClass(s);
}

}  // namespace lua
