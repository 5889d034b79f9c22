// Every content form qrva-pack writes, read back by the client's own readers.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/asset_bundle_manager.h"
#include "content/asset_load_manager_plugins.h"
#include "content/content_settings.h"
#include "content/string_encrypt.h"
#include "content/update_manager.h"
#include "device/java_bridge.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/package.h"
#include "support/engine_test.h"
#include "support/pack_tool.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace VOVudu::Update;
using VOVudu::Manager::AssetBundleManager;
namespace fs = std::filesystem;

using qrva::test::Quoted;
using qrva::test::RunPack;

struct PackForms : qrva::test::EngineTest {
  qrva::test::TempDir dir;
  void SetUp() override {
    EngineTest::SetUp();
    AssetBundleManager::Reset();
    AssetLoadManagerPlugins::Reset();
    UpdateManager::AssetMd5Info().Clear();
    engine::Application::SetPersistentDataPath((dir / "data").string());
    // A content folder: two bundles (one of them the Lua bundle) and a version record.
    dir.Write("lua/Main.lua", "print(1)");
    dir.Write("ui.txt", "panel text");
    ASSERT_EQ(RunPack("lua " + Quoted(dir / "lua") + " --no-binding -o " + Quoted(dir / "content/luascript.assetbundle")).status, 0);
    ASSERT_EQ(RunPack("bundle --text panel=" + Quoted(dir / "ui.txt") + " -o " + Quoted(dir / "content/ui/main.assetbundle")).status, 0);
    ASSERT_EQ(RunPack("version --code 1.0.3.25 --packs '1-15;16-39' -o " + Quoted(dir / "content/version/VersionInfo.json")).status, 0);
  }
  void TearDown() override {
    engine::AssetBundle::UnloadAllAssetBundles(true);
    AssetBundleManager::Reset();
    AssetLoadManagerPlugins::Reset();
    UpdateManager::AssetMd5Info().Clear();
    GameSetting::assetNameKey.clear();
    GameSetting::EncryptOffset = 0;
    GameSetting::isUseRandomWord = false;
    GameURL::isVerify = false;
    Assets::Plugins::Scripts::StringEncrypt::Reset();
    device::JavaRuntime::Reset();
    engine::Package::ClearShared();
    EngineTest::TearDown();
  }
  // The packaged folder as the package's assets/AssetBundles/Android/, plus extra entries.
  void MakePackage(const fs::path& packaged, const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    qrva::test::PackageBuilder b;
    for (auto it = fs::recursive_directory_iterator(packaged); it != fs::recursive_directory_iterator(); ++it) {
      if (!it->is_regular_file()) continue;
      b.Add("assets/AssetBundles/Android/" + fs::relative(it->path(), packaged).generic_string(), qrva::test::TempDir::Read(it->path()));
    }
    for (auto& [n, bytes] : extra) b.Add(n, bytes);
    b.Write((dir / "app.zip").string());
    engine::Application::SetDataPath((dir / "app.zip").string());
    // The packaged list fills the packaged MD5 table, as at start-up.
    UpdateManager::AddPackagedList(ParseAssetList(qrva::test::TempDir::Read(packaged / "version/AssetInfo.json")));
  }
  std::string PanelText() {
    auto a = std::dynamic_pointer_cast<engine::TextAsset>(
        AssetBundleManager::LoadAsset("ui/main.assetbundle", "panel", engine::AssetType::TextAsset));
    return a ? a->text() : "<none>";
  }
  std::string LuaMain() {
    auto lua = AssetBundleManager::LoadLuaAssetBundle("luascript.assetbundle");
    auto text = AssetBundleManager::LoadTextAsset(lua, "main");
    if (lua) lua->Unload(true);
    return text.value_or("<none>");
  }
};

TEST_F(PackForms, AssetListAndVersionRecord) {
  auto printed = RunPack("assetlist " + Quoted(dir / "content"));
  ASSERT_EQ(printed.status, 0) << printed.output;
  auto list = ParseAssetList(printed.output);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(SerializeAssetList(list), printed.output);  // byte for byte the client's own form
  for (const auto& e : list) EXPECT_TRUE(UpdateManager::CheckDataValid(e.ToInfo(), (dir / "content" / std::string(e.Path)).string())) << e.Path;

  ASSERT_EQ(RunPack("assetlist " + Quoted(dir / "content") + " --exclude version/VersionInfo.json -o " + Quoted(dir / "list.json")).status, 0);
  EXPECT_EQ(ParseAssetList(qrva::test::TempDir::Read(dir / "list.json")).size(), 2u);

  auto record = VersionInfo::Parse(qrva::test::TempDir::Read(dir / "content/version/VersionInfo.json"));
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, (VersionInfo{"1.0.3.25", "1-15;16-39"}));
  EXPECT_NE(RunPack("version --code 1.x --packs 1-2 -o " + Quoted(dir / "v.json")).status, 0);
}

TEST_F(PackForms, PlainPackagedFolder) {
  ASSERT_EQ(RunPack("packaged " + Quoted(dir / "content") + " -o " + Quoted(dir / "packaged")).status, 0);
  EXPECT_TRUE(fs::exists(dir / "packaged/ui/main.assetbundle"));
  MakePackage(dir / "packaged");
  EXPECT_EQ(PanelText(), "panel text");
  EXPECT_EQ(LuaMain(), "print(1)");
}

TEST_F(PackForms, ScrambledNamesAndShiftedBytes) {
  ASSERT_EQ(RunPack("packaged " + Quoted(dir / "content") + " -o " + Quoted(dir / "packaged") + " --key k3y9ab12 --offset 77").status, 0);
  EXPECT_FALSE(fs::exists(dir / "packaged/ui/main.assetbundle"));
  EXPECT_TRUE(fs::exists(dir / "packaged/version/VersionInfo.json"));  // version files stay as they are
  MakePackage(dir / "packaged");
  GameSetting::assetNameKey = "k3y9ab12";
  GameSetting::EncryptOffset = 77;
  GameURL::isVerify = true;  // from the unshifted bytes in memory
  EXPECT_EQ(PanelText(), "panel text");
  EXPECT_EQ(LuaMain(), "print(1)");
  AssetBundleManager::UnloadAssetBundle("ui/main.assetbundle", true);
  GameURL::isVerify = false;  // from the plain copy the read leaves in persistent storage
  EXPECT_EQ(PanelText(), "panel text");
  EXPECT_TRUE(fs::exists(ContentSettings::PersistentRoot() + "ui/main.assetbundle"));
}

TEST_F(PackForms, ScrambledNamesOnly) {
  ASSERT_EQ(RunPack("packaged " + Quoted(dir / "content") + " -o " + Quoted(dir / "packaged") + " --key Zq81").status, 0);
  MakePackage(dir / "packaged");
  GameSetting::assetNameKey = "Zq81";
  EXPECT_EQ(PanelText(), "panel text");
  EXPECT_EQ(LuaMain(), "print(1)");
}

TEST_F(PackForms, NameMap) {
  ASSERT_EQ(RunPack("packaged " + Quoted(dir / "content") + " -o " + Quoted(dir / "packaged") + " --key k3y9ab12 --offset 3 --name-map " +
                 Quoted(dir / "map.json")).status,
            0);
  MakePackage(dir / "packaged", {{"assets/Resources/fileNameToConfuseFile.json", qrva::test::TempDir::Read(dir / "map.json")}});
  GameSetting::assetNameKey = "k3y9ab12";
  GameSetting::EncryptOffset = 3;
  GameSetting::isUseRandomWord = true;
  GameURL::isVerify = true;
  EXPECT_EQ(PanelText(), "panel text");
  EXPECT_EQ(LuaMain(), "print(1)");
}

TEST_F(PackForms, RefusesBadOptions) {
  EXPECT_NE(RunPack("packaged " + Quoted(dir / "content") + " -o " + Quoted(dir / "p") + " --key a-b").status, 0);
  EXPECT_NE(RunPack("packaged " + Quoted(dir / "content") + " -o " + Quoted(dir / "p") + " --offset 300").status, 0);
  EXPECT_NE(RunPack("packaged " + Quoted(dir / "content") + " -o " + Quoted(dir / "p") + " --name-map " + Quoted(dir / "m.json")).status, 0);
}

}  // namespace
