// Lua face of CustomWebRequestManager, CustomWebRequest, CustomDownloadFileHandler and ByteCacheStruct.
#include <memory>

#include "content/custom_web_request_manager.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

// A Lua function held as a C++ callback; a callback field's getter finds the function again.
template <class... A>
struct LuaCallback {
  // std::function copies what it holds, as when SendRequest copies its callbacks; through this
  // pointer the copies share one Lua function.
  std::shared_ptr<lua::LuaFunction> f;
  void operator()(A... a) const {
    // Checked at each call, so a function that is no longer valid is skipped silently.
    if (f->IsValid()) f->Call(a...);
  }
};

// An invalid function, such as an omitted callback, becomes an empty std::function, so the queue's
// own "if (callback)" tests treat it as not set. The argument types cannot be deduced and must be
// named, as in FromLua<int64_t>.
template <class... A>
std::function<void(A...)> FromLua(lua::LuaFunction f) {
  if (!f.IsValid()) return nullptr;
  return LuaCallback<A...>{std::make_shared<lua::LuaFunction>(std::move(f))};
}

// nil for an empty callback or one set from C++.
template <class... A>
lua::LuaRef ToLua(const std::function<void(A...)>& cb) {
  // target matches the stored type exactly, so A must be the same list FromLua was given; any
  // other callable yields a null pointer and falls through to the empty reference.
  if (auto* c = cb.template target<LuaCallback<A...>>()) return *c->f;
  return {};
}

// A callback field, read and written from Lua.
template <class... A>
auto CallbackField(std::function<void(A...)> CustomWebRequest::* field) {
  // The first of the pair is the getter, the second the setter. Both capture the member pointer
  // and apply it to the request they are called with; assigning an invalid function clears the
  // field.
  return std::pair{[field](const CustomWebRequest& r) { return ToLua<A...>(r.*field); },
                   [field](CustomWebRequest& r, lua::LuaFunction f) { r.*field = FromLua<A...>(std::move(f)); }};
}

// The request gets its own WebForm object rather than sharing the script's. No form becomes
// nullopt, which GetEngineWebRequest later turns into a GET.
std::optional<engine::WebForm> FormOf(const std::shared_ptr<engine::WebForm>& form) {
  if (!form) return std::nullopt;
  return *form;
}

// Both script overloads of WebRequestDownload end here. It fixes the signature of each callback:
// success and error receive the response code, progress a float, and time-out nothing. Any of the
// four may be left out, because FromLua maps it to an empty callback.
void Download(CustomWebRequestManager& m, const std::string& url, const std::string& savePath, const std::string& md5,
              bool isCompareMd5, bool isMoveFile, int32_t timeout, const std::shared_ptr<engine::WebForm>& form,
              lua::LuaFunction success, lua::LuaFunction error, lua::LuaFunction timeOut, lua::LuaFunction progress) {
  m.WebRequestDownload(url, savePath, md5, isCompareMd5, isMoveFile, timeout, FormOf(form),
                       FromLua<int64_t>(std::move(success)), FromLua<int64_t>(std::move(error)),
                       FromLua<>(std::move(timeOut)), FromLua<float>(std::move(progress)));
}

// A list of bindings, one entry a member: its length is the surface the scripts use.
void Register(lua::LuaState& s) {
  // pre is a weak pointer, so its getter locks it and gives a null pointer once the previous node
  // is gone. Assigning it from Lua does not keep that node alive.
  lua::ClassBuilder<ByteCacheStruct>(s, "ByteCacheStruct")
      .Constructor<>()
      .Property("next", &ByteCacheStruct::next)
      .Property("pre", [](const ByteCacheStruct& b) { return b.pre.lock(); },
                [](ByteCacheStruct& b, std::shared_ptr<ByteCacheStruct> p) { b.pre = p; })
      .Property("byteCache", &ByteCacheStruct::byteCache);
  // The file is opened in the constructor, so writing savePath afterwards changes the stored text
  // but not the file being written.
  lua::ClassBuilder<CustomDownloadFileHandler>(s, "CustomDownloadFileHandler")
      .Inherits<engine::DownloadHandler>()
      // Over a pooled buffer; opens savePath for writing at once.
      .Constructor([](const std::shared_ptr<ByteCacheStruct>& buffer, const std::string& savePath, bool isComputeMd5) {
        // Tested before construction because the C++ constructor dereferences the buffer at once
        // for its address and size. A ByteCacheStruct newly made by a script has an empty
        // byteCache and is refused until it is filled; one from PopCacheByteData has at least one
        // byte.
        if (!buffer || buffer->byteCache.empty()) throw lua::ArgError("CustomDownloadFileHandler needs a buffer");
        return std::make_shared<CustomDownloadFileHandler>(buffer, savePath, isComputeMd5);
      })
      .Property("savePath", &CustomDownloadFileHandler::savePath)
      .Property("Md5", [](const CustomDownloadFileHandler& h) { return h.Md5(); })
      .Property("IsComputeMd5", &CustomDownloadFileHandler::IsComputeMd5)
      .Method("CloseStream", &CustomDownloadFileHandler::CloseStream);

  // Built beforehand because Property takes getter and setter as separate arguments. The argument
  // types are deduced from each field: int64_t for success and error, float for progress, none for
  // time-out.
  auto success = CallbackField(&CustomWebRequest::successCallback);
  auto error = CallbackField(&CustomWebRequest::errorCallback);
  auto progress = CallbackField(&CustomWebRequest::progressCallback);
  auto timeOut = CallbackField(&CustomWebRequest::timeOutCallback);
  // A request made here is not yet in the queue's list. Its SendRequest goes through StartRequest,
  // which adds it so that the stall check sees it, and runs the coroutine on the component.
  // Nothing derives tempSavePath on this path, so the script sets it itself, along with savePath;
  // WebRequestDownload would fill in both.
  lua::ClassBuilder<CustomWebRequest>(s, "CustomWebRequest")
      // A request of the queue's component; SendRequest starts it there.
      .Constructor([] { return std::make_shared<CustomWebRequest>(CustomWebRequestManager::Instance()); })
      .Property("url", &CustomWebRequest::url)
      .Property("savePath", &CustomWebRequest::savePath)
      .Property("tempSavePath", &CustomWebRequest::tempSavePath)
      .Property("md5", &CustomWebRequest::md5)
      .Property("downloadMd5", &CustomWebRequest::downloadMd5)
      .Property("isCompareMd5", &CustomWebRequest::isCompareMd5)
      .Property("timeout", &CustomWebRequest::timeout)
      .Property("isTimeOut", &CustomWebRequest::isTimeOut)
      .Property("_lastLoadTime", &CustomWebRequest::_lastLoadTime)
      .Property("progress", &CustomWebRequest::progress)
      .Property("isDone", &CustomWebRequest::isDone)
      .Property("isError", &CustomWebRequest::isError)
      .Property("isMoveTempFile", &CustomWebRequest::isMoveTempFile)
      .Property("errorMsg", &CustomWebRequest::errorMsg)
      .Property("responseCode", &CustomWebRequest::responseCode)
      .Property("bufferSize", &CustomWebRequest::bufferSize)
      .Property("downloadSize", &CustomWebRequest::downloadSize)
      .Property("buffer", &CustomWebRequest::buffer)
      .Property("customDownloadFileHandler", &CustomWebRequest::customDownloadFileHandler)
      .Property("webRequest", &CustomWebRequest::webRequest)
      .Property("form",
                [](const CustomWebRequest& r) {
                  // Returns a new copy at each read, or null without a form. A script that edits
                  // the returned form has to assign it back to change the request.
                  return r.form ? std::make_shared<engine::WebForm>(*r.form) : std::shared_ptr<engine::WebForm>();
                },
                [](CustomWebRequest& r, std::shared_ptr<engine::WebForm> f) { r.form = FormOf(f); })
      .Property("successCallback", success.first, success.second)
      .Property("errorCallback", error.first, error.second)
      .Property("progressCallback", progress.first, progress.second)
      .Property("timeOutCallback", timeOut.first, timeOut.second)
      .Method("SendRequest",
              [](CustomWebRequest& r) { r.manager()->StartRequest(r.shared_from_this()); })
      .Method("GetEngineWebRequest", &CustomWebRequest::GetEngineWebRequest)
      .Method("UpdateProgress", &CustomWebRequest::UpdateProgress)
      .Method("MoveTempFile", &CustomWebRequest::MoveTempFile)
      .Method("Dispose", &CustomWebRequest::Dispose)
      .Method("Abort", &CustomWebRequest::Abort);
  // WebRequestDownload is registered twice under one name: with eleven arguments including the
  // form, and with ten without it. Keep the argument counts different when changing either.
  lua::ClassBuilder<CustomWebRequestManager>(s, "CustomWebRequestManager")
      .Inherits<engine::Component>()
      .StaticProperty("Instance", [] { return CustomWebRequestManager::Instance(); })
      .Property("buffSize", &CustomWebRequestManager::buffSize)
      .Method("WebRequestDownload", &Download)
      .Method("WebRequestDownload",
              [](CustomWebRequestManager& m, const std::string& url, const std::string& savePath,
                 const std::string& md5, bool isCompareMd5, bool isMoveFile, int32_t timeout, lua::LuaFunction success,
                 lua::LuaFunction error, lua::LuaFunction timeOut, lua::LuaFunction progress) {
                // The null form makes this variant a GET.
                Download(m, url, savePath, md5, isCompareMd5, isMoveFile, timeout, nullptr, std::move(success),
                         std::move(error), std::move(timeOut), std::move(progress));
              })
      .Method("LuaWebRequestDownload",
              [](CustomWebRequestManager& m, const std::string& url, const std::string& savePath,
                 const std::string& md5, bool isCompareMd5, bool isMoveFile, int32_t timeout,
                 lua::LuaFunction progress, lua::LuaFunction finish) {
                // Here progress comes before finish, while WebRequestDownload takes progress last.
                // The finish function receives one text, such as "200" after a good download or
                // "-2" after a stall.
                m.LuaWebRequestDownload(url, savePath, md5, isCompareMd5, isMoveFile, timeout,
                                        FromLua<float>(std::move(progress)),
                                        FromLua<const std::string&>(std::move(finish)));
              })
      .Method("AbortWebRequest", &CustomWebRequestManager::AbortWebRequest)
      .Method("RemoveWebRequest", &CustomWebRequestManager::RemoveWebRequest)
      .Method("PopCacheByteData", &CustomWebRequestManager::PopCacheByteData)
      .Method("PushByteData", &CustomWebRequestManager::PushByteData)
      .Method("SetBuffSize", &CustomWebRequestManager::SetBuffSize);
}

// Constructed during static initialisation, this object hands Register over under the given name.
// Nothing else in these sources calls Register, so without it the classes would not be bound.
lua::Registrar registrar("CustomWebRequestManager", Register);

}  // namespace
