// The start-up road under failure, against a real dev server on 127.0.0.1: every request of the road
// and every fault of the dev server's switches ends in the dialog or retry the road has for it,
// never in success, and leaves the persistent files as they were or wholly new.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "content/md5_hex.h"
#include "content/patch_so_update_manager.h"
#include "content/zip_helper.h"
#include "device/bootstrap.h"
#include "device/java_bridge.h"
#include "device/player_activity.h"
#include "engine/package.h"
#include "platform/android_sdk_manager.h"
#include "support/http_server.h"
#include "support/update_world.h"

using namespace VOVudu::Update;
using devserver::Fault;
using device::Bootstrap;

namespace {

namespace fs = std::filesystem;

constexpr const char* kVersionQuestion = "获取版本号出错，是否重新请求？";
constexpr const char* kListQuestion = "获取资源列表出错，是否重新请求？";
constexpr const char* kPatchQuestion = "网络连接失败，是否重新连接?";
constexpr const char* kDiskQuestion = "磁盘空间不足，请清理一些磁盘空间后重试。";
constexpr const char* kPatchFailed = "更新App资源失败，请检查网络和存储空间.";

std::string Zip(const std::map<std::string, std::string>& entries) {
  engine::PackageWriter w;
  for (const auto& [name, bytes] : entries) w.Add(name, bytes);
  qrva::test::TempDir tmp;
  const std::string path = (tmp / "a.zip").string();
  EXPECT_TRUE(w.Write(path));
  return qrva::test::TempDir::Read(path);
}

// Bytes that do not compress.
std::string Noise(size_t size, unsigned seed) {
  std::string out(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (auto& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

// The process's file-size limit for the life of the object: a write past it fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

class StartupRoadThreaded : public qrva::test::UpdateWorld {
 protected:
  void SetUp() override {
    UpdateWorld::SetUp();
    Bootstrap::Reset();
    package.Set("AssetBundles/Android/newupdateso/patchsoversion.txt", "p1");
    package.Install();
    auto& b = ContentSettings::bounds;
    b.requestTimeoutMs = 250;
    b.listTimeoutMs = 250;
    b.fileTimeoutMs = 250;
    b.lowSpeedBytesPerSecond = 64;
    b.lowSpeedSeconds = 1;
  }
  void TearDown() override {
    if (HasFailure())
      for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) std::cerr << lines[i] << "\n";
    ContentSettings::bounds = {};
    Bootstrap::Reset();
    device::JavaRuntime::Reset();
    UpdateWorld::TearDown();
  }

  // Twelve files (panel3 the largest), the two pack lists and the extras; version "1.0.0.2".
  void StandardContent() {
    std::vector<std::string> low, high;
    for (int i = 0; i < 12; ++i) {
      const std::string path = "ui/panel" + std::to_string(i) + ".assetbundle";
      AddContent(path, i == 3 ? Noise(8000, 3) : std::string(1000 + i * 37, static_cast<char>('a' + i)));
      (i < 8 ? low : high).push_back(path);
    }
    AddContent("version/1-15.json", nlohmann::json(low).dump());
    AddContent("version/16-39.json", nlohmann::json(high).dump());
    AddContent("luascript.assetbundle", "lua bytes");
    AddContent("AssetBundles", "manifest bytes");
    AddContent("main.assetbundle", "dll bytes");
    Publish("1.0.0.2");
  }
  // The server's patch version file (and archives); returns its text.
  std::string ServePatch(const std::string& version, const std::vector<std::pair<std::string, std::string>>& archives) {
    std::string text = version;
    for (const auto& [name, bytes] : archives) {
      content.Write("newupdateso/1.0.0/" + name, bytes);
      text += "|" + name + "," + Md5Hex(bytes) + "," + std::to_string(bytes.size());
    }
    content.Write("newupdateso/1.0.0/patchsoversion.txt", text);
    return text;
  }
  // An earlier start's persistent state: an older version, its lists, and patch "p1".
  void SeedPersistent() {
    std::error_code ec;
    fs::remove_all(package.persistentPath(), ec);
    fs::remove(package.dir().str() + "/prefs.json", ec);
    WritePersistent("ui/panel0.assetbundle", "older panel");
    AssetInfoTable old;
    old.Add("ui/panel0.assetbundle", "11", Md5Hex("older panel"));
    WritePersistent("version/AssetInfo.json", SerializeAssetList(old));
    WritePersistent("version/ServerAssetInfo.json", SerializeAssetList(old));
    WritePersistent("version/VersionInfo.json", VersionInfo{"1.0.0.1", "1-15;16-39"}.Serialize());
    WritePersistent("newupdateso/patchsoversion.txt", "p1");
  }
  std::map<std::string, std::string> Kept() const {
    std::map<std::string, std::string> out;
    for (const char* p : {"version/VersionInfo.json", "version/AssetInfo.json", "version/ServerAssetInfo.json",
                          "newupdateso/patchsoversion.txt"})
      out[p] = ReadPersistent(p);
    return out;
  }
  // A start with the client's roots and report address given, and the phone's side for the patcher.
  void Start(const std::string& serverPath, const std::string& reportUrl) {
    engine::Player::Reset();
    engine::Log::SetMainThread();
    lines.clear();
    engine::Log::SetSink([this](engine::LogType, const std::string& line) { lines.push_back(line); });
    engine::RegisterUiTypes();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Application::SetDataPath((package.dir() / "app.zip").string());
    engine::Application::SetPersistentDataPath(package.persistentPath());
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::Prefs::SetFilePath(package.dir().str() + "/prefs.json");
    GameURL::data = nlohmann::ordered_json{{"loginErrolURL", reportUrl}};
    device::JavaRuntime::Reset();
    activity = device::PlayerActivity::Install(package.persistentPath());
    engine::GameObject::Create("Facade")->AddComponent<AndroidSdkManager>();
    Bootstrap::Start(package.persistentPath());
    engine::GameObject::Create("Top");
    completed = false;
    updater = engine::GameObject::Create("Launch")->AddComponent<UpdateManager>();
    updater->InitView(false, false, 0, "");
    updater->ServerPath = serverPath;
    updater->UpdateServerPath();
    updater->GetLocalVersionComplete = [this] {
      updater->UpdateComplete = [this] { completed = true; };
      updater->CheckUpdater();
    };
    updater->PrepareResource();
  }
  bool Shown(const std::string& text) const {
    for (const auto& d : Dialogs())
      if (d.message == text) return true;
    return false;
  }

  std::shared_ptr<device::PlayerActivity> activity;
};

enum class Request { VersionRecord, ServerList, PackList, File, PatchFile, Archive, Report };
enum class Harm { Refused, NotFound, ServerError, Hold, DropMidBody, WrongBytes, DiskFull };
// What the road does: a question, another attempt at the same request, or (for the report, whose
// answer is not read) the run ending as it would have, with the report's transfer ended.
enum class End { Question, Retried, ReportEnds, NoPatchThisStart };

struct Row {
  Request request;
  Harm harm;
  End end;
  const char* question = "";
};

const char* Name(Request r) {
  static const char* names[] = {"version record", "server list", "pack list", "file", "patch version file", "archive", "report"};
  return names[static_cast<int>(r)];
}
const char* Name(Harm h) {
  static const char* names[] = {"refused", "404", "500", "hold", "drop mid-body", "wrong bytes", "disk full"};
  return names[static_cast<int>(h)];
}

TEST_F(StartupRoadThreaded, EveryRequestUnderEveryFaultEndsInItsDialogOrRetryAndKeepsThePersistentFiles) {
  StandardContent();
  const std::string dead = "http://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort());
  const Row rows[] = {
      {Request::VersionRecord, Harm::Refused, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::NotFound, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::ServerError, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::Hold, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::DropMidBody, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::WrongBytes, End::Question, kVersionQuestion},
      {Request::ServerList, Harm::NotFound, End::Question, kListQuestion},
      {Request::ServerList, Harm::ServerError, End::Question, kListQuestion},
      {Request::ServerList, Harm::Hold, End::Question, kListQuestion},
      {Request::ServerList, Harm::DropMidBody, End::Question, kListQuestion},
      {Request::ServerList, Harm::WrongBytes, End::Question, kListQuestion},
      {Request::PackList, Harm::NotFound, End::Question, kListQuestion},
      {Request::PackList, Harm::ServerError, End::Question, kListQuestion},
      {Request::PackList, Harm::Hold, End::Question, kListQuestion},
      {Request::PackList, Harm::DropMidBody, End::Question, kListQuestion},
      {Request::PackList, Harm::WrongBytes, End::Question, kListQuestion},
      {Request::File, Harm::NotFound, End::Retried},
      {Request::File, Harm::ServerError, End::Retried},
      {Request::File, Harm::Hold, End::Retried},
      {Request::File, Harm::DropMidBody, End::Retried},
      {Request::File, Harm::WrongBytes, End::Retried},
      {Request::File, Harm::DiskFull, End::Question, kDiskQuestion},
      {Request::PatchFile, Harm::NotFound, End::NoPatchThisStart},
      {Request::PatchFile, Harm::ServerError, End::NoPatchThisStart},
      {Request::PatchFile, Harm::Hold, End::Question, kPatchQuestion},
      {Request::PatchFile, Harm::DropMidBody, End::Question, kPatchQuestion},
      {Request::PatchFile, Harm::WrongBytes, End::Retried},  // the damaged entry's archive never checks out
      {Request::Archive, Harm::NotFound, End::Retried},
      {Request::Archive, Harm::ServerError, End::Retried},
      {Request::Archive, Harm::Hold, End::Retried},
      {Request::Archive, Harm::DropMidBody, End::Retried},
      {Request::Archive, Harm::WrongBytes, End::Retried},
      {Request::Archive, Harm::DiskFull, End::Retried},
      {Request::Report, Harm::Refused, End::ReportEnds},
      {Request::Report, Harm::NotFound, End::ReportEnds},
      {Request::Report, Harm::ServerError, End::ReportEnds},
      {Request::Report, Harm::Hold, End::ReportEnds},
      {Request::Report, Harm::DropMidBody, End::ReportEnds},
  };
  const std::string archive = Zip({{"libqrva.so.new", Noise(6000, 7)}});
  const std::string data = Zip({{"Data/level0", "level"}});
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(Name(row.request)) + " / " + Name(row.harm));
    const bool patch = row.request == Request::PatchFile || row.request == Request::Archive;
    const std::string patchText = patch ? ServePatch("p2", {{"data.zip", data}, {"so_x86.zip", archive}}) : ServePatch("p1", {});
    SeedPersistent();
    const auto before = Kept();
    cdn->ClearFaults();
    cdn->ClearRequests();
    reports->ClearFaults();

    std::string path;
    switch (row.request) {
      case Request::VersionRecord: path = "version/VersionInfo.json"; break;
      case Request::ServerList: path = "version/AssetInfo.json"; break;
      case Request::PackList: path = "version/1-15.json"; break;
      case Request::File: path = "ui/panel3.assetbundle"; break;
      case Request::PatchFile: path = "newupdateso/1.0.0/patchsoversion.txt"; break;
      case Request::Archive: path = "newupdateso/1.0.0/so_x86.zip"; break;
      case Request::Report: path = ""; break;
    }
    Fault fault;
    switch (row.harm) {
      case Harm::NotFound: fault = {Fault::Kind::Status, 404}; break;
      case Harm::ServerError: fault = {Fault::Kind::Status, 500}; break;
      case Harm::Hold: fault = {Fault::Kind::Stall}; fault.stallSeconds = 1; break;  // past every time-out here
      case Harm::DropMidBody: fault = {Fault::Kind::DropMidBody}; break;
      case Harm::WrongBytes: fault = {Fault::Kind::WrongBytes}; break;
      case Harm::Refused:
      case Harm::DiskFull: break;
    }
    const bool faultHere = row.harm != Harm::Refused && row.harm != Harm::DiskFull;
    if (row.request == Request::Report) {
      // One file fails once, which queues a report.
      cdn->SetFault("ui/panel3.assetbundle", {Fault::Kind::Status, 404, 1});
      if (faultHere) reports->SetFault(fault);
    } else if (faultHere) {
      cdn->SetFault(path, fault);
    }
    std::optional<FileSizeLimit> full;
    if (row.harm == Harm::DiskFull)
      full.emplace(static_cast<rlim_t>((row.request == Request::File ? files["ui/panel3.assetbundle"] : archive).size() - 1));
    const bool refusedServer = row.harm == Harm::Refused && row.request == Request::VersionRecord;
    const bool refusedReport = row.harm == Harm::Refused && row.request == Request::Report;
    Start(refusedServer ? dead + "/cdn" : server->Url("/cdn"), refusedReport ? dead + "/report" : server->Url("/report"));

    bool reportSent = false;
    auto ended = [&] {
      switch (row.end) {
        case End::Question: return Shown(row.question);
        case End::Retried: return cdn->CountRequests(path) >= 2;
        case End::NoPatchThisStart: return completed;
        case End::ReportEnds:
          reportSent = reportSent || updater->reportsInFlight() > 0;
          return completed && reportSent && updater->reportsInFlight() == 0 &&
                 (refusedReport || !reports->Reports().empty());
      }
      return false;
    };
    ASSERT_TRUE(RunUntil(ended, 60));
    full.reset();

    // Never reported as success: no restart into a patch, no finished run unless the row's end is
    // one, and nothing set as a complete package.
    EXPECT_EQ(activity->restarts, 0);
    if (row.end == End::Question || row.end == End::Retried) {
      EXPECT_FALSE(completed);
      EXPECT_NE(engine::Prefs::GetInt("IsNewPackage"), 1);
    }
    if (row.end == End::NoPatchThisStart) EXPECT_EQ(ReadPersistent("newupdateso/patchsoversion.txt"), "p1");

    // Stop the client where it stands, then look at what it leaves for the next start.
    engine::Prefs::Save();
    engine::Player::Reset();
    const auto after = Kept();
    for (const auto& [file, was] : before) {
      const std::string& now = after.at(file);
      if (now == was) continue;
      if (file == "version/VersionInfo.json") EXPECT_EQ(now, files[file]) << file;
      if (file == "version/ServerAssetInfo.json") EXPECT_EQ(now, serverList) << file;
      if (file == "newupdateso/patchsoversion.txt") EXPECT_EQ(now, patchText) << file;
      if (file == "version/AssetInfo.json") {
        std::string why;
        EXPECT_TRUE(UpdateManager::ReadServerList(now, why)) << file << ": " << why;
      }
    }
    const std::string prefs = qrva::test::TempDir::Read(package.dir().str() + "/prefs.json");
    if (!prefs.empty()) EXPECT_TRUE(nlohmann::json::accept(prefs)) << prefs;
    if (HasFailure()) break;
  }
}

}  // namespace
