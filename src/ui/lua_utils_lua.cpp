// Lua face of LuaUtils (module Assets.Code._Manager).
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("GetAssetMD5", [](const std::string& assetName) { return LuaUtils::GetAssetMD5(assetName); })
      .StaticFunction("ChangeAssetPath", [](lua_State* L, const std::string& name) {
        auto md5 = LuaUtils::ChangeAssetPath(name);
        // No result becomes an empty reference instead of an empty string, so scripts can tell the
        // two apart.
        if (!md5) return lua::LuaRef();
        // The explicit length keeps the string whole even if it holds zero bytes.
        lua_pushlstring(L, md5->data(), md5->size());
        lua::LuaRef ref(L, -1);
        // Takes the pushed string off again, so the stack keeps its height.
        lua_pop(L, 1);
        return ref;
      });
}

lua::Registrar registrar("LuaUtils", Register);

}  // namespace
