// The start-up update against a real dev server on 127.0.0.1: version check, plan, run, reports, back key.
#include <regex>

#include <gtest/gtest.h>

#include "content/md5_hex.h"
#include "content/update_panel_terminal.h"
#include "core/build_secrets.h"
#include "engine/input.h"
#include "engine/time.h"
#include "platform/platform_sdk_manager.h"
#include "support/update_world.h"

using namespace VOVudu::Update;
using devserver::ContentService;

namespace {

// A facade whose free space and quit answer the test sets.
class ScriptedFacade : public PlatformSdkManager {
 public:
  int freeMb = 100000;
  int quits = 0;
  int GetFreeDiskSpace() override { return freeMb; }
  void vlsdk_Quit() override {
    ++quits;
    Fire(customCallBack, std::string("exit"));
  }
};

class UpdateRunThreaded : public qrva::test::UpdateWorld {
 protected:
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const auto& r : cdn->Requests()) out.push_back(r.target);
    return out;
  }
};

TEST_F(UpdateRunThreaded, WholeRunThenASecondStartFindsNothingToUpdate) {
  StandardContent();
  cdn->SetResponseDelay(20);  // downloads overlap long enough to be counted
  Boot();
  // The status line and the progress bar as each frame left them.
  std::vector<std::string> shown;
  std::vector<int> progress;
  ASSERT_TRUE(RunUntil([&] {
    if (auto* panel = updater->view(); panel && panel->statusLabel()) {
      if (shown.empty() || shown.back() != panel->statusLabel()->text) shown.push_back(panel->statusLabel()->text);
      if (progress.empty() || progress.back() != panel->ProgressValue()) progress.push_back(panel->ProgressValue());
    }
    return completed;
  }));
  EXPECT_LE(cdn->MaxInFlight(), 3);
  EXPECT_GE(cdn->MaxInFlight(), 2);

  // Level 1: "1-15" in full, "16-39" only for files already present (none), plus the extras.
  for (int i = 0; i < 8; ++i) {
    const std::string path = "ui/panel" + std::to_string(i) + ".assetbundle";
    EXPECT_EQ(ReadPersistent(path), files[path]) << path;
  }
  EXPECT_EQ(ReadPersistent("ui/panel9.assetbundle"), "<missing>");
  EXPECT_EQ(ReadPersistent("version/VersionInfo.json"), files["version/VersionInfo.json"]);
  EXPECT_EQ(ReadPersistent("version/ServerAssetInfo.json"), serverList);
  auto local = ParseAssetList(ReadPersistent("version/AssetInfo.json"));
  EXPECT_EQ(local.size(), 14u);  // 8 files, 2 pack lists, 3 extras and the version record
  EXPECT_EQ(engine::Prefs::GetInt("IsNewPackage"), 1);

  const auto targets = Targets();
  ASSERT_FALSE(targets.empty());
  EXPECT_TRUE(std::regex_match(targets.front(), std::regex(R"(/cdn/AssetBundles/Android/version/VersionInfo\.json\?\d{14})")));
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/cdn/AssetBundles/Android/version/AssetInfo.json?1.0.0.2"), 1);
  const std::string packMd5 = Md5Hex(files["version/1-15.json"]);
  // Once as a pack list (no query part), once as a content file of the run.
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/cdn/AssetBundles/Android/version/1-15.json_" + packMd5), 1);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/cdn/AssetBundles/Android/version/1-15.json_" + packMd5 + "?0"), 1);
  const std::string panel0 = "/cdn/AssetBundles/Android/ui/panel0.assetbundle_" + Md5Hex(files["ui/panel0.assetbundle"]) + "?0";
  EXPECT_EQ(std::count(targets.begin(), targets.end(), panel0), 1);
  EXPECT_TRUE(std::regex_match(targets.back(), std::regex(R"(/cdn/AssetBundles/Android/version/VersionInfo\.json\?\d{14})")))
      << "the version record comes last";
  // The status line showed the run's progress up to all of its bytes, the bar never going back.
  EXPECT_TRUE(Logged("_updateResCount = 14"));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "正在为您下载高清资源...100% (5K/5K)");
  for (const auto& text : shown) {
    if (!text.empty()) {
      EXPECT_TRUE(std::regex_match(text, std::regex(R"(正在为您下载高清资源\.\.\.\d+% \(\dK/5K\))"))) << text;
    }
  }
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);

  // Second start: equal versions, "IsNewPackage" 1, both lists present: only the version record.
  cdn->ClearRequests();
  Restart();
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  // Besides it only the native-library patch version file, which has no patch here.
  std::vector<std::string> again;
  for (const auto& t : Targets())
    if (t.find("/newupdateso/") == std::string::npos) again.push_back(t);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].find("version/VersionInfo.json?"), std::string::npos);
  EXPECT_EQ(Targets().size(), 2u);
}

// The run's requests go over a handful of kept-alive connections, not one each.
TEST_F(UpdateRunThreaded, TwoThousandFilesShareAHandfulOfConnections) {
  GameSetting::isFullPack = true;
  for (int i = 0; i < 2000; ++i)
    AddContent("bundles/b" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".assetbundle",
               "bytes of file " + std::to_string(i));
  AddContent("luascript.assetbundle", "lua bytes");
  AddContent("AssetBundles", "manifest bytes");
  AddContent("main.assetbundle", "dll bytes");
  Publish("1.0.0.2");
  Boot();
  ASSERT_TRUE(RunUntil([&] { return completed; }, 120));
  EXPECT_FALSE(updater->isError());
  EXPECT_EQ(ReadPersistent("bundles/b19/f1999.assetbundle"), "bytes of file 1999");
  EXPECT_EQ(ParseAssetList(ReadPersistent("version/AssetInfo.json")).size(), 2004u);
  EXPECT_GE(cdn->Requests().size(), 2004u);
  EXPECT_LE(server->connections(), 10u);
}

TEST_F(UpdateRunThreaded, VersionRecordNotFoundIsAskedFiveTimesSilentlyThenAQuestion) {
  StandardContent();
  cdn->SetFault("version/VersionInfo.json", {ContentService::Fault::Kind::Status, 404});
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
  EXPECT_EQ(cdn->CountRequests("version/VersionInfo.json"), 6u);
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_EQ(Dialogs()[0].message, "获取版本号出错，是否重新请求？");
  ASSERT_EQ(Dialogs()[0].buttons.size(), 2u);
  EXPECT_EQ(Dialogs()[0].buttons[0].first, "确定");
  EXPECT_EQ(Dialogs()[0].buttons[1].first, "取消");
  // "确定" asks again; once the server answers, the run goes on to its end.
  cdn->ClearFaults();
  ASSERT_TRUE(AlertPanel::PressButton("确定"));
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  EXPECT_EQ(cdn->CountRequests("version/VersionInfo.json"), 8u);  // the retry, then the record as the last file
}

TEST_F(UpdateRunThreaded, AFileThatAlwaysFailsIsTriedTenTimesAndTheOldVersionStays) {
  StandardContent();
  const std::string old = VersionInfo{"1.0.0.1", "1-15;16-39"}.Serialize();
  WritePersistent(("version/VersionInfo.json"), old);
  cdn->SetFault("ui/panel3.assetbundle", {ContentService::Fault::Kind::Status, 500});
  BuildSecrets::signSalt = "abcdefghijklmno";
  Boot();
  ASSERT_TRUE(RunUntil([&] { return completed; }, 60));
  std::vector<std::string> queries;
  for (const auto& r : cdn->Requests())
    if (r.path == "ui/panel3.assetbundle") queries.push_back(r.target.substr(r.target.find('?') + 1));
  EXPECT_EQ(queries, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(ReadPersistent("ui/panel3.assetbundle"), "<missing>");
  EXPECT_FALSE(std::filesystem::exists(Persistent("ui/panel3.assetbundle_Temp")));
  EXPECT_EQ(ReadPersistent("ui/panel4.assetbundle"), files["ui/panel4.assetbundle"]);
  EXPECT_EQ(ReadPersistent("version/VersionInfo.json"), old);
  EXPECT_NE(engine::Prefs::GetInt("IsNewPackage"), 1);
  EXPECT_TRUE(updater->isError());
  EXPECT_TRUE(Logged("ui/panel3.assetbundle_" + Md5Hex(files["ui/panel3.assetbundle"]) + "?9出错：500"));
  // The view's last progress leaves the failed file out: never 100 %.
  const std::string line = UpdatePanelTerminal::LoadingLine();
  EXPECT_NE(line.find("正在为您下载高清资源..."), std::string::npos) << line;
  EXPECT_EQ(line.find("100%"), std::string::npos) << line;
}

// A list that cannot be written fails the run although every file arrived: the next start, with
// the same version record, updates again.
TEST_F(UpdateRunThreaded, AListThatCannotBeWrittenFailsTheRunAndTheNextStartUpdatesAgain) {
  StandardContent();
  // A folder where the list's temporary file goes: every write of the list fails.
  const std::filesystem::path blocker = Persistent("version/AssetInfo.json_Temp");
  std::filesystem::create_directories(blocker / "held");
  Boot();
  ASSERT_TRUE(RunUntil([&] { return completed; }, 60));
  EXPECT_TRUE(updater->isError());
  EXPECT_TRUE(Logged("cannot write " + Persistent("version/AssetInfo.json")));
  EXPECT_EQ(ReadPersistent("version/VersionInfo.json"), files["version/VersionInfo.json"]);
  EXPECT_EQ(engine::Prefs::GetInt("IsNewPackage"), 0);

  std::filesystem::remove_all(blocker);
  cdn->ClearRequests();
  Restart();
  ASSERT_TRUE(RunUntil([&] { return completed; }, 60));
  EXPECT_FALSE(updater->isError());
  EXPECT_EQ(cdn->CountRequests("version/AssetInfo.json"), 1u);
  EXPECT_EQ(ParseAssetList(ReadPersistent("version/AssetInfo.json")).size(), 14u);
  EXPECT_EQ(engine::Prefs::GetInt("IsNewPackage"), 1);
}

TEST_F(UpdateRunThreaded, WrongBytesNeverReplaceAGoodFile) {
  StandardContent();
  // An older good copy of a file is on disk; every answer for the new one is damaged.
  WritePersistent(("ui/panel1.assetbundle"), "older good bytes");
  cdn->SetFault("ui/panel1.assetbundle", {ContentService::Fault::Kind::WrongBytes});
  Boot();
  ASSERT_TRUE(RunUntil([&] { return completed; }, 60));
  EXPECT_EQ(cdn->CountRequests("ui/panel1.assetbundle"), 10u);
  EXPECT_EQ(ReadPersistent("ui/panel1.assetbundle"), "older good bytes");
  EXPECT_TRUE(Logged("的MD5失败"));
}

TEST_F(UpdateRunThreaded, DroppedConnectionsAreRetriedAndTheFileArrives) {
  StandardContent();
  ContentService::Fault drop{ContentService::Fault::Kind::Drop};
  drop.times = 2;
  cdn->SetFault("ui/panel2.assetbundle", drop);
  Boot();
  ASSERT_TRUE(RunUntil([&] { return completed; }, 60));
  EXPECT_EQ(cdn->CountRequests("ui/panel2.assetbundle"), 3u);
  EXPECT_EQ(ReadPersistent("ui/panel2.assetbundle"), files["ui/panel2.assetbundle"]);
  EXPECT_EQ(engine::Prefs::GetInt("IsNewPackage"), 1);
}

TEST_F(UpdateRunThreaded, WifiQuestionShowsHalfTheKilobytesAndCancelLeavesTheRunWaiting) {
  AddContent("big.assetbundle", std::string(3145728 - 100, 'x'));
  AddContent("luascript.assetbundle", std::string(100, 'l'));
  Publish("2.0");
  GameSetting::isFullPack = true;
  Boot();
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
  // The version record's own bytes join the total, so take them out of the question's figure.
  const int64_t total = updater->updateCountSize();
  EXPECT_EQ(total, 3145728 + static_cast<int64_t>(files["version/VersionInfo.json"].size()));
  EXPECT_EQ(Dialogs()[0].message, "你现在处于非WIFI状态，是否更新<color=#ff0000>1536KB</color>资源?");
  EXPECT_EQ(UpdateManager::DownloadStatusText(0, 3145728), "正在为您下载高清资源...0% (0K/1024K)");
  ASSERT_TRUE(AlertPanel::PressButton("取消"));
  Frames(30);
  EXPECT_EQ(cdn->CountRequests("big.assetbundle"), 0u);
  EXPECT_FALSE(completed);
  EXPECT_NE(updater->view(), nullptr);
}

TEST_F(UpdateRunThreaded, TooLittleSpaceAsksToRetryOrQuit) {
  StandardContent();
  AddContent("ui/panel0.assetbundle", std::string(3 << 20, 'z'));
  Publish("1.0.0.2");
  Boot();
  auto* f = engine::GameObject::Create("Facade")->AddComponent<ScriptedFacade>();
  f->freeMb = 1;
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
  EXPECT_EQ(Dialogs()[0].message, "磁盘空间不足，请清理一些磁盘空间后重试。");
  EXPECT_EQ(Dialogs()[0].buttons[0].first, "重试");
  EXPECT_EQ(Dialogs()[0].buttons[1].first, "退出");
  EXPECT_TRUE(Logged("需要：3, 剩余：1"));
  f->freeMb = 100;
  ASSERT_TRUE(AlertPanel::PressButton("重试"));
  ASSERT_TRUE(RunUntil([&] { return completed; }));
}

TEST_F(UpdateRunThreaded, FailureReportsAreAtLeastFiveSecondsApartSignedAndOnceEach) {
  StandardContent();
  BuildSecrets::signSalt = "abcdefghijklmno";
  Boot();
  engine::Application::SetDeviceModel("QRVA-TEST");
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  updater->requestError("first");
  updater->requestError("second");
  updater->requestError("first");
  // The moments the updater sends (its queue shrinks), in frame time.
  std::vector<double> sentAt;
  size_t queued = updater->queuedErrorReports();
  ASSERT_TRUE(RunUntil([&] {
    if (updater->queuedErrorReports() < queued) sentAt.push_back(engine::Time::realtimeSinceStartup());
    queued = updater->queuedErrorReports();
    return sentAt.size() >= 2 && reports->Reports().size() >= 2;
  }));
  Frames(400);  // 8 s more: the repeat is never sent
  const auto all = reports->Reports();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_GE(sentAt[1] - sentAt[0], 5.0);
  std::vector<std::string> names;
  for (const auto& [k, v] : all[0].fields) names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{"time", "error", "sign", "channel", "account", "player_id", "nickname", "machine"}));
  std::map<std::string, std::string> f(all[0].fields.begin(), all[0].fields.end());
  EXPECT_EQ(f["error"], "first");
  EXPECT_EQ(f["sign"], Md5Hex("first" + f["time"] + "abcdefghijklmno"));
  EXPECT_EQ(f["account"], "system");
  EXPECT_EQ(f["player_id"], "11222");
  EXPECT_EQ(f["machine"], "QRVA-TEST");
  EXPECT_FALSE(Logged("abcdefghijklmno"));
}

TEST_F(UpdateRunThreaded, BackKeyAsksOnceAndReplacesTheFacadeHandler) {
  StandardContent();
  Boot();
  auto* facade = engine::GameObject::Create("Facade")->AddComponent<ScriptedFacade>();
  int luaHandlerCalls = 0;
  facade->customCallBack = [&](const std::optional<std::string>&) { ++luaHandlerCalls; };
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  engine::Input::PressKey(engine::KeyCode::Escape);
  Frames(2);
  engine::Input::PressKey(engine::KeyCode::Escape);
  Frames(2);
  EXPECT_EQ(facade->quits, 2);
  EXPECT_EQ(luaHandlerCalls, 0);
  int questions = 0;
  for (const auto& d : Dialogs()) questions += d.message == "你确定要退出游戏吗？";
  EXPECT_EQ(questions, 1);
  ASSERT_TRUE(AlertPanel::PressButton("确定"));
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(UpdateRunThreaded, MalformedServerEntriesAreNotFetchedAndFailTheRun) {
  StandardContent();
  // The server list names a file with a size that is not a number.
  auto table = ParseAssetList(serverList);
  AssetInfoTable broken = table;
  broken.Set({"ui/panel5.assetbundle", "12x", Md5Hex(files["ui/panel5.assetbundle"])});
  content.Write("version/AssetInfo.json", SerializeAssetList(broken));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  EXPECT_TRUE(Logged("not well-formed: ui/panel5.assetbundle"));
  EXPECT_EQ(cdn->CountRequests("ui/panel5.assetbundle"), 0u);
  EXPECT_TRUE(updater->isError());
  EXPECT_EQ(ReadPersistent("ui/panel6.assetbundle"), files["ui/panel6.assetbundle"]);
}

// Paths of a pack list that are refused or not on the server are logged as a bounded prefix and
// their length, however long the server made them; the rest of the list is fetched.
TEST_F(UpdateRunThreaded, LongPackListPathsAreLoggedInPart) {
  StandardContent();
  const std::string refused = "../" + std::string(200000, 'r');
  const std::string unlisted = "ui/" + std::string(200000, 'u');
  auto low = nlohmann::json::parse(files["version/1-15.json"]);
  low.push_back(refused);
  low.push_back(unlisted);
  AddContent("version/1-15.json", low.dump());
  Publish("1.0.0.2");
  Boot();
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  EXPECT_EQ(ReadPersistent("ui/panel0.assetbundle"), files["ui/panel0.assetbundle"]);
  EXPECT_TRUE(Logged("pack list path refused: ../rrr"));
  EXPECT_TRUE(Logged("... (200003 bytes)"));
  EXPECT_TRUE(Logged("远程服务器md5文件中不存在此文件：ui/uuu"));
  for (const auto& line : Lines()) EXPECT_LT(line.size(), 4096u) << line.substr(0, 80);
}

TEST(UpdatePlan, StatusTextWithNoBytesIsZero) {
  EXPECT_EQ(UpdateManager::DownloadStatusText(0, 0), "正在为您下载高清资源...0% (0K/0K)");
  EXPECT_EQ(UpdateManager::DownloadStatusText(1048576, 2097152), "正在为您下载高清资源...50% (256K/512K)");
}

}  // namespace
