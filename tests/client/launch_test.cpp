/*
 * Runs the whole start-up against a local HTTP server, from the build settings through the init
 * request, its retries and dialogs, to the hand-over to the client. A test usually registers its
 * routes, starts the server, writes settings holding the server's addresses, boots, and then steps
 * frames until a condition holds. That order matters, because the addresses come from the started
 * server and Boot installs the package that Config has filled. Most results are read from captured
 * log lines, whose frame numbers give the timing.
 */
#include "client/launch.h"

#include <condition_variable>

#include "client/client_main.h"
#include "client/launch_fixture.h"
#include "content/string_encrypt.h"
#include "content/update_manager.h"
#include "core/utility.h"
#include "engine/application.h"
#include "platform/android_sdk_manager.h"

namespace {

using qrva::test::LaunchFixture;
using VOVudu::Update::AlertPanel;

class LaunchThreaded : public LaunchFixture {
 protected:
  // An init route answering each request with the next text of `answers` (the last one repeats).
  void Answers(const std::string& path, std::vector<std::string> answers) {
    // The handler outlives this call and runs on the server's side, so it shares ownership of the
    // texts and counts requests with an atomic.
    auto shared = std::make_shared<std::vector<std::string>>(std::move(answers));
    auto count = std::make_shared<std::atomic<size_t>>(0);
    server.Post(path, [shared, count](const httplib::Request&, httplib::Response& res) {
      // With two texts, requests 0, 1, 2 get texts 0, 1, 1. The list must not be empty, because
      // size() - 1 would wrap round to a huge index.
      size_t i = std::min(count->fetch_add(1), shared->size() - 1);
      res.set_content((*shared)[i], "application/json");
    });
  }
  // An init route that never answers while the test runs.
  void Silent(const std::string& path) {
    server.Post(path, [this](const httplib::Request&, httplib::Response& res) {
      server.WaitStopping(std::chrono::seconds(30));
      res.set_content("{}", "application/json");
    });
  }
  // The captured lines pile up over a whole test, so a test that boots more than once has to clear
  // them first, or the earlier hand-over would satisfy this.
  bool HandedOver() const { return Logged("TabChange"); }
};

TEST_F(LaunchThreaded, FormFieldsInOrderSignedWithTheSalt) {
  Answers("/init", {Answer(28)});
  server.Start();
  // These extra keys replace the demo values. developType "1" shows up below as the environment
  // "wd" and as the content root outNet_wd.
  Config(server.Url("/init"), server.Url("/fallback"), {{"channel", "ch-test"}, {"developType", "1"}});
  Secrets("abcdefghijklmno");
  Boot();
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& body = requests[0].body;
  std::vector<std::pair<std::string, std::string>> fields;
  // Splits the raw body at "&" and each part at its first "="; the last part has no "&" after it
  // and ends the loop. Nothing is percent-decoded, so the compared values must be plain
  // characters.
  for (size_t start = 0; start < body.size();) {
    size_t amp = body.find('&', start);
    std::string part = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    size_t eq = part.find('=');
    fields.emplace_back(part.substr(0, eq), part.substr(eq + 1));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  std::vector<std::string> names;
  for (auto& f : fields) names.push_back(f.first);
  EXPECT_EQ(names, (std::vector<std::string>{"time", "env", "language", "channel", "verstionCode", "sign", "system",
                                             "gameId"}));
  EXPECT_EQ(fields[1].second, "wd");
  EXPECT_EQ(fields[3].second, "ch-test");
  EXPECT_EQ(fields[4].second, "28");
  // The time depends on when the test runs, so the expected signature is computed from the time
  // field that was actually sent.
  EXPECT_EQ(fields[5].second, VOVudu::Utility::UserMd5(fields[0].second + "abcdefghijklmno"));
  EXPECT_EQ(fields[6].second, "Android");
  // The secrets never reach the log; the build settings do, whole.
  EXPECT_FALSE(Logged("abcdefghijklmno"));
  EXPECT_TRUE(Logged("isDone:{"));
  EXPECT_TRUE(CrashReport::started());
  EXPECT_EQ(GameURL::cdn, qrva::test::RefusedUrl("/cdn/"));
  EXPECT_EQ(Launch::m_update->ServerPath, GameURL::outNet_wd);  // developType 1
  EXPECT_TRUE(camera->activeSelf());
  EXPECT_TRUE(engine::GameObject::Find("UpdatePanel"));
}

TEST_F(LaunchThreaded, NetworkErrorRetriesOnTheFallbackAfterOneSecond) {
  Answers("/fallback", {Answer(28)});
  std::string dead = "http://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort()) + "/init";
  server.Start();
  Config(dead, server.Url("/fallback"));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  // One failure on the first address is enough to move to the second.
  EXPECT_EQ(Posts(), (std::vector<std::string>{dead, server.Url("/fallback")}));
  auto error = Matching("postURL error :");
  auto retry = Matching("postURL:" + server.Url("/fallback"));
  ASSERT_EQ(error.size(), 1u);
  // The delay should be 50 frames (1 s / 0.02 s); one frame either way is allowed.
  int64_t gap = retry[0].frame - error[0].frame;
  EXPECT_GE(gap, 49);  // 1 s at 0.02 s a frame
  EXPECT_LE(gap, 51);
}

TEST_F(LaunchThreaded, UndecipherableAnswerRetriesAtOnceAndTheDecipheredOneIsTaken) {
  const std::string key = "initKey8";
  std::string good = *Assets::Plugins::Scripts::StringEncrypt::EncryptStr(
      nlohmann::json{{"loginURL", "l"}, {"cdn", qrva::test::RefusedUrl("/enc/")}, {"versionCode", "28"}}.dump(), key);
  // With a key configured, a "data" text that does not decipher counts as a failed answer even
  // though its code is "200".
  Answers("/init", {R"({"code":"200","data":"not-the-cipher"})"});
  Answers("/fallback", {nlohmann::json{{"code", "200"}, {"data", good}}.dump()});
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  Secrets("abcdefghijklmno", key);
  Boot();
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  auto failed = Matching("init jsonData is error, ");
  auto retry = Matching("postURL:" + server.Url("/fallback"));
  ASSERT_EQ(failed.size(), 1u);
  ASSERT_EQ(retry.size(), 1u);
  // Equal frame numbers mean that this failure skips the one-second wait used after a network
  // error.
  EXPECT_EQ(retry[0].frame, failed[0].frame);
  EXPECT_EQ(GameURL::cdn, qrva::test::RefusedUrl("/enc/"));
  EXPECT_TRUE(Logged("content = {"));
  // The deciphered content may be logged, but the key it was deciphered with may not.
  EXPECT_FALSE(Logged(key));
}

TEST_F(LaunchThreaded, BadAnswersRetryAfterOneSecond) {
  Answers("/init", {"<html>"});
  // The exchange takes three requests: the first address returns text that is not JSON, the
  // fallback first returns a code without data, and only its second answer is usable.
  Answers("/fallback", {R"({"code":"500"})", Answer(28)});
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  EXPECT_TRUE(Logged("init jsonInfo is error "));
  EXPECT_TRUE(Logged("init jsonData is error, data is null"));
  EXPECT_EQ(Posts().size(), 3u);
}

TEST_F(LaunchThreaded, OversizedAndOverdeepAnswersAreFailedRequestsAndLongTextsAreLoggedInPart) {
  // Adds a filler key at the top level of an otherwise good answer, so size is the only thing that
  // can make it fail.
  auto padded = [](size_t pad) {
    auto doc = nlohmann::json::parse(Answer(28));
    doc["pad"] = std::string(pad, 'p');
    return doc.dump();
  };
  // 2 MiB, twice the launcher's limit of 1u << 20 = 1,048,576 bytes. The other two answers, of
  // about 200 KB and 100 KB, are under it and do get read.
  const std::string oversized = padded(2u << 20);
  const std::string deep = R"({"code":"200","data":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  const std::string longButTaken = padded(100000);
  Answers("/init", {oversized});
  Answers("/fallback", {deep, longButTaken});
  server.Start();
  // The long note makes the build settings themselves too long to be logged whole.
  Config(server.Url("/init"), server.Url("/fallback"), {{"note", std::string(50000, 'n')}});
  Launch* launch = Boot();
  EXPECT_EQ(launch->maxInitAnswerBytes, 1u << 20);
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  EXPECT_EQ(Posts(), (std::vector<std::string>{server.Url("/init"), server.Url("/fallback"), server.Url("/fallback")}));
  EXPECT_EQ(Matching("postURL error :Response too large").size(), 1u);
  EXPECT_EQ(Matching("init jsonInfo is error ").size(), 1u);
  // The build settings and each answer that was read are logged by a prefix and their length.
  auto isDone = Matching("isDone:");
  // One line for the build settings, one for the deep answer and one for the long answer. The
  // oversized one was cut off as a failed request and leaves no such line.
  ASSERT_EQ(isDone.size(), 3u);
  EXPECT_NE(isDone[0].text.find("bytes)"), std::string::npos);
  EXPECT_NE(isDone[1].text.find("(" + std::to_string(deep.size()) + " bytes)"), std::string::npos);
  EXPECT_NE(isDone[2].text.find("(" + std::to_string(longButTaken.size()) + " bytes)"), std::string::npos);
  // Matching(), Logged() and Posts() take this same mutex, which is not recursive, so none of them
  // may be called while the lock is held.
  std::lock_guard lock(linesMutex);
  for (const auto& l : lines) EXPECT_LT(l.text.size(), 2048u) << l.text.substr(0, 80);
}

TEST_F(LaunchThreaded, WatchdogResendsFiveHundredFramesAfterTheLatestSend) {
  Silent("/init");
  Silent("/fallback");
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return Posts().size() == 4; }));
  auto sends = Matching("postURL:");
  // Requests that time out stay on the first address for three sends before the fallback is tried,
  // whereas a request that fails outright moves on at once.
  EXPECT_EQ(Posts(), (std::vector<std::string>{server.Url("/init"), server.Url("/init"), server.Url("/init"),
                                               server.Url("/fallback")}));
  // Each gap is measured from the send before it, so a resend restarts the count; 500 frames are
  // 10 s of game time.
  for (size_t i = 1; i < sends.size(); ++i) EXPECT_EQ(sends[i].frame - sends[i - 1].frame, 500) << i;
}

TEST_F(LaunchThreaded, UnreadableBuildSettingsShowTheDialogAndNeverSendInit) {
  struct Row {
    const char* name;
    std::string config;
    const char* logged;
  } rows[] = {
      {"missing file", "", "config.txt cannot be read"},
      {"not an object", "[1,2,3]", "not a JSON object"},
      {"bad required key", R"({"versionCode":"28","developType":"x","payOpenUrl":"0","isUpdate":"1","showLog":"1",
        "showFPS":"1","showReporter":"1"})", "\"developType\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Takes away the launcher and the dialog of the previous row, and clearing the lines makes the
    // log checks see this row only.
    engine::Player::Reset();
    lines.clear();
    package.Set("config.txt", row.config);
    Boot();
    ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
    EXPECT_TRUE(Logged(row.logged));
    // The 500-frame watchdog must not send either when there are no usable settings to send with.
    Frames(1100);  // two watchdog periods
    EXPECT_TRUE(Posts().empty());
    auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].message, "更新失败，请检查网络!!!");
    ASSERT_EQ(dialogs[0].buttons.size(), 1u);
    // Showing the dialog does not end the application; only the press does.
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_TRUE(AlertPanel::PressButton("确定"));
    EXPECT_TRUE(engine::Application::quitRequested());
  }
}

TEST_F(LaunchThreaded, TwentyAttemptsShowTheRetryDialogOnceAndOkSendsAtOnce) {
  std::string dead = "http://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort()) + "/init";
  Config(dead, dead);
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
  EXPECT_EQ(Posts().size(), 20u);
  // 1200 frames cover the 50-frame retry delay many times over and two watchdog periods of 500.
  Frames(1200);  // neither retries nor the watchdog send while the dialog is up
  EXPECT_EQ(Posts().size(), 20u);
  auto dialogs = Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].message, "检查更新失败，是否重新请求？");
  ASSERT_TRUE(AlertPanel::PressButton("确定"));
  // No frame has run since the press, so the button's callback sends the request directly.
  EXPECT_EQ(Posts().size(), 21u);  // sent within the press
  // The 21st request fails as well and is followed by a normal retry, not by the dialog, so the
  // press grants more than a single attempt.
  ASSERT_TRUE(RunUntil([&] { return Posts().size() == 22; }));
  Frames(1);
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(LaunchThreaded, HigherServerVersionShowsTheUpdateDialog) {
  const std::string apk = "https://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort()) + "/new.apk";
  // The settings say version 28, so 29 is newer and start-up has to stop at the dialog.
  Answers("/init", {Answer(29, qrva::test::RefusedUrl("/cdn/"), apk)});
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
  // Long enough for two watchdog periods: while the dialog is up there is neither a hand-over nor
  // another request.
  Frames(1100);
  EXPECT_FALSE(HandedOver());
  EXPECT_EQ(Posts().size(), 1u);
  auto dialogs = Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].message, "您的版本过低，请更新最新版本！");
  ASSERT_EQ(dialogs[0].buttons.size(), 2u);
  EXPECT_EQ(dialogs[0].buttons[0].first, "更新");
  EXPECT_EQ(dialogs[0].buttons[1].first, "取消");
  ASSERT_TRUE(AlertPanel::PressButton("更新"));
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{apk});
  // Opening the download leaves the application running.
  EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(LaunchThreaded, UpdateDialogOpensOnlyWebAddressesAndCancelQuits) {
  // The version is newer, so the dialog appears, but the package address is a file: address and
  // the update button must not open it.
  Answers("/init", {Answer(30, "x", "file:///etc/passwd")});
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); }));
  ASSERT_TRUE(AlertPanel::PressButton("更新"));
  EXPECT_TRUE(engine::Application::openedURLs().empty());
  // A pressed dialog is off the screen a frame later, so the cancel press below can only reach the
  // new one.
  Frames(1);
  // The next dialog is made fresh.
  Launch::Instance->ShowAlertView("您的版本过低，请更新最新版本！", "更新", "取消", [] {}, [] {
    engine::Application::Quit(0);
  });
  // The action run here is the second callback passed to ShowAlertView above, which shows that the
  // cancel button is tied to that argument.
  ASSERT_TRUE(AlertPanel::PressButton("取消"));
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(LaunchThreaded, EqualVersionAndUnreadableVersionHandOver) {
  // "28" equals the local version, and "v28" cannot be read as a number. Neither may hold the
  // player back, so both go on to the hand-over without a dialog.
  for (const std::string& version : {std::string("28"), std::string("v28")}) {
    SCOPED_TRACE(version);
    server.Stop();
    engine::Player::Reset();
    lines.clear();
    // Each round has its own server, so "/init" is registered afresh with that round's version.
    qrva::test::HttpServer local;
    local.Post("/init", [version](const httplib::Request&, httplib::Response& res) {
      res.set_content(nlohmann::json{{"code", "200"}, {"data", {{"loginURL", "l"}, {"versionCode", version}}}}.dump(),
                      "application/json");
    });
    local.Start();
    Config(local.Url("/init"), local.Url("/init"));
      Boot();
    ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
    EXPECT_TRUE(Dialogs().empty());
    // The complaint must appear for "v28" and must be absent for "28"; comparing the two booleans
    // checks both directions.
    EXPECT_EQ(Logged("versionCode is not a decimal integer"), version != "28");
    local.Stop();
  }
}

TEST_F(LaunchThreaded, OverlappingAnswersActOnTheFirstOnly) {
  // The first request is held until the watchdog's resend has been answered.
  auto mutex = std::make_shared<std::mutex>();
  auto cv = std::make_shared<std::condition_variable>();
  auto count = std::make_shared<int>(0);
  auto secondAnswered = std::make_shared<bool>(false);
  // The shared pointers are copied into the handler, so they stay valid for as long as the server
  // keeps it.
  server.Post("/init", [=, this](const httplib::Request&, httplib::Response& res) {
    int n;
    {
      std::lock_guard lock(*mutex);
      // The number is copied while the lock is held, because the two requests are handled at the
      // same time and the shared counter goes on changing.
      n = ++*count;
    }
    if (n == 1) {
      std::unique_lock lock(*mutex);
      // The predicate also covers the case where the other request finished before this wait
      // began. The 10 s limit ends the wait if no resend comes.
      cv->wait_for(lock, std::chrono::seconds(10), [&] { return *secondAnswered; });
      // The lock is released before the pause below so that it does not block the other handler.
      lock.unlock();
      // The flag is set before the other handler returns, so its response may not have left yet;
      // this pause lets that one arrive first.
      server.WaitStopping(std::chrono::milliseconds(200));
      // Request 1 is answered last, so its address is the "second answer"; the names follow the
      // order of the answers, not of the requests.
      res.set_content(Answer(28, qrva::test::RefusedUrl("/second-answer-cdn/")), "application/json");
    } else {
      res.set_content(Answer(28, qrva::test::RefusedUrl("/first-answer-cdn/")), "application/json");
      std::lock_guard lock(*mutex);
      *secondAnswered = true;
      cv->notify_all();
    }
  });
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  ASSERT_TRUE(RunUntil([&] { return server.CountRequests("/init") == 2; }));
  // Extra frames in which the late answer could still be acted on, were it not ignored.
  Frames(20);
  EXPECT_EQ(Posts().size(), 2u);
  EXPECT_EQ(GameURL::cdn, qrva::test::RefusedUrl("/first-answer-cdn/"));
  EXPECT_EQ(Matching("TabChange").size(), 1u);
  // The late answer is dropped before its content is logged.
  EXPECT_FALSE(Logged("second-answer-cdn"));
}

TEST_F(LaunchThreaded, LaunchFlagsAndSdkStarts) {
  Answers("/init", {Answer(28)});
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  // Scene on, flag absent: the SDK starts before the first frame and again after the facade exists.
  package.Set("launchConfig.txt", R"({"isFullPacketAsset":"1","isSmallPackage":"1","LoadByResource":"1"})");
  Launch* launch = Boot(true);
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  EXPECT_EQ(device::JavaRuntime::JournalOf("init").size(), 2u);
  EXPECT_EQ(GameSetting::type, "vorelsdk");
  EXPECT_TRUE(GameSetting::isFullPack);
  // Both package flags are "1" in the file; the full package wins and the small one stays off.
  EXPECT_FALSE(GameSetting::isSmallPackage);
  EXPECT_TRUE(Launch::IsLoadByResource);
  EXPECT_TRUE(launch->LoadByResource);
  EXPECT_FALSE(Launch::GetIsScriptBuild());

  // Scene off, flag "1": once, after the facade. A flags file that is not an object is logged.
  engine::Player::Reset();
  // The journal and the static settings outlive the player reset, so they are cleared before the
  // second boot is counted.
  device::JavaRuntime::ClearJournal();
  GameSetting::Reset();
  lines.clear();
  package.Set("launchConfig.txt", R"({"UseSdk":"1","isMonoBuild":"1"})");
  Boot(false);
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  // With the scene's own switch off there is no early start, which leaves only the one made after
  // the facade exists.
  EXPECT_EQ(device::JavaRuntime::JournalOf("init").size(), 1u);
  EXPECT_TRUE(Launch::GetIsScriptBuild());

  engine::Player::Reset();
  device::JavaRuntime::ClearJournal();
  lines.clear();
  package.Set("launchConfig.txt", "not json");
  launch = Boot(true);
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  EXPECT_TRUE(Logged("加载安卓启动配置失败"));
  // When the flags file cannot be read, the value set in the scene stays in force.
  EXPECT_TRUE(launch->UseSdk);
}

TEST_F(LaunchThreaded, CombinedClientMovesOlderFilesBeforeTheFirstRequest) {
  Answers("/init", {Answer(28)});
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  package.Set("launchConfig.txt", R"({"isCombineClient":"1","combineClientDefaultType":"4"})");
  std::string root = package.persistentPath() + "/AssetBundles/Android/";
  package.dir().Write("data/AssetBundles/Android/version/VersionInfo.json", R"({"VersionCode":"5.0.1","PackInfo":""})");
  package.dir().Write("data/AssetBundles/Android/lua.assetbundle", "lua");
  Launch* launch = Boot();
  (void)launch;
  // Set after Boot, which chooses the preferences file, and before the first frame, so start-up
  // finds both values there and has to clear them.
  engine::Prefs::SetInt("IsNewPackage", 1);
  engine::Prefs::SetInt("assetDownloadLevel", 3);
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  // The folder comes from the recorded version "5.0.1", not from the default type "4" in the
  // launch flags.
  EXPECT_EQ(qrva::test::TempDir::Read(root + "5/lua.assetbundle"), "lua");
  // The default of -1 tells a stored 0 from a value that was merely deleted.
  EXPECT_EQ(engine::Prefs::GetInt("IsNewPackage", -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("assetDownloadLevel", -1), 0);
}

TEST_F(LaunchThreaded, HandOverCopiesTheValuesBeforeTheClientStarts) {
  Answers("/init", {Answer(28)});
  server.Start();
  Config(server.Url("/init"), server.Url("/fallback"));
  Launch* launch = Boot();
  // Boot runs no frames, so these values are in place well before the hand-over copies them.
  launch->m_targetFPS = 45;
  launch->SetCommandlineArgs("-x");
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  // The answer's content server refuses connections, so the update run would end in its retry
  // dialog: complete it by hand.
  Launch::m_update->GetLocalVersionComplete();
  Launch::m_update->UpdateComplete();
  // Gives the new client component frames in which to start and apply its frame rate.
  Frames(2);
  // The client component is added to the launcher's own object.
  auto* main = launch->gameObject()->GetComponent<Client_Main>();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->m_targetFPS, 45);
  // The frame rate it set when it started is the copied one.
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
  EXPECT_EQ(main->CommandLineArgs, "-x");
  EXPECT_TRUE(Logged("Plugin LoadClientMain..."));
}

}  // namespace

namespace {

// The platform facade of the start-up, recording the calls the sequence makes on it (and still
// reaching the Java side as the Android facade does).
class RecordingFacade : public AndroidSdkManager {
 public:
  // Static, so a test can read the record without holding the component. It also survives between
  // tests and must be cleared before use.
  static inline std::vector<std::string> calls;
  void GameLogRecord(const std::string& type, const std::string& msg) override {
    calls.push_back("GameLogRecord " + type + " " + msg);
  }
  // This override and GameLogRecord only record; vorelInvokeMethod alone goes on to the base
  // class.
  void stat_init() override { calls.push_back("stat_init"); }
  void vorelInvokeMethod(const std::string& method, const std::string& json) override {
    calls.push_back("vorelInvokeMethod " + method + " " + json);
    AndroidSdkManager::vorelInvokeMethod(method, json);
  }
};

TEST_F(LaunchThreaded, FacadeCallsFromTheFirstRecordToTheHandOver) {
  RecordingFacade::calls.clear();
  Answers("/init", {Answer(28)});
  server.Start();
  // The channel comes back below as the game_zone_id sent to the platform.
  Config(server.Url("/init"), server.Url("/fallback"), {{"channel", "ch-zone"}});
  Launch* launch = Boot();
  // The facade is made a frame before the packaged asset list has been read (a packaged read
  // completes at a frame boundary); from then on the recorder is the facade instance.
  ASSERT_TRUE(RunUntil([&] { return Launch::m_update.get() != nullptr; }));
  launch->gameObject()->AddComponent<RecordingFacade>();
  ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
  // The whole list is compared, so an extra, missing or reordered call fails. The zone is sent
  // before the request is recorded, and stat_init follows the successful answer.
  EXPECT_EQ(RecordingFacade::calls, (std::vector<std::string>{
                                        "GameLogRecord 8 游戏初始化",
                                        R"(vorelInvokeMethod sendGameZoneId {"game_zone_id":"ch-zone"})",
                                        "GameLogRecord 7 init数据请求",
                                        "GameLogRecord 7 init数据获取成功，200",
                                        "stat_init",
                                    }));
  // The content server refuses connections, so the updater's two events are fired by hand.
  Launch::m_update->GetLocalVersionComplete();
  ASSERT_TRUE(Launch::m_update->UpdateComplete);
  // Drops the start-up calls, so the next check sees only what completing the update causes.
  RecordingFacade::calls.clear();
  Launch::m_update->UpdateComplete();
  // The trailing space is the recorder's separator followed by an empty JSON argument.
  EXPECT_EQ(RecordingFacade::calls, std::vector<std::string>{"vorelInvokeMethod initialize "});
  EXPECT_TRUE(Logged("Plugin LoadClientMain..."));
}

TEST_F(LaunchThreaded, FoldableScreenSetsTheUiRootScalerToExpand) {
  using Mode = engine::CanvasScaler::ScreenMatchMode;
  for (auto [foldable, mode] : {std::pair{true, Mode::Expand}, std::pair{false, Mode::MatchWidthOrHeight}}) {
    engine::Player::Reset();
    // Must be set before Boot, since start-up reads it while preparing the UI root. Running the
    // ordinary screen as well shows that Expand is not simply the default.
    activity->foldable = foldable;
    Config(qrva::test::RefusedUrl("/init"), qrva::test::RefusedUrl("/fallback"));
    Boot();
    ASSERT_TRUE(RunUntil([&] { return Launch::m_update.get() != nullptr; }));
    EXPECT_EQ(engine::GameObject::Find("UI_Root")->GetComponent<engine::CanvasScaler>()->screenMatchMode, mode)
        << "foldable " << foldable;
  }
}

TEST_F(LaunchThreaded, StartCameraIsHiddenAtCreationUntilThePackagedListIsRead) {
  Config(qrva::test::RefusedUrl("/init"), qrva::test::RefusedUrl("/fallback"));
  Boot();
  EXPECT_FALSE(camera->activeSelf());  // inside the component's creation, before any frame
  Frames(1);
  EXPECT_FALSE(camera->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return camera->activeSelf(); }));
  // No frame runs between the camera turning on and this check, so the panel has to be there
  // already.
  EXPECT_TRUE(engine::GameObject::Find("UpdatePanel"));  // shown in the same step
}

TEST_F(LaunchThreaded, ContentRootFollowsTheDevelopType) {
  // The rows hold pointers, not copies, because the addresses are filled in only when the answer
  // arrives, long after this table is built.
  const struct {
    const char* developType;
    std::string* root;
  } rows[] = {{"2", &GameURL::cdn}, {"1", &GameURL::outNet_wd}, {"0", &GameURL::inNet}};
  Answers("/init", {Answer(28)});
  server.Start();
  for (const auto& row : rows) {
    engine::Player::Reset();
    // Settings and addresses are static; without these resets a row could pass on values left by
    // the row before it.
    GameSetting::Reset();
    GameURL::Reset();
    lines.clear();
    Config(server.Url("/init"), server.Url("/fallback"), {{"developType", row.developType}});
    Boot();
    ASSERT_TRUE(RunUntil([&] { return HandedOver(); }));
    EXPECT_EQ(Launch::m_update->ServerPath, *row.root) << "developType " << row.developType;
  }
  EXPECT_NE(GameURL::inNet, GameURL::cdn);  // the answer's addresses differ, so the rows can fail
}

}  // namespace
