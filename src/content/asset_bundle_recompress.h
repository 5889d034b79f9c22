// The bundle recompressor's file test: which content files are left as they are by the rewrite into
// the run-time compression (and therefore get a plain copy when read from the package). Any thread.
#pragma once

#include <string_view>

namespace VOVudu::Update {

class AssetBundleRecompress {
 public:
  // The Lua bundle's name ("luascript" followed by the bundle extension).
  static constexpr const char* LuaABName = "luascript.assetbundle";

  // True when the lower-cased path lies under "version/" or names the Lua bundle; otherwise true
  // unless it ends in ".ab".
  static bool IsUnRecompressFile(std::string_view assetPath);
};

}  // namespace VOVudu::Update
