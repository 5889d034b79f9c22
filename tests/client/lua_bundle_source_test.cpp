/*
 * Starts the Lua host from a real bundle file that the fixture builds and AssetBundleManager reads
 * back. SetUp points the persistent path into a temporary folder and clears the asset source, so
 * the scripts come from the bundle there. A test that needs scripts calls WriteLuaBundle before
 * Init, because Init already reads the start scripts and main. TearDown resets the shared managers
 * so that no loaded bundle reaches the next test.
 */
#include "client/lua_bundle_source.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "client/lua_host.h"
#include "client/lua_manager.h"
#include "content/asset_bundle_manager.h"
#include "content/content_settings.h"
#include "engine/application.h"
#include "engine/asset_bundle_writer.h"
#include "support/engine_test.h"
#include "support/temp_dir.h"

namespace {

using VOVudu::Manager::AssetBundleManager;
using VOVudu::Manager::LuaManager;

// The asset-bundle manager may read bundles on worker threads.
class LuaHostBundleThreaded : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AssetBundleManager::Reset();
    engine::Application::SetPersistentDataPath((dir / "data").string());
    LuaManager::SetAssetSource(nullptr);
  }
  void TearDown() override {
    // Shutdown can raise an error from Lua's quit handler; it is swallowed here so that the resets
    // below still run.
    try {
      LuaHost::Instance().Shutdown();
    } catch (...) {
    }
    LuaManager::SetAssetSource(nullptr);
    engine::Player::Reset();
    AssetBundleManager::Reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    EngineTest::TearDown();
  }
  // The Lua bundle in the persistent folder: the scripts given plus the binding layer's own.
  void WriteLuaBundle(const std::vector<std::pair<std::string, std::string>>& scripts) {
    engine::AssetBundleWriter w("luascript.assetbundle");
    for (const auto& [name, code] : scripts) w.AddText(name, code);
    std::filesystem::path root = std::filesystem::path(QRVA_SOURCE_DIR) / "src/lua/lua";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (e.path().extension() != ".lua") continue;
      // The asset name comes from the path below the root, so binding/event.lua is stored as
      // binding_event, the name the host asks for.
      w.AddText(LuaManager::AssetName(std::filesystem::relative(e.path(), root).generic_string()),
                qrva::test::TempDir::Read(e.path()));
    }
    std::string path = VOVudu::Update::ContentSettings::PersistentRoot() + "luascript.assetbundle";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << w.Build(engine::BuildCompression::LZ4Runtime());
  }
  qrva::test::TempDir dir;
};

TEST_F(LuaHostBundleThreaded, RunsScriptsFromTheLuaBundle) {
  WriteLuaBundle({{"main", "function Main() UpdateBeat:Add(function() ticks = (ticks or 0) + 1 end) cfg = require('game.Config') end"},
                  {"game_config", "return {name = 'demo'}"}});
  LuaHost& host = LuaHost::Instance();
  host.Init();
  host.Tick();
  host.luaState->DoString("assert(ticks == 1 and cfg.name == 'demo')");
  // Four scripts have been read by now: the two binding scripts, main and game_config. A late tick
  // unloads one queued asset, so five are enough to empty the queue.
  for (int i = 0; i < 5; ++i) host.LateTick();
  EXPECT_EQ(LuaManager::QueuedAssetCount(), 0u);
}

TEST_F(LuaHostBundleThreaded, NoBundleMeansNoFiles) {
  EXPECT_THROW(LuaHost::Instance().Init(), lua::LuaException);
  EXPECT_FALSE(LuaHost::Instance().isInit);
}

}  // namespace
