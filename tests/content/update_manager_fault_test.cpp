// The start-up road under failure, against a real dev server on 127.0.0.1: unreadable and
// malformed lists, oversize and trickled answers, the update decision, the end of a run, the
// patcher's failures, and the plan's paths.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "content/asset_list_writer.h"
#include "content/md5_hex.h"
#include "content/patch_so_update_manager.h"
#include "content/thread_pool.h"
#include "engine/input.h"
#include "engine/player.h"
#include "engine/time.h"
#include "platform/android_sdk_manager.h"
#include "support/startup_road.h"

using namespace VOVudu::Update;
using devserver::Fault;

namespace {

class StartupRoadThreaded : public qrva::test::StartupRoad {};

}  // namespace

namespace {

// A server list that cannot be the list is a failed request: five silent retries, then the
// question; nothing of it is stored. Also on the list repair path (equal versions, a persistent
// list missing), which used to ask again for ever, and never replaces the local list there.
TEST_F(StartupRoadThreaded, AnUnreadableServerListIsAFailedRequestOnBothPaths) {
  StandardContent();
  std::string nested;
  for (int i = 0; i < 3000; ++i) nested += "[";
  for (int i = 0; i < 3000; ++i) nested += "]";
  for (const bool repair : {false, true}) {
    for (const std::string& body : std::vector<std::string>{"", "not json", "[]", "{}", nested, R"([{"Size":"1"}])"}) {
      SCOPED_TRACE((repair ? "repair: " : "update: ") + body.substr(0, 12));
      SeedPersistent();
      if (repair) {
        // Equal versions, a complete package, and no copy of the server list: only the repair runs.
        WritePersistent("version/VersionInfo.json", files["version/VersionInfo.json"]);
        std::filesystem::remove(Persistent("version/ServerAssetInfo.json"));
        engine::Prefs::SetFilePath(package.dir().str() + "/prefs.json");
        engine::Prefs::SetInt("IsNewPackage", 1);
        engine::Prefs::Save();
      }
      const auto before = Kept();
      content.Write("version/AssetInfo.json", body);
      cdn->ClearRequests();
      Start();
      ASSERT_TRUE(RunUntil([&] { return Shown(kListQuestion); }));
      EXPECT_EQ(cdn->CountRequests("version/AssetInfo.json"), 6u);
      EXPECT_FALSE(completed);
      EXPECT_EQ(Kept(), before);
      // Once the server answers a real list, the question's retry goes on to the end.
      content.Write("version/AssetInfo.json", serverList);
      ASSERT_TRUE(AlertPanel::PressButton("确定"));
      ASSERT_TRUE(RunUntil([&] { return completed; }));
      EXPECT_EQ(ReadPersistent("version/ServerAssetInfo.json"), serverList);
      if (repair) {
        EXPECT_EQ(ReadPersistent("version/AssetInfo.json"), before.at("version/AssetInfo.json"));
      }
    }
  }
}

// Server entries that no file can match fail the run (the next start tries again): the other
// files arrive, the version record and the complete-package mark are not written, and entries
// after a bad one are still read. Local entries the server dropped leave the local list; their
// files stay.
TEST_F(StartupRoadThreaded, MalformedServerEntriesFailTheRunAndDroppedEntriesLeaveTheLocalList) {
  StandardContent();
  const std::string md5 = Md5Hex(files["ui/panel5.assetbundle"]);
  const std::string good = "{\"Path\":\"ui/panel5.assetbundle\",\"Size\":\"" +
                           std::to_string(files["ui/panel5.assetbundle"].size()) + "\",\"Md5\":\"" + md5 + "\"}";
  const std::string badEntries[] = {
      "{\"Path\":\"ui/panel5.assetbundle\",\"Size\":\"12x\",\"Md5\":\"" + md5 + "\"}",
      "{\"Path\":\"ui/panel5.assetbundle\",\"Size\":\"999999999999999999\",\"Md5\":\"" + md5 + "\"}",
      "{\"Path\":\"ui/panel5.assetbundle\",\"Size\":\"5000000000\",\"Md5\":\"" + md5 + "\"}",
      "{\"Path\":\"ui/panel5.assetbundle\",\"Size\":" + std::to_string(files["ui/panel5.assetbundle"].size()) +
          ",\"Md5\":\"" + md5 + "\"}",
      "{\"Path\":\"ui/panel5.assetbundle\",\"Size\":\"" + std::to_string(files["ui/panel5.assetbundle"].size()) +
          "\",\"Md5\":\"NOT-AN-MD5\"}",
  };
  ASSERT_NE(serverList.find(good), std::string::npos);
  for (const auto& bad : badEntries) {
    SCOPED_TRACE(bad);
    SeedPersistent();
    // An earlier run's file that the server no longer lists.
    WritePersistent("old/gone.assetbundle", "gone");
    AssetInfoTable local = ParseAssetList(ReadPersistent("version/AssetInfo.json"));
    local.Add("old/gone.assetbundle", "4", Md5Hex("gone"));
    WritePersistent("version/AssetInfo.json", SerializeAssetList(local));
    std::string list = serverList;
    list.replace(list.find(good), good.size(), bad);
    content.Write("version/AssetInfo.json", list);
    cdn->ClearRequests();
    Start();
    ASSERT_TRUE(RunUntil([&] { return completed; }));
    EXPECT_TRUE(updater->isError());
    EXPECT_EQ(cdn->CountRequests("ui/panel5.assetbundle"), 0u);
    EXPECT_EQ(ReadPersistent("ui/panel6.assetbundle"), files["ui/panel6.assetbundle"]);  // read after the bad one
    EXPECT_EQ(ReadPersistent("version/VersionInfo.json"), VersionInfo({"1.0.0.1", "1-15;16-39"}).Serialize());
    EXPECT_NE(engine::Prefs::GetInt("IsNewPackage"), 1);
    const auto after = ParseAssetList(ReadPersistent("version/AssetInfo.json"));
    EXPECT_FALSE(after.contains("old/gone.assetbundle"));
    EXPECT_TRUE(after.contains("ui/panel6.assetbundle"));
    EXPECT_EQ(ReadPersistent("old/gone.assetbundle"), "gone");
  }
}

// Answers past their bound, and a trickle below the low-speed floor, end the attempt at once: the
// version record is asked again (then the question), a file is tried again.
TEST_F(StartupRoadThreaded, OversizeAndTrickleAnswersEndTheAttempt) {
  StandardContent();
  Fault oversize{Fault::Kind::Oversize};
  oversize.extraBytes = 256u << 20;  // far more than the file's listed size
  Fault trickle{Fault::Kind::Trickle};
  trickle.trickleMs = 1000;
  struct Row {
    std::string path;
    Fault fault;
    bool question;
  } rows[] = {
      {"version/VersionInfo.json", oversize, true},
      {"ui/panel2.assetbundle", oversize, false},
      {"ui/panel2.assetbundle", trickle, false},
      {"version/AssetInfo.json", trickle, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    SeedPersistent();
    cdn->ClearFaults();
    cdn->ClearRequests();
    cdn->SetFault(row.path, row.fault);
    Start();
    if (row.question) {
      ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
      EXPECT_EQ(cdn->CountRequests(row.path), 6u);
    } else {
      ASSERT_TRUE(RunUntil([&] { return cdn->CountRequests(row.path) >= 3; }));
      EXPECT_LE(std::filesystem::exists(Persistent(row.path + "_Temp"))
                    ? std::filesystem::file_size(Persistent(row.path + "_Temp"))
                    : 0,
                files[row.path].size());
    }
    EXPECT_FALSE(completed);
    if (row.fault.kind == Fault::Kind::Oversize && !row.question) {
      EXPECT_TRUE(Logged("Response too large"));
    }
    engine::Player::Reset();
  }
}

// "Equal" is the version comparison's; updates off never start the plan.
TEST_F(StartupRoadThreaded, TheDecisionComparesVersionsAndHonoursTheUpdateSwitch) {
  StandardContent();
  struct Row {
    std::string local, server;
    int isNewPackage;  // -1: absent
    bool isUpdate;
    bool plan;
  } rows[] = {
      {"1.0.0.01", "1.0.0.1", -1, true, true},  {"1.0.0.01", "1.0.0.1", 1, true, false},
      {"1.0.0.1", "1.0.0.1", 0, true, true},    {"1.0.0.1", "1.0.0.1", 1, true, false},
      {"1.0.0.0", "1.0.0.1", 1, true, true},    {"1.0.0.0", "1.0.0.1", 1, false, false},
      {"1.0.0.1", "1.0.0.1", 0, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.local + " " + row.server + " " + std::to_string(row.isNewPackage) + (row.isUpdate ? "" : " off"));
    Publish(row.server);
    SeedPersistent();
    WritePersistent("version/VersionInfo.json", VersionInfo{row.local, "1-15;16-39"}.Serialize());
    engine::Prefs::SetFilePath(package.dir().str() + "/prefs.json");
    if (row.isNewPackage >= 0) engine::Prefs::SetInt("IsNewPackage", row.isNewPackage);
    engine::Prefs::Save();
    cdn->ClearRequests();
    Start();
    GameSetting::isUpdate = row.isUpdate;
    ASSERT_TRUE(RunUntil([&] { return completed; }));
    EXPECT_EQ(cdn->CountRequests("ui/panel0.assetbundle") > 0, row.plan);
    GameSetting::isUpdate = true;
  }
}

// Disposing after a finished run writes nothing (there is no local table any more); the back key
// is Lua's once the loading view is gone.
TEST_F(StartupRoadThreaded, AfterTheRunDisposeKeepsTheListAndTheBackKeyIsLuasOnceTheViewIsGone) {
  StandardContent();
  SeedPersistent();
  Start();
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  const std::string list = ReadPersistent("version/AssetInfo.json");
  ASSERT_GT(ParseAssetList(list).size(), 10u);
  updater->DisposeUpdate();
  EXPECT_EQ(ReadPersistent("version/AssetInfo.json"), list);

  auto* facade = PlatformSdkManager::getInstance();
  ASSERT_NE(facade, nullptr);
  int luaCalls = 0;
  facade->customCallBack = [&](const std::optional<std::string>&) { ++luaCalls; };
  engine::GameObject::Destroy(engine::GameObject::Find("UpdatePanel").get());
  Frames(2);
  ASSERT_EQ(engine::GameObject::Find("UpdatePanel").get(), nullptr);
  engine::Input::PressKey(engine::KeyCode::Escape);
  Frames(2);
  ASSERT_TRUE(facade->customCallBack);
  facade->customCallBack(std::string("lua"));
  EXPECT_EQ(luaCalls, 1);  // still Lua's handler
  EXPECT_TRUE(Dialogs().empty());
}

// A patch whose version file cannot be written is a failed patch: the failure alert and no restart
// (the next start would patch again and sweep the folder it runs from).
TEST_F(StartupRoadThreaded, APatchVersionFileThatCannotBeWrittenIsAFailedPatch) {
  StandardContent();
  ServePatch("p2", {{"data.zip", Zip({{"Data/level0", "level"}})}, {"so_x86.zip", Zip({{"libqrva.so.new", "lib"}})}});
  SeedPersistent();
  std::filesystem::remove(Persistent("newupdateso/patchsoversion.txt"));
  std::filesystem::create_directories(Persistent("newupdateso/patchsoversion.txt"));  // a folder in its place
  Start();
  ASSERT_TRUE(RunUntil([&] { return Shown(kPatchFailed) || activity->restarts > 0; }));
  EXPECT_EQ(activity->restarts, 0);
  EXPECT_TRUE(Logged("UpdatePatchVersion failed : "));
}

// The patcher's silent retries back off as the updater's do; its question rounds the megabytes;
// its progress line turns the hints.
TEST_F(StartupRoadThreaded, ThePatchersRetriesBackOffItsFigureIsRoundedAndItsHintsTurn) {
  StandardContent();
  // 1.9 MiB of archives: half is 0.95 MB, shown as 1.
  ServePatch("p2", {{"data.zip", Zip({{"Data/level0", Noise(1000000, 1)}})},
                    {"so_x86.zip", Zip({{"libqrva.so.new", Noise(992000, 2)}})}});
  cdn->SetFault("newupdateso/1.0.0/so_x86.zip", {Fault::Kind::Status, 404});
  SeedPersistent();
  Start();
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
  EXPECT_EQ(Dialogs()[0].message, "你现在处于非WIFI状态，是否更新 <color=#ff0000>1MB</color> APP资源?");
  ASSERT_TRUE(AlertPanel::PressButton("确定"));
  std::set<std::string> hints;
  std::vector<double> seenAt;  // game time at which each attempt reached the server
  ASSERT_TRUE(RunUntil([&] {
    if (updater->view()) hints.insert(updater->view()->hintLabel()->text);
    while (seenAt.size() < cdn->CountRequests("newupdateso/1.0.0/so_x86.zip")) seenAt.push_back(engine::Time::time());
    return Shown(kPatchFailed);
  }));
  ASSERT_EQ(seenAt.size(), 10u);
  // The waits double from 0.02 s up to 1 s: the last attempt comes a second after the one before.
  EXPECT_GE(seenAt[9] - seenAt[8], 1.0);
  EXPECT_GE(hints.size(), 2u);
}

}  // namespace

namespace {

// What the check and the plan do on their main paths that no other test pins down.
TEST_F(StartupRoadThreaded, CheckAndPlanPaths) {
  StandardContent();
  ServePatch("p1", {});
  struct Row {
    const char* name;
    std::function<void()> arrange;  // before the start
    std::function<void()> started;  // right after it
    std::function<bool()> ended;
    std::function<void()> check;
  };
  auto question = [this](const char* text) { return [this, text] { return Shown(text); }; };
  auto done = [this] { return completed; };
  const Row rows[] = {
      {"no network when the plan starts",
       [] {},
       [] { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); },
       question("更新失败(网络不可用)，请检查网络."),
       [this] {
         EXPECT_EQ(cdn->CountRequests("version/AssetInfo.json"), 0u);
         ASSERT_EQ(Dialogs()[0].buttons.size(), 1u);
         EXPECT_TRUE(AlertPanel::PressButton("确定"));
         EXPECT_TRUE(engine::Application::quitRequested());
       }},
      {"the local list cannot be read",
       [this] {
         std::filesystem::remove(Persistent("version/AssetInfo.json"));
         std::filesystem::create_directories(Persistent("version/AssetInfo.json"));
       },
       [] {}, question("读取本地信息失败，是否重新读取？"),
       [this] { EXPECT_EQ(cdn->CountRequests("version/AssetInfo.json"), 0u); }},
      {"a success resets the retry count",
       [this] {
         cdn->SetFault("version/VersionInfo.json", {Fault::Kind::Status, 404, 4});
         cdn->SetFault("version/AssetInfo.json", {Fault::Kind::Status, 404, 5});
       },
       [] {}, done, [this] { EXPECT_TRUE(Dialogs().empty()); }},
      {"another client type without a record takes the built-in version",
       [this] {
         std::filesystem::remove(Persistent("version/VersionInfo.json"));
         ContentSettings::isDefaultCombineClientType = false;
       },
       [] {}, done,
       [this] {
         ASSERT_TRUE(updater->GetLocalVersionInfo());
         EXPECT_EQ(updater->GetLocalVersionInfo()->VersionCode, "1.0.0.0");
         ContentSettings::isDefaultCombineClientType = true;
       }},
      {"a missing local patch version file never patches",
       [this] {
         ServePatch("p2", {{"data.zip", Zip({{"Data/level0", "level"}})}, {"so_x86.zip", Zip({{"libqrva.so.new", "lib"}})}});
         package.Set("AssetBundles/Android/newupdateso/patchsoversion.txt", "");
         package.Install();
         std::filesystem::remove(Persistent("newupdateso/patchsoversion.txt"));
       },
       [] {}, done,
       [this] {
         EXPECT_EQ(activity->restarts, 0);
         EXPECT_EQ(cdn->CountRequests("newupdateso/1.0.0/so_x86.zip"), 0u);
         ServePatch("p1", {});
         package.Set("AssetBundles/Android/newupdateso/patchsoversion.txt", "p1");
         package.Install();
       }},
      {"the small package starts from its own first list",
       [this] {
         GameSetting::isSmallPackage = true;
         AddContent("version/fistpacksmall.json", R"(["ui/panel9.assetbundle"])");
         Publish("1.0.0.2");
       },
       [] {}, done,
       [this] {
         EXPECT_EQ(ReadPersistent("ui/panel9.assetbundle"), files["ui/panel9.assetbundle"]);
         EXPECT_EQ(ReadPersistent("ui/panel1.assetbundle"), "<missing>");  // "1-15" only for present files
         GameSetting::isSmallPackage = false;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SeedPersistent();
    cdn->ClearFaults();
    cdn->ClearRequests();
    row.arrange();
    Start();
    row.started();
    ASSERT_TRUE(RunUntil(row.ended));
    row.check();
    engine::Player::Reset();
  }
}

// A run disposed while its local list is read, or its lists are compared, on the pool drops what
// comes back: no question, no download, and the local list on the disk is never replaced (the
// tables are out while the pool has them: an empty one must not be written).
TEST_F(StartupRoadThreaded, ARunDisposedWhileItsListsAreOnThePoolDropsThemAndKeepsTheLocalList) {
  StandardContent();
  const auto count = [this](const std::string& text) {
    const auto lines = Lines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  };
  const struct {
    const char* name;
    std::function<bool()> onPool;
    bool serverListAsked;
  } rows[] = {
      // The local list's text is read on the pool (its timing line is out) and its table not yet back.
      {"local list", [&] { return count("---解析耗时---") == 1 && updater->localAssetInfo().empty(); }, false},
      // The pack lists are in and both tables are out with the comparison.
      {"comparison", [&] { return count("count = ") > 0 && updater->serverAssetInfo().empty(); }, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SeedPersistent();
    const std::string list = ReadPersistent("version/AssetInfo.json");
    const std::string record = ReadPersistent("version/VersionInfo.json");
    cdn->ClearRequests();
    Start();
    // Looked at in every frame after the results posted from the pool are in and before the
    // routines run, so the moment is seen however fast the pool is.
    bool disposed = false;
    engine::Player::AddHook(engine::FramePhase::Update, [&] {
      if (disposed || !row.onPool()) return;
      updater->DisposeUpdate();
      disposed = true;
    });
    ASSERT_TRUE(RunUntil([&] { return disposed; }));
    ASSERT_TRUE(qrva::ThreadPool::Shared().WaitIdle(std::chrono::seconds(10)));
    Frames(5);
    ASSERT_TRUE(AssetListWriter::Wait(updater->GetAssetLocalPath("version/AssetInfo.json")));
    EXPECT_EQ(ReadPersistent("version/AssetInfo.json"), list);
    EXPECT_EQ(ReadPersistent("version/VersionInfo.json"), record);
    EXPECT_EQ(cdn->CountRequests("version/AssetInfo.json") > 0, row.serverListAsked);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(cdn->CountRequests("ui/panel" + std::to_string(i) + ".assetbundle"), 0u);
    EXPECT_EQ(updater->updateResCount(), 0);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(completed);
  }
}

// The local list is written after the 1st, 11th and 21st written file of a run of 25, and at the
// end; a run with nothing to download and "IsNewPackage" 1 leaves it untouched.
TEST_F(StartupRoadThreaded, TheLocalListIsWrittenEveryTenFilesAndNotWhenNothingIsDownloaded) {
  for (int i = 0; i < 24; ++i) AddContent("f/" + std::to_string(i) + ".ab", std::string(100 + i, 'q'));
  Publish("2.0");
  ServePatch("p1", {});
  GameSetting::isFullPack = true;
  SeedPersistent();
  std::filesystem::remove(Persistent("version/AssetInfo.json"));
  cdn->SetResponseDelay(30);  // files finish a few frames apart
  Start();
  std::vector<size_t> seen;
  ASSERT_TRUE(RunUntil([&] {
    // Lists are written off the main thread, the latest waiting one winning: wait for each before
    // the next frame can queue another, so every write is seen however slow the disk is.
    if (updater) AssetListWriter::Wait(updater->GetAssetLocalPath("version/AssetInfo.json"));
    const std::string text = ReadPersistent("version/AssetInfo.json");
    const size_t n = text == "<missing>" ? 0 : ParseAssetList(text, false).size();
    if (n != 0 && (seen.empty() || seen.back() != n)) seen.push_back(n);
    return completed;
  }));
  ASSERT_EQ(seen.size(), 4u) << ::testing::PrintToString(seen);
  const size_t base = seen[0] - 1;  // the packaged list's entries
  EXPECT_EQ(seen, (std::vector<size_t>{base + 1, base + 11, base + 21, base + 25}));
  cdn->SetResponseDelay(0);

  // Nothing to download: the server list is what the local list says; the record differs.
  const std::string local = " " + serverList;  // written by something else: a rewrite would show
  WritePersistent("version/AssetInfo.json", local);
  WritePersistent("version/VersionInfo.json", VersionInfo{"1.9", "1-15;16-39"}.Serialize());
  engine::Prefs::SetInt("IsNewPackage", 1);
  engine::Prefs::Save();
  cdn->ClearRequests();
  Start();
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  EXPECT_EQ(cdn->CountRequests("f/0.ab"), 0u);
  EXPECT_EQ(ReadPersistent("version/AssetInfo.json"), local);
}

}  // namespace

