// The native-library patcher inside the start-up update, against a real dev server on 127.0.0.1.
#include "content/patch_so_update_manager.h"

#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "content/md5_hex.h"
#include "content/zip_helper.h"
#include "device/bootstrap.h"
#include "device/java_bridge.h"
#include "device/player_activity.h"
#include "engine/package.h"
#include "platform/android_sdk_manager.h"
#include "support/file_size_limit.h"
#include "support/http_server.h"
#include "support/update_world.h"

using namespace VOVudu::Update;
using devserver::ContentService;
using device::Bootstrap;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFail = "更新App资源失败，请检查网络和存储空间.";
constexpr const char* kNoRoom = "磁盘空间不足，请清理一些磁盘空间后重试。";

class PatchSoThreaded : public qrva::test::PatchWorld {
 protected:
  void SetUp() override {
    PatchWorld::SetUp();
    AddContent("ui/a.assetbundle", "content a");
    AddContent("version/1-15.json", R"(["ui/a.assetbundle"])");
    AddContent("version/16-39.json", "[]");
    Publish("1.0.0.5");
  }
  void TearDown() override {
    ZipHelper::MaxUnpackedSize = 1ull << 30;
    PatchWorld::TearDown();
  }

  // The server's patch folder: the version and the archives (data archive first), as qrva-pack
  // writes it. Returns the patch version file's text.
  std::string StandardPatch(const std::string& version = "p2") {
    return ServePatch(version, {{"data.zip", Zip({{"Data/level0", "level"}, {"Data/Managed/x.dll", "dll"}})},
                                {"so_armeabi-v7a.zip", Zip({{"libqrva.so.new", "arm"}})},
                                {"so_x86.zip", Zip({{"libqrva.so.new", "x86 lib"}, {"lib/x86.txt", "x86"}})},
                                {"so_x86_64.zip", Zip({{"libqrva.so.new", "x86_64 lib"}})}});
  }
  // A start of the client: the updater, the patcher beside it and the platform facade on the phone.
  PatchSOUpdateManager* Start() {
    Boot();
    device::JavaRuntime::Reset();
    activity = device::PlayerActivity::Install(package.persistentPath());
    engine::GameObject::Create("Facade")->AddComponent<AndroidSdkManager>();
    Bootstrap::Start(package.persistentPath());
    return updater->patchUpdateManager;
  }
  bool Restarted() const { return activity && activity->restarts > 0; }
  bool Dialog(const std::string& text) const {
    for (const auto& d : Dialogs())
      if (d.message == text) return true;
    return false;
  }
  bool Ended() const { return completed || Restarted() || !Dialogs().empty(); }
  std::string Unpacked() const { return Persistent("newupdateso/unZipPatch/p2/"); }
  std::string StateFile() const {
    return qrva::test::TempDir::Read(fs::path(package.persistentPath()) / Bootstrap::kStateFileName);
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& r : cdn->Requests()) out.push_back(r.target);
    return out;
  }

  std::shared_ptr<device::PlayerActivity> activity;
};

TEST_F(PatchSoThreaded, ArchiveAddressAndSavedNames) {
  auto* p = Start();
  const std::string s = server->Url("/cdn") + "/AssetBundles/Android/";
  EXPECT_EQ(p->ArchiveUrl({"so_x86.zip", "12", "0123abcd"}, 3), s + "newupdateso/1.0.0/so_x86.zip_0123abcd?3");
  EXPECT_EQ(p->SavePath("data.zip"), Persistent("newupdateso/data.zip"));
  EXPECT_EQ(p->SavePath("so_x86.so"), Persistent("newupdateso/so_x86.so.newtemp"));
}

TEST_F(PatchSoThreaded, FirstStartPatchesAndRestartsSecondRunsOnThePatchAndUpdatesContent) {
  const std::string text = StandardPatch();
  auto* p = Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  ASSERT_TRUE(Restarted()) << (Dialogs().empty() ? "" : Dialogs().front().message);
  EXPECT_TRUE(engine::Application::restartRequested());
  EXPECT_EQ(p->curCupArchABI(), "x86_64");
  EXPECT_EQ(p->curDownSOArch(), "so_x86.zip") << "the first ABI archive whose name contains x86";

  // Both archives' files in the unpack folder, the archives themselves gone.
  EXPECT_EQ(qrva::test::TempDir::Read(Unpacked() + "libqrva.so.new"), "x86 lib");
  EXPECT_EQ(qrva::test::TempDir::Read(Unpacked() + "lib/x86.txt"), "x86");
  EXPECT_EQ(qrva::test::TempDir::Read(Unpacked() + "Data/Managed/x.dll"), "dll");
  EXPECT_FALSE(fs::exists(Persistent("newupdateso/data.zip")));
  EXPECT_FALSE(fs::exists(Persistent("newupdateso/so_x86.zip")));
  // The switch names the folder without its trailing "/".
  const std::string folder = Unpacked().substr(0, Unpacked().size() - 1);
  EXPECT_EQ(StateFile(), folder + "\n\n");
  EXPECT_EQ(ReadPersistent("newupdateso/patchsoversion.txt"), text);

  // Only the patch folder was asked for, and nothing after the restart.
  const auto before = Paths();
  for (const auto& t : before)
    if (t.find("newupdateso/") == std::string::npos) { EXPECT_NE(t.find("version/VersionInfo.json"), std::string::npos) << t; }
  Frames(20);
  EXPECT_EQ(Paths().size(), before.size());
  EXPECT_FALSE(completed);
  EXPECT_EQ(cdn->CountRequests("newupdateso/1.0.0/so_x86_64.zip"), 0u);
  EXPECT_EQ(cdn->CountRequests("newupdateso/1.0.0/so_armeabi-v7a.zip"), 0u);

  // The next start: on the patched folder, equal patch versions, and on to the content update.
  const size_t asked = cdn->Requests().size();
  content.Write("newupdateso/unZipPatch/stale", "");  // (on the server: untouched)
  fs::create_directories(Persistent("newupdateso/unZipPatch/p1"));
  Start();
  EXPECT_EQ(Bootstrap::activeDataDir(), folder);
  ASSERT_TRUE(RunUntil([&] { return completed || !Dialogs().empty(); }));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(Restarted());
  EXPECT_EQ(ReadPersistent("ui/a.assetbundle"), "content a");
  EXPECT_FALSE(fs::exists(Persistent("newupdateso/unZipPatch/p1"))) << "stale unpack folders go";
  EXPECT_TRUE(fs::exists(Unpacked() + "libqrva.so.new"));
  const auto requests = cdn->Requests();
  for (size_t i = asked; i < requests.size(); ++i) {
    const auto& t = requests[i].target;
    if (t.find("newupdateso/") != std::string::npos) { EXPECT_NE(t.find("patchsoversion.txt"), std::string::npos) << t; }
  }
}

TEST_F(PatchSoThreaded, TheDeviceAbiChoosesTheArchive) {
  struct Case {
    std::string abi, archive;
  } cases[] = {{"x86_64", "so_x86.zip"}, {"x86", "so_x86.zip"}, {"arm64-v8a", "so_arm64-v8a.zip"},
               {"ARM64-V8A", "so_arm64-v8a.zip"}, {"armeabi-v7a", "so_armeabi-v7a.zip"}};
  ServePatch("p2", {{"data.zip", Zip({{"Data/a", "a"}})},
                    {"so_armeabi-v7a.zip", Zip({{"libqrva.so.new", "v7"}})},
                    {"so_arm64-v8a.zip", Zip({{"libqrva.so.new", "v8"}})},
                    {"so_x86.zip", Zip({{"libqrva.so.new", "x86"}})},
                    {"so_x86_64.zip", Zip({{"libqrva.so.new", "x86_64"}})}});
  for (const auto& c : cases) {
    Bootstrap::Reset();
    Bootstrap::SetArchAbi(c.abi);
    // On a carrier network the run stops at the question, after the choice.
    auto* p = Start();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); })) << c.abi;
    EXPECT_EQ(p->curDownSOArch(), c.archive) << c.abi;
    ASSERT_EQ(p->updateResList().size(), 2u) << c.abi;
    EXPECT_EQ(p->updateResList()[0].Path, "data.zip");
    EXPECT_EQ(p->updateResList()[1].Path, c.archive);
    EXPECT_NE(Dialogs().front().message.find("是否更新 <color=#ff0000>0MB</color> APP资源?"), std::string::npos);
  }
}

TEST_F(PatchSoThreaded, AnArchiveWithoutTheNewLibraryEndsInTheFailureAlert) {
  ServePatch("p2", {{"data.zip", Zip({{"Data/a", "a"}})}, {"so_x86.zip", Zip({{"libother.so", "x"}})}});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(Dialog(kFail));
  EXPECT_FALSE(Restarted());
  EXPECT_FALSE(fs::exists(fs::path(package.persistentPath()) / Bootstrap::kStateFileName));
  EXPECT_EQ(ReadPersistent("newupdateso/patchsoversion.txt"), "<missing>");
  ASSERT_TRUE(AlertPanel::PressButton("确定"));
  Frames(1);
  EXPECT_TRUE(engine::Application::quitRequested());
}

// The unpacking runs off the main thread; what stops it still ends in the failure alert, with no
// switch, no restart and no new patch version. One start per row.
class PatchSoUnpackThreaded : public PatchSoThreaded, public ::testing::WithParamInterface<int> {};

TEST_P(PatchSoUnpackThreaded, AnArchiveThatCannotBeUnpackedEndsInTheFailureAlert) {
  struct Row {
    const char* name;
    std::string library;
    std::string data;
    const char* logged;
  };
  const Row rows[] = {
      {"damaged library archive", "PK\x03\x04 not a zip", Zip({{"Data/a", "a"}}), "解压so assetbin出错---- "},
      {"damaged data archive", Zip({{"libqrva.so.new", "x"}}), "PK\x03\x04 not a zip", "解压so assetbin出错---- "},
  };
  const Row& row = rows[GetParam()];
  SCOPED_TRACE(row.name);
  ServePatch("p2", {{"data.zip", row.data}, {"so_x86.zip", row.library}});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(Dialog(kFail));
  EXPECT_TRUE(Logged(row.logged));
  EXPECT_FALSE(Restarted());
  EXPECT_FALSE(fs::exists(fs::path(package.persistentPath()) / Bootstrap::kStateFileName));
  EXPECT_EQ(ReadPersistent("newupdateso/patchsoversion.txt"), "<missing>");
  ASSERT_TRUE(AlertPanel::PressButton("确定"));
  Frames(1);
  EXPECT_TRUE(engine::Application::quitRequested());
}
INSTANTIATE_TEST_SUITE_P(Rows, PatchSoUnpackThreaded, ::testing::Range(0, 2));

TEST_F(PatchSoThreaded, NoPatchFileOnTheServerIsAnAnswerWithoutPatchOrNetworkAlert) {
  // The server has no patch version file: it answers 404.
  Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_EQ(cdn->CountRequests(""), 1u) << "the patch file, asked once";
  EXPECT_EQ(ReadPersistent("ui/a.assetbundle"), "content a");
}

TEST_F(PatchSoThreaded, ANetworkErrorOnThePatchFileFollowsTheRetryRule) {
  StandardPatch();
  Start();
  // The server goes away after the version record: six failures bring the question.
  ASSERT_TRUE(RunUntil([&] { return cdn->CountRequests("version/VersionInfo.json") > 0; }));
  server->Stop();
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
  EXPECT_TRUE(Dialog("网络连接失败，是否重新连接?"));
  EXPECT_FALSE(Restarted());
}

TEST_F(PatchSoThreaded, EqualPatchVersionsNeverDownload) {
  const std::string text = StandardPatch("p2");
  WritePersistent("newupdateso/patchsoversion.txt", text);
  Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(completed);
  for (const auto& t : Paths()) EXPECT_EQ(t.find(".zip"), std::string::npos) << t;
}

TEST_F(PatchSoThreaded, AnArchiveFailingTenTimesEndsThePatchAfterTheOtherFinishes) {
  StandardPatch();
  cdn->SetFault("newupdateso/1.0.0/so_x86.zip", {ContentService::Fault::Kind::Status, 500});
  auto* p = Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(Dialog(kFail));
  EXPECT_TRUE(p->isError());
  EXPECT_EQ(cdn->CountRequests("newupdateso/1.0.0/so_x86.zip"), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Logged("so_x86.zip_" + Md5Hex(qrva::test::TempDir::Read(content / "newupdateso/1.0.0/so_x86.zip")) + "?" + std::to_string(i)));
  EXPECT_FALSE(Restarted());
}

TEST_F(PatchSoThreaded, AnArchiveNamedSoIsSavedAsNewtempAndStillUnpacked) {
  ServePatch("p2", {{"data.zip", Zip({{"Data/a", "a"}})}, {"so_x86.so", Zip({{"libqrva.so.new", "lib"}})}});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(qrva::test::TempDir::Read(Unpacked() + "libqrva.so.new"), "lib");
  EXPECT_FALSE(fs::exists(Persistent("newupdateso/so_x86.so.newtemp"))) << "deleted after the switch";
}

TEST_F(PatchSoThreaded, NamesFromTheServerThatCouldLeaveTheFolderAreRefused) {
  for (const std::string version : {"..", "../../x", "a/b", "/abs", "a\\b"}) {
    ServePatch(version, {{"data.zip", Zip({{"Data/a", "a"}})}, {"so_x86.zip", Zip({{"libqrva.so.new", "lib"}})}});
    WritePersistent("newupdateso/unZipPatch/p1/libqrva.so.new", "running");
    Start();
    ASSERT_TRUE(RunUntil([&] { return Ended(); })) << version;
    EXPECT_TRUE(Dialog(kFail)) << version;
    EXPECT_EQ(ReadPersistent("newupdateso/unZipPatch/p1/libqrva.so.new"), "running") << version;
    for (const auto& t : Paths()) EXPECT_EQ(t.find(".zip"), std::string::npos) << t;
  }
  const std::pair<std::string, bool> names[] = {
      {"so\\x86.zip", false}, {"/etc/x.zip", false}, {"a/../../x.zip", false}, {"a//x.zip", false},
      {std::string("a\0b", 3), false}, {"", false}, {"so_x86-64.v2.zip", true}, {"abi/x86/so.zip", true},
      {"so x86.zip", true}};
  for (const auto& [name, safe] : names) EXPECT_EQ(PatchSOUpdateManager::IsSafeServerName(name), safe) << name;
}

TEST_F(PatchSoThreaded, AVersionWithASpaceAndArchivesInFoldersArePatched) {
  ServePatch("p 2", {{"pack/data.zip", Zip({{"Data/level0", "level"}})},
                     {"abi/x86/lib_x86.so", Zip({{"libqrva.so.new", "x86 lib"}})}});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(ReadPersistent("newupdateso/unZipPatch/p 2/libqrva.so.new"), "x86 lib");
  EXPECT_EQ(ReadPersistent("newupdateso/unZipPatch/p 2/Data/level0"), "level");
  EXPECT_EQ(ReadPersistent("newupdateso/patchsoversion.txt").substr(0, 4), "p 2|");
}

TEST_F(PatchSoThreaded, AfterAnUnpackErrorThePatchFolderGoesOnlyWhenSwitchingBackHeld) {
  for (const bool backHolds : {false, true}) {
    // The data archive is not a zip: unpacking it throws after the library archive was unpacked.
    ServePatch("p2", {{"data.zip", "not a zip archive"}, {"so_x86.zip", Zip({{"libqrva.so.new", "lib"}})}});
    WritePersistent("newupdateso/unZipPatch/p1/libqrva.so.new", "running");
    std::vector<std::string> calls;
    Bootstrap::SetUseDataDirHook([&](const std::string& d, const std::string& a) {
      calls.push_back(d + "|" + a);
      return backHolds ? std::string() : std::string("denied");
    });
    Start();
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_TRUE(Dialog(kFail));
    EXPECT_EQ(calls, std::vector<std::string>{"|"});
    EXPECT_EQ(fs::exists(Persistent("newupdateso/unZipPatch/p1/libqrva.so.new")), !backHolds) << backHolds;
    EXPECT_EQ(Logged("use_data_dir error : denied"), !backHolds);
    EXPECT_TRUE(Logged("解压so assetbin出错---- "));
    ClearLines();
  }
}

TEST_F(PatchSoThreaded, AnUnchangedArchiveThatAFinishedPatchDeletedIsDownloadedAgain) {
  // Patch p1 was applied with this data archive; p2 changes only the library.
  const std::string data = Zip({{"Data/a", "a"}});
  const std::string oldLib = Zip({{"libqrva.so.new", "old"}});
  WritePersistent("newupdateso/patchsoversion.txt", "p1|data.zip," + Md5Hex(data) + "," + std::to_string(data.size()) +
                                                        "|so_x86.zip," + Md5Hex(oldLib) + "," + std::to_string(oldLib.size()));
  ServePatch("p2", {{"data.zip", data}, {"so_x86.zip", Zip({{"libqrva.so.new", "new"}})}});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(qrva::test::TempDir::Read(Unpacked() + "Data/a"), "a");
  EXPECT_EQ(qrva::test::TempDir::Read(Unpacked() + "libqrva.so.new"), "new");
}

TEST_F(PatchSoThreaded, AHugeArchiveStopsAtTheUnpackLimit) {
  ZipHelper::MaxUnpackedSize = 4096;
  ServePatch("p2", {{"data.zip", Zip({{"Data/big", std::string(100000, '\0')}})},
                    {"so_x86.zip", Zip({{"libqrva.so.new", "lib"}})}});
  Start();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_TRUE(Dialog(kFail));
  EXPECT_FALSE(Restarted());
}

// Too little room, whether the free space says so before the downloads or a write fails for it
// during one, asks the player to make room (retry or quit) instead of spending the attempts; once
// there is room, "重试" patches and restarts.
TEST_F(PatchSoThreaded, TooLittleRoomForTheArchivesAsksToRetryOrQuit) {
  std::string noise(1200000, '\0');
  uint32_t x = 7;
  for (auto& c : noise) c = static_cast<char>(x = x * 1664525u + 1013904223u, x >> 24);
  const std::string archive = Zip({{"libqrva.so.new", noise}});
  ServePatch("p2", {{"data.zip", Zip({{"Data/level0", "level"}})}, {"so_x86.zip", archive}});
  for (const bool duringTheDownload : {false, true}) {
    SCOPED_TRACE(duringTheDownload ? "a write fails for want of room" : "the free space is too small");
    std::error_code ec;
    fs::remove_all(package.persistentPath(), ec);
    cdn->ClearRequests();
    Start();
    std::optional<qrva::test::FileSizeLimit> full;
    if (duringTheDownload) full.emplace(archive.size() - 1);
    else activity->sdCardFreeMegabytes = 0;
    ASSERT_TRUE(RunUntil([&] { return Dialog(kNoRoom) || Restarted() || Dialog(kFail); }));
    ASSERT_TRUE(Dialog(kNoRoom));
    EXPECT_EQ(Dialogs().size(), 1u);
    if (duringTheDownload) {
      EXPECT_EQ(cdn->CountRequests("newupdateso/1.0.0/so_x86.zip"), 1u);  // the failed write is not counted
    } else {
      EXPECT_TRUE(Logged("需要：1, 剩余：0"));
      EXPECT_EQ(cdn->CountRequests("newupdateso/1.0.0/so_x86.zip"), 0u);
    }
    full.reset();
    activity->sdCardFreeMegabytes = 100;
    ASSERT_TRUE(AlertPanel::PressButton("重试"));
    ASSERT_TRUE(RunUntil([&] { return Restarted() || Dialog(kFail); }));
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(ReadPersistent("newupdateso/unZipPatch/p2/libqrva.so.new"), noise);
  }
  // "退出" quits.
  fs::remove_all(package.persistentPath());
  Start();
  activity->sdCardFreeMegabytes = 0;
  ASSERT_TRUE(RunUntil([&] { return Dialog(kNoRoom); }));
  ASSERT_TRUE(AlertPanel::PressButton("退出"));
  EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
