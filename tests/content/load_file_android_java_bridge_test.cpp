#include "content/load_file_android_java_bridge.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "content/asset_load_manager_plugins.h"
#include "content/content_settings.h"
#include "content/update_manager.h"
#include "device/java_bridge.h"
#include "device/load_file_plugin.h"
#include "engine/application.h"
#include "engine/package.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

using VOVudu::Update::AssetLoadManagerPlugins;
using VOVudu::Update::ContentSettings;
using qrva::test::TempDir;

namespace {

// A package holding the given entries, each with every byte shifted up by offset.
std::string MakePackage(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files, uint8_t offset) {
  std::string path = (dir / "app.zip").string();
  qrva::test::PackageBuilder builder;
  for (auto [name, bytes] : files) {
    for (auto& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) + offset);
    builder.Add(name, bytes);
  }
  builder.Write(path);
  engine::Package::ClearShared();
  engine::Application::SetDataPath(path);
  return path;
}

struct PackagedFiles : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    engine::Application::Reset();
    engine::Application::SetPersistentDataPath((dir / "persist").string());
    AssetLoadManagerPlugins::Reset();
  }
  void TearDown() override {
    ContentSettings::EncryptOffset = 0;
    engine::Application::Reset();
    engine::Package::ClearShared();
    AssetLoadManagerPlugins::Reset();
  }
  std::string Copy(const std::string& name) { return TempDir::Read(ContentSettings::PersistentRoot() + name); }
};

TEST(LoadFileAndroidJavaBridge, ByteOffsetUnscramble) {
  std::vector<uint8_t> bytes{0x01, 0x00, 0xff, 0x80};
  LoadFileAndroidJavaBridge::DecryptBytes(bytes, 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x01, 0x00, 0xff, 0x80}));
  LoadFileAndroidJavaBridge::DecryptBytes(bytes, 3);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xfe, 0xfd, 0xfc, 0x7d}));
}

TEST_F(PackagedFiles, ReadsUnscramblesAndLeavesPlainCopiesOnlyForFilesTheRecompressorSkips) {
  ContentSettings::EncryptOffset = 7;
  MakePackage(dir,
                                                    {{"assets/AssetBundles/Android/q1.assetbundle", "lua bytes"},
                                                     {"assets/AssetBundles/Android/q2", "version ab"},
                                                     {"assets/AssetBundles/Android/q3", "plain ab"},
                                                     {"assets/AssetBundles/Android/q4", "other"}},
                                                    7);
  auto lua = LoadFileAndroidJavaBridge::SyncLoadStreamingAssestFile("AssetBundles/Android/q1.assetbundle", "luascript.assetbundle");
  ASSERT_TRUE(lua);
  EXPECT_EQ(std::string(lua->begin(), lua->end()), "lua bytes");
  EXPECT_EQ(Copy("luascript.assetbundle"), "lua bytes");

  EXPECT_TRUE(LoadFileAndroidJavaBridge::SyncLoadStreamingAssestFile("AssetBundles/Android/q2", "version/p.ab"));
  EXPECT_EQ(Copy("version/p.ab"), "version ab");

  auto ab = LoadFileAndroidJavaBridge::SyncLoadStreamingAssestFile("AssetBundles/Android/q3", "ui/main.ab");
  ASSERT_TRUE(ab);
  EXPECT_EQ(std::string(ab->begin(), ab->end()), "plain ab");
  EXPECT_FALSE(std::filesystem::exists(ContentSettings::PersistentRoot() + "ui/main.ab"));

  // An existing copy is never overwritten.
  dir.Write("persist/AssetBundles/Android/ui/other.assetbundle", "downloaded");
  EXPECT_TRUE(LoadFileAndroidJavaBridge::SyncLoadStreamingAssestFile("AssetBundles/Android/q4", "ui/other.assetbundle"));
  EXPECT_EQ(Copy("ui/other.assetbundle"), "downloaded");
}

TEST_F(PackagedFiles, AMissingPackagedFileGivesNothingAndWritesNothing) {
  MakePackage(dir, {{"assets/x", "x"}}, 0);
  EXPECT_FALSE(LoadFileAndroidJavaBridge::SyncLoadStreamingAssestFile("AssetBundles/Android/none", "none.assetbundle"));
  EXPECT_FALSE(std::filesystem::exists(ContentSettings::PersistentRoot() + "none.assetbundle"));
  EXPECT_FALSE(device::LoadFilePlugin::LoadAB("x/../x"));
  engine::Application::SetDataPath((dir / "no-package.zip").string());
  EXPECT_FALSE(device::LoadFilePlugin::LoadAB("x"));
}

TEST_F(PackagedFiles, ReadsGoThroughTheJavaPlugin) {
  MakePackage(dir, {{"assets/AssetBundles/Android/a.bin", "abc"}}, 0);
  device::JavaRuntime::Reset();
  device::LoadFilePlugin::Register();
  device::AndroidJavaClass plugin("com.vorel.qrva.LoadFile");
  EXPECT_EQ(plugin.CallStatic<device::JavaValue>("LoadAB", std::string("AssetBundles/Android/a.bin")),
            device::JavaValue(device::JavaValue::Bytes{'a', 'b', 'c'}));
  EXPECT_TRUE(plugin.CallStatic<device::JavaValue>("LoadAB", std::string("AssetBundles/Android/none")).IsNull());

  // A scripted Java side answers instead of the package.
  auto cls = std::make_shared<device::JavaClass>("com.vorel.qrva.LoadFile");
  cls->SetStaticMethod("LoadAB", [](const device::JavaArgs& args) -> device::JavaValue {
    EXPECT_EQ(args.at(0).AsString(), "AssetBundles/Android/x.ab");
    return device::JavaValue(device::JavaValue::Bytes{5, 6});
  });
  device::JavaRuntime::RegisterClass(cls);
  ContentSettings::EncryptOffset = 5;
  auto bytes = LoadFileAndroidJavaBridge::SyncLoadStreamingAssestFile("AssetBundles/Android/x.ab", "x.ab");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1}));
  device::JavaRuntime::Reset();
}

TEST_F(PackagedFiles, DownloadFolderIsFixedAtFirstRead) {
  EXPECT_EQ(AssetLoadManagerPlugins::DownloadAssetPath(), (dir / "persist/AssetBundles/Android/").string());
  std::string first = ContentSettings::PersistentRoot();
  engine::Application::SetPersistentDataPath("/elsewhere");
  EXPECT_EQ(AssetLoadManagerPlugins::DownloadAssetPath(), first);
}

TEST(AssetLoadManagerPlugins, ChangeAssetPathLowerCasesTheName) {
  auto& table = VOVudu::Update::UpdateManager::AssetMd5Info();
  table.Clear();
  table.Add({"ui/main.assetbundle", "1", "m1"});
  EXPECT_EQ(AssetLoadManagerPlugins::ChangeAssetPath("UI/Main.AssetBundle"), "m1");
  EXPECT_EQ(AssetLoadManagerPlugins::ChangeAssetPath("ui/none"), std::nullopt);
  table.Clear();
}

}  // namespace
