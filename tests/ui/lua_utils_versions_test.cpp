// LuaUtils' asset versions and in-game asset list against the real updater and download service:
// the updater reads its server version record from a loopback server; the service reads and
// writes its list in a temporary folder.
#include <gtest/gtest.h>

#include <chrono>

#include "content/content_settings.h"
#include "content/download_test_support.h"
#include "content/string_encrypt.h"
#include "content/update_manager.h"
#include "core/game_setting.h"
#include "engine/package.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/http_server.h"
#include "support/lua_harness.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;
using VOVudu::Update::ContentSettings;
using VOVudu::Update::UpdateManager;

class LuaUtilsVersionsThreaded : public qrva::test::EngineTest {
 protected:
  void TearDown() override {
    ContentSettings::isDefaultCombineClientType = true;
    EngineTest::TearDown();
  }
  qrva::test::TempDir dir;
  qrva::test::LuaHarness lua{true};
};

TEST_F(LuaUtilsVersionsThreaded, TheUpdatersServerRecordAndRoot) {
  qrva::test::HttpServer server;
  server.Serve("/AssetBundles/Android/version/VersionInfo.json", R"({"VersionCode":"1.2.3","PackInfo":"1-15;16-39"})",
               "application/json");
  server.Start();
  lua.Run("U = Assets.Code._Manager.LuaUtils");
  // No updater: the code and the root are errors, the pack info is none.
  EXPECT_NE(lua.RunError("U.GetVersionCode()"), "");
  EXPECT_NE(lua.RunError("U.GetCdnUrl()"), "");
  EXPECT_EQ(lua.RunJoined("record(U.GetPackInfo())"), "nil");

  engine::Application::SetPersistentDataPath(dir.str());
  ContentSettings::isDefaultCombineClientType = false;  // the built-in local record: no package needed
  auto* updater = engine::GameObject::Create("Launch")->AddComponent<UpdateManager>();
  updater->ServerPath = server.Url("");
  updater->UpdateServerPath();
  EXPECT_EQ(lua.RunJoined("record(U.GetCdnUrl(), U.GetPackInfo())"), server.Url("/AssetBundles/Android/") + " nil");
  EXPECT_NE(lua.RunError("U.GetVersionCode()"), "");  // no record yet

  updater->PrepareResource();
  ASSERT_TRUE(qrva::test::FramesUntil([&] { return updater->GetVersionInfo().has_value(); }));
  EXPECT_EQ(lua.RunJoined("record(U.GetVersionCode(), U.GetPackInfo())"), "1.2.3 1-15;16-39");
}

TEST_F(LuaUtilsVersionsThreaded, StreamingNameIsTheScrambledFileStem) {
  const std::string key = "k3y9ab12";
  const std::string saved = GameSetting::assetNameKey;
  GameSetting::assetNameKey = "";
  EXPECT_EQ(LuaUtils::GetStreamingAssetObfuName(""), "");
  EXPECT_EQ(LuaUtils::GetStreamingAssetObfuName("ui/panels/main.panel.assetbundle"), "main.panel");
  GameSetting::assetNameKey = key;
  EXPECT_EQ(LuaUtils::GetStreamingAssetObfuName(""), "");
  EXPECT_EQ(LuaUtils::GetStreamingAssetObfuName("ui/panels/main.panel.assetbundle"),
            Assets::Plugins::Scripts::StringEncrypt::Encrypt("main.panel", key));
  EXPECT_EQ(LuaUtils::GetStreamingAssetObfuName("plain"), Assets::Plugins::Scripts::StringEncrypt::Encrypt("plain", key));
  GameSetting::assetNameKey = saved;
}

TEST_F(LuaUtilsVersionsThreaded, TheInGameAssetListAndFileReaders) {
  lua.Run("U = Assets.Code._Manager.LuaUtils");
  // Without the service's object every call is an error.
  EXPECT_NE(lua.RunError("U.SetLocalAssetInfos()"), "");
  EXPECT_NE(lua.RunError("U.ReadFile('x', nil)"), "");
  lua.Run("U.ClearServerAssetInfoFile()");

  qrva::test::DownloadWorld world(dir.str());
  ContentSettings::isDefaultCombineClientType = false;  // no packaged list: the list starts empty
  lua.Run("U.SetLocalAssetInfos()");
  ASSERT_TRUE(world.FramesUntil([&] { return world.service->isLocalAssetInfoLoaded(); }));
  lua.Run("U.SetWriteAssetInfoSizeLimit(4) U.SetWriteAssetInfoCount(5)");
  lua.Run("U.UpdateAssetInfos('a.ab', false, '" + std::string(32, 'a') + "', '2048')");  // 2 KB pending
  EXPECT_EQ(world.service->curCacheWriteSize(), 2.0f);
  EXPECT_TRUE(world.service->LocalAssetInfoList().empty());
  lua.Run("U.UpdateAssetInfos('b.ab', false, '" + std::string(32, 'b') + "', '2048')");  // the limit: merged
  EXPECT_EQ(world.service->LocalAssetInfoList().size(), 2u);
  lua.Run("U.UpdateAssetInfos('c.ab', false, '" + std::string(32, 'c') + "', '10')");
  lua.Run("U.WriteAssetInfoImmediately(false)");  // nothing pending by size: nothing merged
  EXPECT_EQ(world.service->LocalAssetInfoList().size(), 2u);
  lua.Run("U.WriteAssetInfoImmediately(true)");
  EXPECT_EQ(world.service->LocalAssetInfoList().size(), 3u);
  const auto listFile = dir / "AssetBundles/Android/version/AssetInfo.json";
  ASSERT_TRUE(world.FramesUntil([&] { return qrva::test::TempDir::Read(listFile).find("c.ab") != std::string::npos; }));

  // The readers: a file by its address, and a packaged one.
  ContentSettings::isDefaultCombineClientType = true;
  const std::string package = (dir / "app.zip").string();
  qrva::test::PackageBuilder().Add("assets/AssetBundles/Android/config/hint.txt", "packaged").Write(package);
  engine::Package::ClearShared();
  engine::Application::SetDataPath(package);
  auto file = dir.Write("plain.txt", "plain");
  lua.Run("U.ReadFile('file://" + file.string() + "', function(t) PLAIN = t end) U.ReadPackFile('config/hint.txt', function(t) PACKED = t end)");
  EXPECT_EQ(lua.RunJoined("record(PLAIN, PACKED)"), "nil nil");  // answered in a later frame
  ASSERT_TRUE(world.FramesUntil([&] { return lua.RunJoined("record(PLAIN ~= nil and PACKED ~= nil)") == "true"; }));
  EXPECT_EQ(lua.RunJoined("record(PLAIN, PACKED)"), "plain packaged");
  engine::Package::ClearShared();
}

}  // namespace
