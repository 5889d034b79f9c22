/*
 * Checks the host's constant settings, the removal of the assets folder mark from paths, and the
 * Lua search folders built from the two engine paths.
 */
#include "client/lua_host_config.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "support/engine_test.h"

namespace {

using LuaHostConfigTest = qrva::test::EngineTest;

TEST_F(LuaHostConfigTest, ConstantsAndTheLuaBundleName) {
  EXPECT_EQ(LuaHostConfig::osDir, "AssetBundles/Android");
  EXPECT_EQ(LuaHostConfig::abExt, ".assetbundle");
  EXPECT_EQ(LuaHostConfig::luaABName, "luascript.assetbundle");
  EXPECT_TRUE(LuaHostConfig::openLuaSocket);
  EXPECT_FALSE(LuaHostConfig::openLuaDebugger);
}

// The text /Assets is cut out wherever it occurs and the rest is joined: /data/Assets/app/Assets/x
// loses two marks and becomes /data/app/x.
TEST_F(LuaHostConfigTest, TransPathRemovesEveryAssetsFolderMark) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"", ""},
      {"/data/app", "/data/app"},
      {"/data/Assets/app/Assets/x", "/data/app/x"},
      {"/Assets/Assets", ""},
      {"/AssetsBundle/a", "Bundle/a"},  // the text, not only whole folder names
      {"/data/assets/x", "/data/assets/x"},  // case counts
      {"Assets/x", "Assets/x"},              // no slash before it
  };
  for (const auto& r : rows) EXPECT_EQ(LuaHostConfig::TransPath(r.in), r.out) << r.in;
}

TEST_F(LuaHostConfigTest, SearchFoldersFromTheDataAndPersistentPaths) {
  engine::Application::SetDataPath("/game/Assets/app.zip");
  engine::Application::SetPersistentDataPath("/store/Assets/data");
  // The data path loses its mark, giving /game/app.zip, and then /Lua is appended.
  EXPECT_EQ(LuaHostConfig::luaDir(), "/game/app.zip/Lua");
  // The persistent folder is taken as it stands.
  EXPECT_EQ(LuaHostConfig::luaResDir(), "/store/Assets/data/AssetBundles/Android/Lua");
}

}  // namespace
