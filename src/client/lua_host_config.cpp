#include "client/lua_host_config.h"

#include "engine/application.h"

std::string LuaHostConfig::TransPath(std::string path) {
  const std::string token = "/Assets";
  for (size_t at = path.find(token); at != std::string::npos; at = path.find(token, at)) path.erase(at, token.size());
  return path;
}

std::string LuaHostConfig::luaDir() { return TransPath(engine::Application::dataPath() + "/Lua"); }

std::string LuaHostConfig::luaResDir() { return engine::Application::persistentDataPath() + "/" + osDir + "/Lua"; }
