// Lua face of HttpUtil (Assets.Code._Net.HttpUtil).
#include "content/http_util.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

using Assets::Code::_Net::HttpUtil;

// A Lua function handed to download workers: copies of the callback live and die on pool threads,
// so the function itself is released on the main thread, where the Lua state may be touched.
HttpUtil::Callback MainThreadCallback(lua::LuaFunction f) {
  if (!f.IsValid()) return nullptr;
  std::shared_ptr<lua::LuaFunction> held(new lua::LuaFunction(std::move(f)), [](lua::LuaFunction* p) {
    if (engine::Log::OnMainThread()) {
      delete p;
    } else {
      engine::MainThread::Post([p] { delete p; });
    }
  });
  return [held](int32_t value) { held->Call(value); };
}

void Register(lua::LuaState& s) {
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
      // The work item's body, run on the calling thread; its records reach the pump as usual.
      .StaticFunction("LuaDownloadFile",
                      [](const std::string& file, const std::string& url, const std::string& md5,
                         lua::LuaFunction progress, lua::LuaFunction finish) {
                        HttpUtil::DownLoadInfo info{file, url, md5, MainThreadCallback(std::move(progress)),
                                                    MainThreadCallback(std::move(finish))};
                        info.stopGeneration = HttpUtil::StopGeneration();
                        HttpUtil::LuaDownloadFile(info);
                      })
      .StaticFunction("SaveFileAndEqualsMD5", &HttpUtil::SaveFileAndEqualsMD5)
      .StaticFunction("FileDelelte", &HttpUtil::FileDelelte)
      .StaticProperty("TimeOut", &HttpUtil::TimeOut, &HttpUtil::SetTimeOut)
      .StaticProperty("ReadWriteTimeOut", &HttpUtil::ReadWriteTimeOut, &HttpUtil::SetReadWriteTimeOut)
      .StaticProperty("IsStop", &HttpUtil::IsStop, &HttpUtil::SetIsStop)
      .StaticProperty("curByteDataCount", &HttpUtil::CurByteDataCount, &HttpUtil::SetCurByteDataCount)
      .StaticProperty("connectionLimit", [] { return HttpUtil::connectionLimit.load(); },
                      [](int32_t n) { HttpUtil::connectionLimit = n; })
      .StaticProperty("buffSize", [] { return HttpUtil::buffSize.load(); });
}

lua::Registrar registrar("HttpUtil", Register);

}  // namespace
