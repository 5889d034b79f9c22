// Lua face of HttpUtil (Assets.Code._Net.HttpUtil) and of the records, pool nodes and request
// settings it hands to Lua.
#include "content/http_util.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

using Assets::Code::_Net::HttpTransferSettings;
using Assets::Code::_Net::HttpUtil;
using ThreadCallBack = HttpUtil::ThreadCallBack;
using ByteDataStruct = HttpUtil::ByteDataStruct;

// A Lua function handed to download workers: copies of the callback live and die on pool threads,
// so the function itself is released on the main thread, where the Lua state may be touched.
struct MainThreadLuaCallback {
  std::shared_ptr<lua::LuaFunction> held;
  void operator()(int32_t value) const { held->Call(value); }
};

HttpUtil::Callback MainThreadCallback(lua::LuaFunction f) {
  if (!f.IsValid()) return nullptr;
  std::shared_ptr<lua::LuaFunction> held(new lua::LuaFunction(std::move(f)), [](lua::LuaFunction* p) {
    if (engine::Log::OnMainThread()) {
      delete p;
    } else {
      engine::MainThread::Post([p] { delete p; });
    }
  });
  return MainThreadLuaCallback{std::move(held)};
}

// The Lua function behind a callback set from Lua; nil otherwise.
lua::LuaRef LuaOf(const HttpUtil::Callback& cb) {
  if (auto* c = cb.target<MainThreadLuaCallback>()) return *c->held;
  return {};
}

// Record fields are read and written under the record's own lock, as the workers do.
template <class F>
auto Locked(const ThreadCallBack& r, F f) {
  auto& record = const_cast<ThreadCallBack&>(r);
  std::lock_guard lock(record.Lock());
  return f(record);
}

// Pool links are read and written under the pool lock.
template <class F>
auto Pooled(F f) {
  std::lock_guard lock(HttpUtil::PoolLock());
  return f();
}

void RegisterRecords(lua::LuaState& s) {
  lua::ClassBuilder<ThreadCallBack>(s, "ThreadCallBack", "Assets.Code._Net")
      .Property("CallBack", [](const ThreadCallBack& r) { return Locked(r, [](ThreadCallBack& x) { return LuaOf(x.CallBack); }); },
                [](ThreadCallBack& r, lua::LuaFunction f) {
                  auto cb = MainThreadCallback(std::move(f));
                  Locked(r, [&](ThreadCallBack& x) { x.CallBack = std::move(cb); });
                })
      .Property("Param", [](const ThreadCallBack& r) { return Locked(r, [](ThreadCallBack& x) { return x.Param; }); },
                [](ThreadCallBack& r, int32_t v) { Locked(r, [v](ThreadCallBack& x) { x.Param = v; }); })
      .Property("State", [](const ThreadCallBack& r) { return Locked(r, [](ThreadCallBack& x) { return x.State; }); },
                [](ThreadCallBack& r, int32_t v) { Locked(r, [v](ThreadCallBack& x) { x.State = v; }); });
  lua::ClassBuilder<ByteDataStruct>(s, "ByteDataStruct", "Assets.Code._Net")
      .Property("next", [](const ByteDataStruct& n) { return Pooled([&] { return n.next; }); },
                [](ByteDataStruct& n, HttpUtil::ByteDataPtr v) { Pooled([&] { n.next = std::move(v); }); })
      .Property("pre", [](const ByteDataStruct& n) { return Pooled([&] { return n.pre.lock(); }); },
                [](ByteDataStruct& n, HttpUtil::ByteDataPtr v) { Pooled([&] { n.pre = v; }); })
      .Property("byteCache", [](const ByteDataStruct& n) { return Pooled([&] { return n.byteCache; }); },
                [](ByteDataStruct& n, std::vector<uint8_t> v) { Pooled([&] { n.byteCache = std::move(v); }); });
  lua::ClassBuilder<HttpTransferSettings>(s, "HttpTransferSettings", "Assets.Code._Net")
      .Constructor([](const std::string& url) {
        auto r = std::make_shared<HttpTransferSettings>();
        r->url = url;
        return r;
      })
      .Property("url", &HttpTransferSettings::url)
      .Property("connectionLimit", &HttpTransferSettings::connectionLimit)
      .Property("timeoutMs", &HttpTransferSettings::timeoutMs)
      .Property("readWriteTimeoutMs", &HttpTransferSettings::readWriteTimeoutMs);
}

void Register(lua::LuaState& s) {
  RegisterRecords(s);
  lua::ClassBuilder<HttpUtil>(s, "HttpUtil", "Assets.Code._Net")
      .StaticFunction("ThreadDownloadFile",
                      [](const std::string& file, const std::string& url, lua::LuaFunction progress,
                         lua::LuaFunction finish) {
                        HttpUtil::ThreadDownloadFile(file, url, MainThreadCallback(std::move(progress)),
                                                     MainThreadCallback(std::move(finish)));
                      })
      .StaticFunction("NewThreadDownloadFile",
                      [](const std::string& file, const std::string& url, const std::string& md5,
                         lua::LuaFunction progress, lua::LuaFunction finish) {
                        HttpUtil::NewThreadDownloadFile(file, url, md5, MainThreadCallback(std::move(progress)),
                                                        MainThreadCallback(std::move(finish)));
                      })
      .StaticFunction("StopLuaDownloadThread", &HttpUtil::StopLuaDownloadThread)
      // The work item's body is a whole transfer with its pauses: from Lua it goes to the pool
      // like any other work item, and its records reach the pump as usual.
      .StaticFunction("LuaDownloadFile",
                      [](const std::string& file, const std::string& url, const std::string& md5,
                         lua::LuaFunction progress, lua::LuaFunction finish) {
                        HttpUtil::QueueLuaDownloadFile({file, url, md5, MainThreadCallback(std::move(progress)),
                                                        MainThreadCallback(std::move(finish))});
                      })
      // The transfer itself, on the calling thread.
      .StaticFunction("ReceiveData",
                      [](const std::string& url, const std::string& tempFilePath,
                         const std::shared_ptr<ThreadCallBack>& progress) {
                        return HttpUtil::ReceiveData(url, tempFilePath, progress);
                      })
      .StaticFunction("SaveFileAndEqualsMD5", &HttpUtil::SaveFileAndEqualsMD5)
      .StaticFunction("CreateThreadCallBack",
                      [](int32_t state, lua::LuaFunction callback, int32_t param) {
                        return HttpUtil::CreateThreadCallBack(state, MainThreadCallback(std::move(callback)), param);
                      })
      .StaticFunction("UpdateProgressCallback",
                      [](const std::shared_ptr<ThreadCallBack>& record, int32_t state, int32_t progress, bool isClear) {
                        HttpUtil::UpdateProgressCallback(record, state, progress, isClear);
                      })
      .StaticFunction("PopByteData", &HttpUtil::PopByteData)
      .StaticFunction("PushByteData", [](HttpUtil::ByteDataPtr node) { HttpUtil::PushByteData(std::move(node)); })
      .StaticFunction("InitRequestInfo", [](const std::shared_ptr<HttpTransferSettings>& request) {
        if (!request) throw lua::ArgError("InitRequestInfo needs a request");
        HttpUtil::InitRequestInfo(*request);
      })
      .StaticFunction("FileDelelte", &HttpUtil::FileDelelte)
      .StaticProperty("TimeOut", &HttpUtil::TimeOut, &HttpUtil::SetTimeOut)
      .StaticProperty("ReadWriteTimeOut", &HttpUtil::ReadWriteTimeOut, &HttpUtil::SetReadWriteTimeOut)
      .StaticProperty("IsStop", &HttpUtil::IsStop, &HttpUtil::SetIsStop)
      .StaticProperty("curByteDataCount", &HttpUtil::CurByteDataCount, &HttpUtil::SetCurByteDataCount)
      .StaticProperty("curByteDataCache", &HttpUtil::CurByteDataCache, &HttpUtil::SetCurByteDataCache)
      .StaticProperty("connectionLimit", [] { return HttpUtil::connectionLimit.load(); },
                      [](int32_t n) { HttpUtil::connectionLimit = n; })
      .StaticProperty("buffSize", [] { return HttpUtil::buffSize.load(); });
}

lua::Registrar registrar("HttpUtil", Register);

}  // namespace
