/*
 * Checks which paths the recompressor leaves alone, judging by the text only: case is ignored, and
 * a path is rewritten only if it ends in .ab and names neither the version folder nor the Lua
 * script bundle.
 */
#include "content/asset_bundle_recompress.h"

#include <gtest/gtest.h>

using VOVudu::Update::AssetBundleRecompress;

namespace {

TEST(AssetBundleRecompress, UnRecompressFileTable) {
  struct Row {
    const char* path;
    bool leftAlone;
  } rows[] = {
      {"ui/main.ab", false},
      {"UI/MAIN.AB", false},
      {"version/3-10.ab", true},
      {"a/Version/x.ab", true},
      {"luascript.assetbundle", true},
      {"LuaScript.AssetBundle", true},
      {"x/luascript.assetbundle.ab", true},
      {"main.assetbundle", true},
      {"version/VersionInfo.json", true},
      {"a.abc", true},
      {"ab", true},
      {".ab", false},
      {"", true},
  };
  for (const auto& r : rows) EXPECT_EQ(AssetBundleRecompress::IsUnRecompressFile(r.path), r.leftAlone) << r.path;
}

}  // namespace
