// Lua face of WebRequestManager and WebRequestLoader (VOVudu.Update).
#include <memory>
#include <optional>

#include "content/web_request_manager.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

using VOVudu::Update::WebRequestLoader;
using VOVudu::Update::WebRequestManager;

// Each wrapper holds its Lua function; a released or missing function is skipped.
template <class... A>
std::function<void(A...)> FromLua(lua::LuaFunction f) {
  // An empty std::function makes the loader's own test of the callback fail, so no call is
  // attempted.
  if (!f.IsValid()) return nullptr;
  // std::function needs a copyable callable. The shared pointer provides that, and the copies of
  // the wrapper share one Lua reference.
  auto held = std::make_shared<lua::LuaFunction>(std::move(f));
  return [held](A... a) {
    if (held->IsValid()) held->Call(a...);
  };
}

// Takes the callbacks in the same order as the C++ method: success, error, time-out, progress. The
// success wrapper is built by hand because Lua needs a shared pointer, where FromLua would pass on
// the plain reference.
void Download(WebRequestManager& m, const std::string& url, const std::string& savePath,
              const std::shared_ptr<engine::WebForm>& form, lua::LuaFunction success, lua::LuaFunction error,
              lua::LuaFunction timeOut, lua::LuaFunction progress) {
  WebRequestLoader::SuccessCallback onSuccess;
  if (success.IsValid()) {
    auto held = std::make_shared<lua::LuaFunction>(std::move(success));
    // Lua gets the request itself; it is released right after the call.
    onSuccess = [held](engine::WebRequest& request) {
      if (held->IsValid()) held->Call(request.shared_from_this());
    };
  }
  // A null form becomes nullopt and the loader sends a GET; otherwise the form is copied into the
  // loader and sent as a POST.
  m.WebRequestDownload(url, savePath, form ? std::optional<engine::WebForm>(*form) : std::nullopt,
                       std::move(onSuccess), FromLua<int64_t>(std::move(error)), FromLua<>(std::move(timeOut)),
                       FromLua<float>(std::move(progress)));
}

void Register(lua::LuaState& s) {
  // savePath is read when Run starts, so setting it later does not redirect a running download. A
  // new TimeOut counts from the next stall check, which reads it afresh.
  lua::ClassBuilder<WebRequestLoader>(s, "WebRequestLoader", "VOVudu.Update")
      .Property("url", &WebRequestLoader::url)
      .Property("savePath", &WebRequestLoader::savePath)
      .Property("progress", &WebRequestLoader::progress)
      .Property("downloadSize", &WebRequestLoader::downloadSize)
      .Property("webRequest", &WebRequestLoader::webRequest)
      .Property("TimeOut", &WebRequestLoader::TimeOut, &WebRequestLoader::SetTimeOut)
      .Method("Abort", &WebRequestLoader::Abort)
      .Method("Dispose", &WebRequestLoader::Dispose);
  // Instance is a getter run on each read, so Lua gets the current component and not one captured
  // at registration.
  lua::ClassBuilder<WebRequestManager>(s, "WebRequestManager", "VOVudu.Update")
      .Inherits<engine::Component>()
      .StaticProperty("Instance", [] { return WebRequestManager::Instance(); })
      .Constant("TIMEOUTERRORCODE", WebRequestManager::TIMEOUTERRORCODE)
      .Constant("UNKWONERRORCODE", WebRequestManager::UNKWONERRORCODE)
      .Method("WebRequestDownload", &Download)
      .Method("WebRequestDownload",
              [](WebRequestManager& m, const std::string& url, const std::string& savePath, lua::LuaFunction success,
                 lua::LuaFunction error, lua::LuaFunction timeOut, lua::LuaFunction progress) {
                // The null form makes this shorter overload a GET.
                Download(m, url, savePath, nullptr, std::move(success), std::move(error), std::move(timeOut),
                         std::move(progress));
              })
      .Method("LuaWebRequestDownload",
              [](WebRequestManager& m, const std::string& url, const std::string& savePath, lua::LuaFunction progress,
                 lua::LuaFunction finish) {
                // Lua passes progress before finish here, unlike WebRequestDownload, where
                // progress comes last.
                m.LuaWebRequestDownload(url, savePath, FromLua<float>(std::move(progress)),
                                        FromLua<const std::string&>(std::move(finish)));
              })
      .Method("AbortWebRequest", &WebRequestManager::AbortWebRequest)
      .Method("RemoveWebRequest", &WebRequestManager::RemoveWebRequest);
}

// The constructor of this namespace-scope object hands Register over during static initialisation;
// nothing else here calls it.
lua::Registrar registrar("WebRequestManager", Register);

}  // namespace
