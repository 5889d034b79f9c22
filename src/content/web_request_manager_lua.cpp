// Lua face of WebRequestManager (VOVudu.Update.WebRequestManager).
#include <memory>

#include "content/web_request_manager.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

using VOVudu::Update::WebRequestManager;

void Register(lua::LuaState& s) {
  lua::ClassBuilder<WebRequestManager>(s, "WebRequestManager", "VOVudu.Update")
      .Inherits<engine::Component>()
      .StaticProperty("Instance", [] { return WebRequestManager::Instance(); })
      .Constant("TIMEOUTERRORCODE", WebRequestManager::TIMEOUTERRORCODE)
      .Constant("UNKWONERRORCODE", WebRequestManager::UNKWONERRORCODE)
      .Method("LuaWebRequestDownload",
              [](WebRequestManager& m, const std::string& url, const std::string& savePath, lua::LuaFunction progress,
                 lua::LuaFunction finish) {
                auto p = std::make_shared<lua::LuaFunction>(std::move(progress));
                auto f = std::make_shared<lua::LuaFunction>(std::move(finish));
                m.LuaWebRequestDownload(
                    url, savePath,
                    [p](float v) {
                      if (p->IsValid()) p->Call(v);
                    },
                    [f](const std::string& text) {
                      if (f->IsValid()) f->Call(text);
                    });
              })
      .Method("AbortWebRequest", &WebRequestManager::AbortWebRequest);
}

lua::Registrar registrar("WebRequestManager", Register);

}  // namespace
