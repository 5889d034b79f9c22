// The updater's start-up pass and per-file rewrite against real bundles (the engine rewrites on a
// worker: "Threaded").
#include "content/update_manager_recompress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "content/alert_panel.h"
#include "content/asset_load_manager_plugins.h"
#include "content/content_settings.h"
#include "content/download_test_support.h"
#include "content/update_manager.h"
#include "content/update_panel.h"
#include "core/coroutine_creator.h"
#include "engine/application.h"
#include "engine/asset_bundle_writer.h"
#include "engine/package.h"
#include "engine/ui/ui_types.h"
#include "support/log_capture.h"
#include "support/package_builder.h"
#include "support/startup_package.h"
#include "support/temp_dir.h"

using VOVudu::Update::AssetUpdateInfo;
using VOVudu::Update::ContentSettings;
using VOVudu::Update::UpdateManager;
using VOVudu::Update::UpdateManagerRecompress;
namespace fs = std::filesystem;

namespace {

// The fixture gives each test a fresh persistent folder and an updater whose roots are already
// read. The table of file names and the installed package are shared statics, so they are reset
// here rather than by the tests.
class UpdateManagerRecompressThreaded : public ::testing::Test {
 protected:
  // The table is cleared at both ends, so entries left by a test that ran earlier cannot join this
  // one's pass.
  UpdateManagerRecompressThreaded() : world((dir / "persist").string()) {
    VOVudu::Update::AssetLoadManagerPlugins::Reset();
    UpdateManager::AssetMd5Info().Clear();
    updater = engine::GameObject::Create("Launch")->AddComponent<UpdateManager>();
    updater->UpdateServerPath();
  }
  ~UpdateManagerRecompressThreaded() override {
    UpdateManager::AssetMd5Info().Clear();
    engine::Package::ClearShared();
    VOVudu::Update::AssetLoadManagerPlugins::Reset();
  }

  // Installs the start-up package (the loading view's template with it) and reads the updater's
  // roots again; the view's parent "Top" is in place.
  void InstallWithView(qrva::test::StartupPackage& package) {
    package.Install();
    // The constructor read the roots before this package existed, so the shared package is dropped
    // and the roots are read again, in that order, after the install.
    engine::Package::ClearShared();
    updater->UpdateServerPath();
    engine::RegisterUiTypes();
    VOVudu::Update::UpdatePanel::ClearTemplate();
    engine::GameObject::Create("Top");
  }
  // Built as LZMA on purpose: a rewritten bundle reports LZ4, so a plain copy can be told from a
  // rewrite.
  static std::string Bundle(const std::string& name) {
    engine::AssetBundleWriter w(name);
    w.AddText("a.lua", "return 1");
    return w.Build(engine::BuildCompression::LZMA());
  }
  // Packs the files under the Android bundle folder of an archive and makes it the application's
  // data path. Unlike InstallWithView, it brings no loading view.
  void Package(const std::vector<std::pair<std::string, std::string>>& files) {
    qrva::test::PackageBuilder b;
    for (auto& [name, bytes] : files) b.Add("assets/AssetBundles/Android/" + name, bytes);
    std::string path = (dir / "app.zip").string();
    b.Write(path);
    engine::Package::ClearShared();
    engine::Application::SetDataPath(path);
  }
  // Steps frames until the routine has stopped. The result says only that it ended, not that it
  // succeeded, so callers check the files, the counters and the callbacks.
  bool RunToEnd(engine::Routine r) {
    auto handle = CoroutineCreator::Start(std::move(r));
    return world.FramesUntil([&] { return !handle.IsRunning(); });
  }
  // The two parts are joined as they are, so rel is given without a leading slash.
  fs::path Persistent(const std::string& rel) const { return ContentSettings::PersistentRoot() + rel; }

  // The order matters: world is built from a path inside dir, so dir has to be declared first, and
  // it is destroyed last.
  qrva::test::TempDir dir;
  qrva::test::DownloadWorld world;
  UpdateManager* updater = nullptr;
};

TEST_F(UpdateManagerRecompressThreaded, TheStartUpPassRewritesPackagedBundlesOnceAndLeavesItsTag) {
  Package({{"ui/a.ab", Bundle("ui/a.ab")}, {"version/VersionInfo.json", "{}"}});
  // The sizes and hashes are placeholders: the pass goes by the names in this table.
  UpdateManager::AssetMd5Info().Add("ui/a.ab", "1", "x");
  UpdateManager::AssetMd5Info().Add("version/VersionInfo.json", "2", "y");
  int next = 0;
  ASSERT_TRUE(RunToEnd(UpdateManagerRecompress::StartRecompressAssetBundles(*updater, [&] { ++next; })));
  EXPECT_EQ(next, 1);
  // Compared byte for byte, so the spelling must stay the same as the one the pass writes.
  EXPECT_EQ(qrva::test::TempDir::Read(Persistent("RecompressTag.txt")), "sucess");
  auto bundle = engine::AssetBundle::LoadFromMemory(qrva::test::TempDir::Read(Persistent("ui/a.ab")));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->compression(), engine::AssetBundleCompression::LZ4);
  bundle->Unload(true);
  // The version record is in both the package and the table, yet the pass writes no copy of it.
  EXPECT_FALSE(fs::exists(Persistent("version/VersionInfo.json")));

  // With the tag there, the next start goes on one frame later without a pass.
  fs::remove(Persistent("ui/a.ab"));
  next = 0;
  auto handle = CoroutineCreator::Start(UpdateManagerRecompress::StartRecompressAssetBundles(*updater, [&] { ++next; }));
  // Starting the routine does not call back within the same call; the callback needs a frame.
  EXPECT_EQ(next, 0);
  world.Frame();
  world.Frame();
  EXPECT_EQ(next, 1);
  // The rewritten bundle was deleted above, so a second pass would have brought it back.
  EXPECT_FALSE(fs::exists(Persistent("ui/a.ab")));
}

TEST_F(UpdateManagerRecompressThreaded, AFailedPassAsksToRestartAndItsButtonQuits) {
  // The start-up package with the loading view, whose dialog the alert is.
  qrva::test::StartupPackage package;
  package.Set("AssetBundles/Android/ui/bad.ab", "not a bundle");
  InstallWithView(package);
  // Built only after InstallWithView, which clears the old template and creates the parent "Top".
  VOVudu::Update::UpdatePanel view;
  UpdateManager::AssetMd5Info().Add("ui/bad.ab", "1", "x");
  int next = 0;
  ASSERT_TRUE(RunToEnd(UpdateManagerRecompress::StartRecompressAssetBundles(*updater, [&] { ++next; })));
  EXPECT_EQ(next, 0);
  // Without the tag the next start runs the pass again, so a failed one is not taken for finished.
  EXPECT_FALSE(fs::exists(Persistent("RecompressTag.txt")));
  auto shown = VOVudu::Update::AlertPanel::OnScreen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message, "解压失败NotValidAssetBundle" + ContentSettings::PackageBundleRoot() +
                                  "ui/bad.ab，请检查存储空间是否足够，点击重启游戏!");
  ASSERT_EQ(shown[0].buttons.size(), 1u);
  EXPECT_TRUE(VOVudu::Update::AlertPanel::PressButton("确定"));
  EXPECT_TRUE(engine::Application::quitRequested());
  // The template is static and the fixture's destructor does not clear it, so the test does.
  VOVudu::Update::UpdatePanel::ClearTemplate();
}

TEST_F(UpdateManagerRecompressThreaded, WhileThePassRunsTheViewShowsItsProgress) {
  qrva::test::StartupPackage package;
  for (const char* name : {"ui/a.ab", "ui/b.ab", "ui/c.ab"}) package.Set(std::string("AssetBundles/Android/") + name, Bundle(name));
  InstallWithView(package);
  updater->InitView(false, false, 0, "");
  for (const char* name : {"ui/a.ab", "ui/b.ab", "ui/c.ab"}) UpdateManager::AssetMd5Info().Add(name, "1", "x");
  std::set<std::string> shown;
  // The callback may be null; the pass still runs to its end.
  auto handle = CoroutineCreator::Start(UpdateManagerRecompress::StartRecompressAssetBundles(*updater, nullptr));
  // The handler is set within the start call, before any frame, and is null again once the pass
  // has ended.
  EXPECT_NE(updater->recompressHandler, nullptr);
  ASSERT_TRUE(world.FramesUntil([&] {
    shown.insert(updater->view()->statusLabel()->text);
    return !handle.IsRunning();
  }));
  // How many frames fall between two files depends on the worker, so any one of the unfinished
  // counts will do. The percentage is cut, not rounded: 2 of 3 is 66.
  EXPECT_TRUE(shown.contains("正在为您解压高清资源,该过程不消耗流量...0% (0/3)") ||
              shown.contains("正在为您解压高清资源,该过程不消耗流量...33% (1/3)") ||
              shown.contains("正在为您解压高清资源,该过程不消耗流量...66% (2/3)"));
  EXPECT_EQ(updater->recompressHandler, nullptr);
  EXPECT_EQ(UpdateManager::RecompressStatusText(66, 2, 3), "正在为您解压高清资源,该过程不消耗流量...66% (2/3)");
  VOVudu::Update::UpdatePanel::ClearTemplate();
}

TEST_F(UpdateManagerRecompressThreaded, APerFileRewriteRecordsTheFileOrMarksTheRunFailed) {
  fs::create_directories(Persistent("ui"));
  std::string bytes = Bundle("ui/b.ab");
  {
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the rewrite opens the file.
    std::ofstream(Persistent("ui/b.ab_Temp"), std::ios::binary) << bytes;
  }
  int failed = 0, called = 0;
  std::vector<AssetUpdateInfo> recorded;
  // The first hook marks the run failed, the second receives the entry of a file that was
  // rewritten. Both capture locals by reference, which holds because RunToEnd waits for the
  // routine.
  UpdateManagerRecompress::RunHooks hooks{[&] { ++failed; }, [&](const AssetUpdateInfo& a) { recorded.push_back(a); }};
  AssetUpdateInfo data{"ui/b.ab", std::to_string(bytes.size()), "m"};
  // The input is the "_Temp" file, while the result goes to the path named in data.
  ASSERT_TRUE(RunToEnd(UpdateManagerRecompress::RecompressAssets(*updater, "ui/b.ab_Temp", data, 0, [&] { ++called; }, hooks)));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], data);
  EXPECT_FALSE(fs::exists(Persistent("ui/b.ab_Temp")));  // the input is deleted
  EXPECT_TRUE(fs::exists(Persistent("ui/b.ab")));

  // Rewritten in place: the result is kept.
  ASSERT_TRUE(RunToEnd(UpdateManagerRecompress::RecompressAssets(*updater, "ui/b.ab", data, 0, [&] { ++called; }, hooks)));
  // Input and result are the same path here, so deleting the input as above would lose the bundle.
  EXPECT_TRUE(fs::exists(Persistent("ui/b.ab")));
  EXPECT_EQ(recorded.size(), 2u);

  // A missing file, and a file that is no bundle.
  ASSERT_TRUE(RunToEnd(UpdateManagerRecompress::RecompressAssets(*updater, "ui/none.ab", data, 0, [&] { ++called; }, hooks)));
  EXPECT_EQ(failed, 1);
  {
    std::ofstream(Persistent("ui/c.ab"), std::ios::binary) << "junk";
  }
  qrva::test::LogCapture log;
  // Input and target have different names, so the log line checked below shows that the message
  // names the input.
  ASSERT_TRUE(RunToEnd(UpdateManagerRecompress::RecompressAssets(*updater, "ui/c.ab", {"ui/c2.ab", "1", "m"}, 0,
                                                                 [&] { ++called; }, hooks)));
  EXPECT_EQ(failed, 2);
  // Two rewrites and two failures: the callback comes once for each, whatever the outcome, so a
  // caller waiting on it is not left hanging by a bad file.
  EXPECT_EQ(called, 4);
  EXPECT_TRUE(log.Contains("ui/c.ab重压缩失败：NotValidAssetBundle"));
}

}  // namespace
