// The launcher's operations that the start-up sequence does not start.
#include <filesystem>

#include "client/launch_fixture.h"
#include "content/update_manager.h"
#include "core/utility.h"
#include "support/package_builder.h"

namespace {

using qrva::test::LaunchFixture;
namespace fs = std::filesystem;

// These tests call launcher operations by hand on a launcher that is already running, so each
// call's effect can be told apart from the start-up's own work.
class LaunchOfferedThreaded : public LaunchFixture {
 protected:
  // A started launcher whose init requests go to a closed port (they just fail and retry).
  Launch* Started() {
    std::string dead = "http://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort()) + "/init";
    Config(dead, dead);
    Launch* launch = Boot();
    // The presence of the panel shows that start-up has got as far as its loading view; the tests
    // only use the launcher after that.
    EXPECT_TRUE(RunUntil([] { return engine::GameObject::Find("UpdatePanel") != nullptr; }));
    return launch;
  }
  // Returns the archive as bytes, read back before the temporary directory goes out of scope, so
  // that it can be placed in the package under another name.
  static std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    qrva::test::TempDir tmp;
    qrva::test::PackageBuilder b;
    for (auto& [n, v] : entries) b.Add(n, v);
    b.Write((tmp / "z.zip").string());
    return qrva::test::TempDir::Read(tmp / "z.zip");
  }
};

TEST_F(LaunchOfferedThreaded, PackagedZipIsExtractedOnAWorkerAndTheListCopied) {
  package.Set("AssetZip.zip", Zip({{"version/AssetInfo.json", "[]"}, {"lua/a.assetbundle", "A"}}));
  Launch* launch = Started();
  // The flag is set only after start-up, so the extraction under test is the one requested on the
  // next lines.
  launch->UseZip = true;
  bool done = false;
  launch->StartDecompressFile([&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  std::string root = VOVudu::Utility::GetCombineClientPersistantPath();
  EXPECT_EQ(qrva::test::TempDir::Read(root + "lua/a.assetbundle"), "A");
  EXPECT_EQ(qrva::test::TempDir::Read(root + "version/firstAssetInfo.json"), "[]");
  // Already extracted: the callback runs at once.
  bool again = false;
  // No frame runs between this call and the check, so the callback must run inside the call
  // itself.
  launch->StartDecompressFile([&] { again = true; });
  EXPECT_TRUE(again);
}

TEST_F(LaunchOfferedThreaded, HostileZipFailsFiveTimesThenAsksToRestart) {
  package.Set("AssetZip.zip", Zip({{"../escape.txt", "x"}}));
  Launch* launch = Started();
  launch->UseZip = true;
  bool done = false;
  launch->StartDecompressFile([&] { done = true; });
  // The wait ends at the dialog shown once the retries are used up; the completion callback must
  // not have run by then.
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty() && Dialogs().back().message == "初始化失败，请重启游戏！"; }));
  EXPECT_FALSE(done);
  EXPECT_EQ(Matching("decompress failed, ReDecompress").size(), 5u);
  // The root ends in a slash, so parent_path() removes only that slash and this looks in the
  // extraction root itself. The next check looks one folder further out, in AssetBundles, where
  // "../" would lead.
  EXPECT_FALSE(fs::exists(fs::path(VOVudu::Utility::GetCombineClientPersistantPath()).parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(fs::path(package.persistentPath()) / "AssetBundles/escape.txt"));
}

TEST_F(LaunchOfferedThreaded, WithoutZipTheCallbackRunsAtOnce) {
  Launch* launch = Started();
  bool done = false;
  launch->StartDecompressFile([&] { done = true; });
  EXPECT_TRUE(done);
}

TEST_F(LaunchOfferedThreaded, VerificationWindowAndItsSettings) {
  Launch* launch = Started();
  // The text is split at "&" into address, start date and length in hours.
  launch->SplitVerifyInitUrl("http://127.0.0.1:1/verify&2018-01-01&24");
  EXPECT_EQ(GameURL::getVerifyInit, "http://127.0.0.1:1/verify");
  EXPECT_EQ(GameSetting::verifyDate, "2018-01-01");
  EXPECT_EQ(GameSetting::verifyTotalHour, 24);
  EXPECT_FALSE(launch->CheckIsVerify());  // long past
  // The delay preference keeps the window open although the date has passed, and the state
  // preference set below overrules it. Clearing the preferences leaves the date alone to decide,
  // which is why a date in 2999 opens the window again.
  engine::Prefs::SetString("IOSDelayVerify", "1");
  EXPECT_TRUE(launch->CheckIsVerify());
  engine::Prefs::SetString("IOSVerifyState", "1");
  EXPECT_FALSE(launch->CheckIsVerify());
  engine::Prefs::DeleteAll();
  GameSetting::verifyDate = "2999-01-01";
  EXPECT_TRUE(launch->CheckIsVerify());
}

TEST_F(LaunchOfferedThreaded, ResourcesConfigAndItsLookups) {
  package.Set("Resources/CopyConfig.json",
              R"({"isChangeAssetRoot":true,"assetNameKey":"k1","zipName":"Other.zip","priAssetNameKey":"p",
                  "fuseName":["a,b","a,c","x,y"],"movieName":"intro.mp4"})");
  Launch* launch = Started();
  launch->InitResourcesConfig();
  EXPECT_TRUE(GameSetting::isChangeAssetRoot);
  EXPECT_EQ(GameSetting::assetNameKey, "k1");
  EXPECT_EQ(launch->zipName, "Other.zip");
  EXPECT_EQ(launch->GetAssetNamePrivate(), "p");
  EXPECT_EQ(launch->GetFuseFileName("a"), "b");  // the first pair wins
  EXPECT_EQ(launch->GetFuseFileName("x"), "y");
  // A name without a pair is returned as it is, so callers need no separate check for a missing
  // entry.
  EXPECT_EQ(launch->GetFuseFileName("none"), "none");
  EXPECT_EQ(launch->GetMovieName(), "intro.mp4");
  EXPECT_FALSE(launch->GetIsVerifyXcode());
}

TEST_F(LaunchOfferedThreaded, SdkIsStartedAgainEveryThirtySecondsUntilItReportsSuccess) {
  Launch* launch = Started();
  // Starts made while booting are dropped from the journal, so the counts below belong to the
  // timer alone.
  device::JavaRuntime::ClearJournal();
  // The timer is fed 3100 x 0.02 s directly, without frames. It fires at about 30 s and 60 s; the
  // 2 s beyond that absorb float rounding and stay well short of a third start at 90 s.
  for (int i = 0; i < 3100; ++i) launch->SdkInitTimer(0.02f);  // 62 s
  EXPECT_EQ(device::JavaRuntime::JournalOf("init").size(), 2u);
  launch->initSucc();
  for (int i = 0; i < 3100; ++i) launch->SdkInitTimer(0.02f);
  EXPECT_EQ(device::JavaRuntime::JournalOf("init").size(), 2u);
}

}  // namespace

// The updater and the recompressor sit below the launcher and ask it through the hooks it hands
// over when it is made; with no launcher every hook answers false.
TEST_F(LaunchOfferedThreaded, UpdaterHooksReadTheLauncherOfTheMoment) {
  using VOVudu::Update::UpdateManager;
  Launch* launch = Started();
  auto& hooks = UpdateManager::Launcher;
  ASSERT_TRUE(hooks.isScriptBuildOn && hooks.desktopLaunch && hooks.showAlert);

  auto other = engine::GameObject::Create("Other");
  launch->IsMonoBuild = false;
  EXPECT_FALSE(hooks.isScriptBuildOn(*launch->gameObject()));
  launch->IsMonoBuild = true;
  EXPECT_TRUE(hooks.isScriptBuildOn(*launch->gameObject()));
  EXPECT_FALSE(hooks.isScriptBuildOn(*other));  // no launcher on that object

  launch->winGameSDKType = 3;
  launch->SetCommandlineArgs(R"({"isAssistantLogin":"1"})");
  // A value the launcher does not use here, so the check for 3 proves that the hook wrote its
  // output argument.
  int type = -1;
  std::string args;
  ASSERT_TRUE(hooks.desktopLaunch(type, args));
  EXPECT_EQ(type, 3);
  EXPECT_EQ(args, R"({"isAssistantLogin":"1"})");

  bool pressed = false;
  ASSERT_TRUE(hooks.showAlert("hooked tips", "确定", [&] { pressed = true; }));
  ASSERT_FALSE(Dialogs().empty());
  EXPECT_EQ(Dialogs().back().message, "hooked tips");
  ASSERT_EQ(Dialogs().back().buttons.size(), 1u);
  ASSERT_TRUE(VOVudu::Update::AlertPanel::PressButton("确定"));
  // Frames are run until the callback has been seen, so the test does not depend on it running
  // inside the press.
  ASSERT_TRUE(RunUntil([&] { return pressed; }));

  // The hooks stay installed after the reset and must notice that their launcher is gone. Neither
  // launch nor other may be used from here on, hence the fresh object below.
  engine::Player::Reset();  // the launcher is gone
  EXPECT_FALSE(hooks.desktopLaunch(type, args));
  EXPECT_FALSE(hooks.showAlert("again", "确定", [] {}));
  auto fresh = engine::GameObject::Create("Fresh");
  EXPECT_FALSE(hooks.isScriptBuildOn(*fresh));
}
