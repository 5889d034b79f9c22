// Lua face of LuaUtils' files (module Assets.Code._Manager).
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("FileExists", &LuaUtils::FileExists)
      .StaticFunction("ReadFileText", &LuaUtils::ReadFileText)
      .StaticFunction("ReadFileTextByResources", &LuaUtils::ReadFileTextByResources)
      .StaticFunction("WriteFileText", &LuaUtils::WriteFileText)
      // Bytes are Lua strings; nil is missing data.
      .StaticFunction("WriteFile", &LuaUtils::WriteFile)
      .StaticFunction("FileWriteBytes", &LuaUtils::FileWriteBytes)
      .StaticFunction("MoveFile", &LuaUtils::MoveFile)
      .StaticFunction("DeleteFile", &LuaUtils::DeleteFile)
      .StaticFunction("DeleteDirectory", &LuaUtils::DeleteDirectory);
}

lua::Registrar registrar("LuaUtilsFiles", Register);

}  // namespace
