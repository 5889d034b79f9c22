// Lua face of WwwDownLoadManager (Assets.Code._Net.WwwDownLoadManager).
#include <memory>

#include "content/www_download_manager.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

using Assets::Code::_Net::WwwDownLoadManager;

void Register(lua::LuaState& s) {
  lua::ClassBuilder<WwwDownLoadManager>(s, "WwwDownLoadManager", "Assets.Code._Net")
      .Inherits<engine::Component>()
      .StaticProperty("Instance", [] { return WwwDownLoadManager::Instance(); })
      .Method("DownloadFile", [](WwwDownLoadManager& m, const std::string& file, const std::string& url,
                                 lua::LuaFunction notify, lua::LuaFunction finish) {
        auto n = std::make_shared<lua::LuaFunction>(std::move(notify));
        auto f = std::make_shared<lua::LuaFunction>(std::move(finish));
        m.DownloadFile(
            file, url,
            [n](float v) {
              if (n->IsValid()) n->Call(v);
            },
            [f](const std::string& text) {
              if (f->IsValid()) f->Call(text);
            });
      });
}

lua::Registrar registrar("WwwDownLoadManager", Register);

}  // namespace
