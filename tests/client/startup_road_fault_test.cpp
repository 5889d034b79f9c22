// The whole start-up road under failure, against a real dev server on 127.0.0.1: every request of
// the road, from the init request to the failure report, under every fault of the dev server's
// switches ends in the dialog or retry the road has for it, never in success, and leaves the
// persistent files as they were or wholly new.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "client/crash_report.h"
#include "client/launch.h"
#include "core/build_secrets.h"
#include "device/android_keyboard.h"
#include "device/vorel_sdk_bridge.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "platform/sdk_settings.h"
#include "platform/vorel_sdk_callback.h"
#include "support/file_size_limit.h"
#include "support/http_server.h"
#include "support/startup_road.h"

using namespace VOVudu::Update;
using devserver::Fault;

namespace {

constexpr const char* kInitQuestion = "检查更新失败，是否重新请求？";

class StartupRoadThreaded : public qrva::test::StartupRoad {
 protected:
  // A start from the first scene, as the client makes it, with both init addresses at initUrl:
  // the launcher reads its settings and sends the init request.
  Launch* StartLaunch(const std::string& initUrl) {
    FreshEngine();
    CrashReport::Reset();
    device::JavaRuntime::Reset();
    activity = device::PlayerActivity::Install(package.persistentPath());
    device::AndroidKeyboard::Install();
    device::VorelSdkBridge::Install();
    std::ifstream in(std::string(QRVA_SOURCE_DIR) + "/demo/package/assets/config.txt");
    std::stringstream text;
    text << in.rdbuf();
    auto config = nlohmann::ordered_json::parse(text.str());
    config["init"] = config["initIP"] = initUrl;
    package.Set("config.txt", config.dump());
    package.Install();
    engine::Prefs::SetFilePath(package.dir().str() + "/prefs.json");
    engine::GameObject::Create("Top");
    auto uiRoot = engine::GameObject::Create("UI_Root");
    uiRoot->AddComponent<engine::RectTransform>()->sizeDelta = {1920, 1080};
    uiRoot->AddComponent<engine::CanvasScaler>();
    engine::GameObject::Create("Main Camera")->SetTag("MainCamera");
    engine::GameObject::Create("VorelSdkCallback")->AddComponent<VorelSdkCallback>();
    completed = false;
    updater = nullptr;
    return engine::GameObject::Create("Launch")->AddComponent<Launch>();
  }
  // What the launcher's start set, undone for the rows after it.
  void EndLaunch() {
    Launch::m_update.reset();
    SdkSettings::Current() = SdkSettings{};
    GameSetting::Reset();
    GameURL::Reset();
    BuildSecrets::Reset();
  }
};

enum class Request { Init, VersionRecord, ServerList, PackList, File, PatchFile, Archive, Report };
// NoListener: nothing listens at the address (only for requests with a server address of their
// own: the init request, the first request to the content server, the report). Refused: the
// server closes the connection of that one path at once with nothing sent. DiskFull: only for
// requests whose answer is written to a file (the init answer and the small records are read in
// memory).
enum class Harm { NoListener, Refused, NotFound, ServerError, Hold, DropMidBody, WrongBytes, DiskFull };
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
  static const char* names[] = {"init request", "version record", "server list", "pack list",
                                "file",         "patch version file", "archive",   "report"};
  return names[static_cast<int>(r)];
}
const char* Name(Harm h) {
  static const char* names[] = {"no listener", "refused", "404", "500", "hold", "drop mid-body", "wrong bytes", "disk full"};
  return names[static_cast<int>(h)];
}

TEST_F(StartupRoadThreaded, EveryRequestUnderEveryFaultEndsInItsDialogOrRetryAndKeepsThePersistentFiles) {
  StandardContent();
  const std::string dead = "http://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort());
  const Row rows[] = {
      {Request::VersionRecord, Harm::NoListener, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::Refused, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::NotFound, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::ServerError, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::Hold, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::DropMidBody, End::Question, kVersionQuestion},
      {Request::VersionRecord, Harm::WrongBytes, End::Question, kVersionQuestion},
      {Request::ServerList, Harm::Refused, End::Question, kListQuestion},
      {Request::ServerList, Harm::NotFound, End::Question, kListQuestion},
      {Request::ServerList, Harm::ServerError, End::Question, kListQuestion},
      {Request::ServerList, Harm::Hold, End::Question, kListQuestion},
      {Request::ServerList, Harm::DropMidBody, End::Question, kListQuestion},
      {Request::ServerList, Harm::WrongBytes, End::Question, kListQuestion},
      {Request::PackList, Harm::Refused, End::Question, kListQuestion},
      {Request::PackList, Harm::NotFound, End::Question, kListQuestion},
      {Request::PackList, Harm::ServerError, End::Question, kListQuestion},
      {Request::PackList, Harm::Hold, End::Question, kListQuestion},
      {Request::PackList, Harm::DropMidBody, End::Question, kListQuestion},
      {Request::PackList, Harm::WrongBytes, End::Question, kListQuestion},
      {Request::File, Harm::Refused, End::Retried},
      {Request::File, Harm::NotFound, End::Retried},
      {Request::File, Harm::ServerError, End::Retried},
      {Request::File, Harm::Hold, End::Retried},
      {Request::File, Harm::DropMidBody, End::Retried},
      {Request::File, Harm::WrongBytes, End::Retried},
      {Request::File, Harm::DiskFull, End::Question, kDiskQuestion},
      {Request::PatchFile, Harm::Refused, End::Question, kPatchQuestion},
      {Request::PatchFile, Harm::NotFound, End::NoPatchThisStart},
      {Request::PatchFile, Harm::ServerError, End::NoPatchThisStart},
      {Request::PatchFile, Harm::Hold, End::Question, kPatchQuestion},
      {Request::PatchFile, Harm::DropMidBody, End::Question, kPatchQuestion},
      {Request::PatchFile, Harm::WrongBytes, End::Retried},  // the damaged entry's archive never checks out
      {Request::Archive, Harm::Refused, End::Retried},
      {Request::Archive, Harm::NotFound, End::Retried},
      {Request::Archive, Harm::ServerError, End::Retried},
      {Request::Archive, Harm::Hold, End::Retried},
      {Request::Archive, Harm::DropMidBody, End::Retried},
      {Request::Archive, Harm::WrongBytes, End::Retried},
      {Request::Archive, Harm::DiskFull, End::Question, kDiskQuestion},
      {Request::Report, Harm::NoListener, End::ReportEnds},
      {Request::Report, Harm::Refused, End::ReportEnds},
      {Request::Report, Harm::NotFound, End::ReportEnds},
      {Request::Report, Harm::ServerError, End::ReportEnds},
      {Request::Report, Harm::Hold, End::ReportEnds},
      {Request::Report, Harm::DropMidBody, End::ReportEnds},
      // Last: a held init request keeps a listener thread until the server stops.
      {Request::Init, Harm::NoListener, End::Question, kInitQuestion},
      {Request::Init, Harm::Refused, End::Question, kInitQuestion},
      {Request::Init, Harm::NotFound, End::Question, kInitQuestion},
      {Request::Init, Harm::ServerError, End::Question, kInitQuestion},
      {Request::Init, Harm::Hold, End::Question, kInitQuestion},
      {Request::Init, Harm::DropMidBody, End::Question, kInitQuestion},
      {Request::Init, Harm::WrongBytes, End::Question, kInitQuestion},
  };

  const std::string archive = Zip({{"libqrva.so.new", Noise(6000, 7)}});
  const std::string data = Zip({{"Data/level0", "level"}});
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(Name(row.request)) + " / " + Name(row.harm));
    const bool patch = row.request == Request::PatchFile || row.request == Request::Archive;
    const std::string patchText = patch ? ServePatch("p2", {{"data.zip", data}, {"so_x86.zip", archive}}) : ServePatch("p1", {});
    SeedPersistent();
    const auto before = Kept();
    ContentSettings::bounds.requestTimeoutMs = ContentSettings::bounds.listTimeoutMs =
        ContentSettings::bounds.fileTimeoutMs = 10000;
    cdn->ClearFaults();
    cdn->ClearRequests();
    reports->ClearFaults();
    init->ClearFaults();

    std::string path;
    switch (row.request) {
      case Request::Init: path = ""; break;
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
      case Harm::Hold: {
        // Held past the time-out of its kind of request, which only this row shortens; the report
        // (one request) and the init request (whose watchdog resends meanwhile) are held far
        // longer than the wait, so only their time-outs can end them.
        fault = {Fault::Kind::Stall};
        fault.stallSeconds = row.request == Request::Report || row.request == Request::Init ? 600 : 3;
        auto& b = ContentSettings::bounds;
        switch (row.request) {
          case Request::ServerList:
          case Request::PackList: b.listTimeoutMs = 1000; break;
          case Request::File:
          case Request::Archive: b.fileTimeoutMs = 1000; break;
          default: b.requestTimeoutMs = 1000; break;
        }
        break;
      }
      case Harm::DropMidBody: fault = {Fault::Kind::DropMidBody}; break;
      case Harm::WrongBytes: fault = {Fault::Kind::WrongBytes}; break;
      case Harm::Refused: fault = {Fault::Kind::Refuse}; break;
      case Harm::NoListener:
      case Harm::DiskFull: break;
    }
    const bool faultHere = row.harm != Harm::NoListener && row.harm != Harm::DiskFull;
    if (row.request == Request::Init) {
      if (faultHere) init->SetFault(fault);
    } else if (row.request == Request::Report) {
      // One file fails once, which queues a report.
      cdn->SetFault("ui/panel3.assetbundle", {Fault::Kind::Status, 404, 1});
      if (faultHere) reports->SetFault(fault);
    } else if (faultHere) {
      cdn->SetFault(path, fault);
    }
    std::optional<qrva::test::FileSizeLimit> full;
    if (row.harm == Harm::DiskFull)
      full.emplace(static_cast<rlim_t>((row.request == Request::File ? files["ui/panel3.assetbundle"] : archive).size() - 1));
    const bool noServer = row.harm == Harm::NoListener && row.request == Request::VersionRecord;
    const bool noReportServer = row.harm == Harm::NoListener && row.request == Request::Report;
    if (row.request == Request::Init) {
      Launch* launch = StartLaunch(row.harm == Harm::NoListener ? dead + "/init" : server->Url("/init"));
      // The init dialog after three failed attempts instead of twenty.
      launch->maxRequestInitLimitCount = 3;
      launch->initRequestTimeoutMs = row.harm == Harm::Hold ? 1000 : 10000;
    } else {
      Start(noServer ? dead + "/cdn" : server->Url("/cdn"), noReportServer ? dead + "/report" : server->Url("/report"));
    }

    bool reportSent = false;
    auto ended = [&] {
      switch (row.end) {
        case End::Question: return Shown(row.question);
        case End::Retried: {
          // A damaged patch version file is read once; the archive it names is what never checks
          // out, and that is retried. (Requests are recorded as they arrive, so a held answer of an
          // earlier row, finishing late, is never counted here.)
          // Three requests: the transfer engine may send a request once more by itself when a
          // kept-alive connection closes with nothing sent, so only a third is surely the road's.
          const std::string retried = row.request == Request::PatchFile ? "newupdateso/1.0.0/so_x86.zip" : path;
          return cdn->CountRequests(retried) >= 3;
        }
        case End::NoPatchThisStart: return completed;
        case End::ReportEnds:
          reportSent = reportSent || updater->reportsInFlight() > 0;
          return completed && reportSent && updater->reportsInFlight() == 0 &&
                 (noReportServer || !reports->Reports().empty());
      }
      return false;
    };
    ASSERT_TRUE(RunUntil(ended, 60));
    full.reset();

    // Never reported as success: no restart into a patch, no finished run unless the row's end is
    // one, and nothing set as a complete package.
    EXPECT_EQ(activity->restarts, 0);
    if (row.request == Request::Init) {
      EXPECT_FALSE(Logged("TabChange"));
    }
    if (row.end == End::Question || row.end == End::Retried) {
      EXPECT_FALSE(completed);
      EXPECT_NE(engine::Prefs::GetInt("IsNewPackage"), 1);
    }
    if (row.end == End::NoPatchThisStart) {
      EXPECT_EQ(ReadPersistent("newupdateso/patchsoversion.txt"), "p1");
    }

    // Stop the client where it stands, then look at what it leaves for the next start.
    engine::Prefs::Save();
    engine::Player::Reset();
    if (row.request == Request::Init) EndLaunch();
    const auto after = Kept();
    for (const auto& [file, was] : before) {
      const std::string& now = after.at(file);
      if (now == was) continue;
      if (file == "version/VersionInfo.json") {
        EXPECT_EQ(now, files[file]) << file;
      }
      if (file == "version/ServerAssetInfo.json") {
        EXPECT_EQ(now, serverList) << file;
      }
      if (file == "newupdateso/patchsoversion.txt") {
        EXPECT_EQ(now, patchText) << file;
      }
      if (file == "version/AssetInfo.json") {
        std::string why;
        EXPECT_TRUE(UpdateManager::ReadServerList(now, why)) << file << ": " << why;
      }
    }
    const std::string prefs = qrva::test::TempDir::Read(package.dir().str() + "/prefs.json");
    if (!prefs.empty()) {
      EXPECT_TRUE(nlohmann::json::accept(prefs)) << prefs;
    }
    if (HasFailure()) break;
  }
}

}  // namespace
