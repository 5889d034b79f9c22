// The Lua host's constants: the search folders of the binding layer's file lookup, the socket
// and debugger switches, and the Lua bundle's name (also used by content delivery).
#pragma once

#include <string>

class LuaHostConfig {
 public:
  // Application data path + "/Lua", with every "/Assets" removed.
  static std::string luaDir();
  static inline const std::string osDir = "AssetBundles/Android";
  // Persistent path + "/" + osDir + "/Lua".
  static std::string luaResDir();
  static inline bool openLuaSocket = true;
  static inline bool openLuaDebugger = false;
  static inline const std::string abExt = ".assetbundle";
  static inline const std::string luaABName = "luascript" + abExt;

  // Every "/Assets" removed from path.
  static std::string TransPath(std::string path);
};
