// Lua face of AssetBundleDownloader (VOVudu.Manager.AssetBundleDownloader).
#include "content/asset_bundle_downloader.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

using VOVudu::Manager::AssetBundleDownloader;
using D = AssetBundleDownloader;

// Settings are bound with a getter and a setter, status fields with a getter alone, so a script
// can read the status but has no setter for it.
void Register(lua::LuaState& s) {
  lua::ClassBuilder<D>(s, "AssetBundleDownloader", "VOVudu.Manager")
      .Constructor<std::string, std::string>()
      .Method("StartDownload", &D::StartDownload)
      .Method("Dispose", &D::Dispose)
      .Property("Timeout", &D::Timeout, &D::SetTimeout)
      .Property("ReadWriteTimeout", &D::ReadWriteTimeout, &D::SetReadWriteTimeout)
      .Property("BufferSize", &D::BufferSize, &D::SetBufferSize)
      .Property("ThreadPriority", &D::ThreadPriority, &D::SetThreadPriority)
      .Property("ConnectionLimit", &D::ConnectionLimit, &D::SetConnectionLimit)
      .Property("DownloadSpeedLimit", &D::DownloadSpeedLimit, &D::SetDownloadSpeedLimit)
      .Property("UseMD5Compare", &D::UseMD5Compare, &D::SetUseMD5Compare)
      .Property("DownloadedSize", &D::DownloadedSize)
      .Property("TotalSize", &D::TotalSize)
      .Property("Progress", &D::Progress)
      .Property("isDone", &D::isDone)
      .Property("StatusCode", &D::StatusCode)
      .Property("ErrorMessage", &D::ErrorMessage)
      // nil until the digest has been computed.
      .Property("MD5", [](const D& d, lua_State* L) -> lua::LuaRef {
        // MD5() hands back a copy, so the test and the push below work on the same value even if a
        // download thread sets the digest in between.
        auto md5 = d.MD5();
        if (!md5) return {};
        lua_pushlstring(L, md5->data(), md5->size());
        // The reference is made while the string is still on top of the stack, at -1; the pop then
        // takes off the one value pushed here.
        lua::LuaRef ref(L, -1);
        lua_pop(L, 1);
        return ref;
      });
}

// Constructed during static initialisation, which is how Register gets handed over: no code here
// calls it directly.
lua::Registrar registrar("AssetBundleDownloader", Register);

}  // namespace
