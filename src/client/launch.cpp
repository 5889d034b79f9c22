/*
 * Takes the program from the start-up scene to the running client. Packaged launch flags, secrets
 * and settings are read first, then the init request is posted and retried until an answer is
 * taken, and the updater runs until its completion callback adds Client_Main. Coroutines and
 * callbacks drive the steps on the main thread; isGetUrls, curRequestInitCount and frameCount link
 * the request, its retries and the watchdog in Update. Zip extraction is the only work on another
 * thread, and Update polls for its end. Further down are the SDK timer, the verification check and
 * the CopyConfig lookups.
 */
#include "client/launch.h"

#include <zip.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "client/client_main.h"
#include "client/crash_report.h"
#include "client/launch_file_move.h"
#include "content/alert_panel.h"
#include "content/content_settings.h"
#include "content/string_encrypt.h"
#include "content/update_manager.h"
#include "content/update_panel.h"
#include "core/bounded_json.h"
#include "core/build_secrets.h"
#include "core/game_setting.h"
#include "core/game_url.h"
#include "core/launch_config.h"
#include "core/log_quote.h"
#include "core/setting_config.h"
#include "core/utility.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/package.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/web_request.h"
#include "platform/android_sdk_manager.h"
#include "platform/game_lua_sdk_callback.h"
#include "platform/php_sdk_manager.h"
#include "platform/platform_sdk_manager.h"
#include "platform/sdk_settings.h"
#include "platform/vorel_sdk_agent.h"
#include "platform/vorel_sdk_callback.h"

using VOVudu::Utility;
using VOVudu::Update::AlertPanel;
using VOVudu::Update::UpdateManager;
namespace fs = std::filesystem;

namespace {

std::string PackagedUrl(const std::string& name) {
  return Utility::GetCombineClientStreanmingRootPath(true, false, false) + name;
}

}  // namespace

Launch::Launch() {
  // The hooks below capture nothing and look at Instance on each call, so they stay usable after
  // this launcher is gone: they answer false then and leave their output arguments untouched.
  Instance = this;
  // The updater's questions to the launcher; each reads the launcher of the moment.
  VOVudu::Update::UpdateManager::Launcher = {
      [](engine::GameObject& object) { return object.GetComponent<Launch>() && GetIsScriptBuild(); },
      [](int& winGameSDKType, std::string& commandlineArgs) {
        if (!Instance) return false;
        winGameSDKType = Instance->winGameSDKType;
        commandlineArgs = Instance->GetCommandlineArgs();
        return true;
      },
      [](const std::string& tips, const std::string& btnTip, std::function<void()> callback) {
        if (!Instance) return false;
        Instance->ShowAlertView(tips, btnTip, "", std::move(callback), nullptr);
        return true;
      }};
}

Launch::~Launch() {
  // Destroying a std::thread that is still joinable terminates the program, so this waits for a
  // running extraction.
  if (zipThread_.joinable()) zipThread_.join();
  // A launcher created later may already have taken the slot, which must then stay set.
  if (Instance == this) Instance = nullptr;
}

PlatformSdkManager* Launch::facade() const { return PlatformSdkManager::getInstance(); }

bool Launch::GetIsScriptBuild() { return Instance && Instance->IsMonoBuild; }

std::string Launch::UserMd5(const std::string& text) { return Utility::UserMd5(text); }

// Step 1: hide the start camera and read the launch flags.
void Launch::Awake() {
  // The handle is kept because OnLocalAssetInfoRead shows the camera again once the loading view
  // can appear.
  mainCamera_ = engine::GameObject::FindWithTag("MainCamera");
  if (auto* cam = mainCamera_.get()) cam->SetActive(false);
  StartCoroutine(ReadLaunchConfig());
}

// Step 2: landscape only, and the SDK's first start when the scene asks for it.
void Launch::Start() {
  engine::Screen::SetOrientation(engine::ScreenOrientation::AutoRotation);
  engine::Screen::SetAutorotateToPortrait(false);
  engine::Screen::SetAutorotateToPortraitUpsideDown(false);
  engine::Screen::SetAutorotateToLandscapeLeft(true);
  engine::Screen::SetAutorotateToLandscapeRight(true);
  StartSdkWhenUsed();
}

// Runs from Start with the scene's UseSdk and again after the launch file, which may have turned
// the flag on. When both say yes, init() is called twice.
void Launch::StartSdkWhenUsed() {
  if (!UseSdk) return;
  VorelSdkAgent::GetInstance()->init();
  GameSetting::type = "vorelsdk";
}

void Launch::OnDestroy() {
  if (zipThread_.joinable()) zipThread_.join();
}

engine::Routine Launch::ReadLaunchConfig() {
  auto request = engine::WebRequest::Get(PackagedUrl(androidLaunchConfigName));
  auto op = request->SendWebRequest();
  co_await op;
  bool applied = false;
  if (request->error().empty()) {
    LaunchConfig::Targets targets{&LoadByResource, &UseSdk, &IsLoadDll, &isFullPacketAsset, &IsMonoBuild, &isNewGVoice};
    applied = LaunchConfig::Apply(request->downloadHandler()->text(), targets);
  }
  // A file that is not a JSON object is treated as an unreadable one.
  if (!applied) engine::Log::Error("加载安卓启动配置失败");
  request->Dispose();

  // Reached after a failed read too: start-up then goes on with the field values that were set
  // before it.
  IsLoadByResource = LoadByResource;
  GameSetting::isFullPack = isFullPacketAsset;
  // A full package rules out every small-package variant, whatever those flags held.
  if (GameSetting::isFullPack) {
    GameSetting::isSmallPackage = false;
    GameSetting::isNormalSmallPackage = false;
    GameSetting::isH5SmallPackage = false;
  }
  OnLaunchConfigLoaded();
  StartSdkWhenUsed();
}

// Step 3: survive scene loads, the facade, the updater.
void Launch::OnLaunchConfigLoaded() {
  // Only a root object can be kept; the start-up object may sit under a holder object.
  engine::GameObject::DontDestroyOnLoad(transform()->root()->gameObject());
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  GameSetting::isPublishEXE = isPublishEXE;

  // Content delivery reads the combined-client answer from its own settings.
  VOVudu::Update::ContentSettings::isDefaultCombineClientType = Utility::IsDefaultCombineClientType();
  // The folder is a path prefix, so it carries its own trailing slash, or is empty for a client
  // that is not combined.
  VOVudu::Update::ContentSettings::combineClientFolder =
      Utility::GetIsCombineClient() ? Utility::GetCombineClientType() + "/" : "";

  if (auto cbObject = engine::GameObject::Find("VorelSdkCallback"))
    vorelSdkCallback = engine::HandleOf(cbObject->GetComponent<VorelSdkCallback>());
  PlatformSdkManager* manager = gameObject()->AddComponent<AndroidSdkManager>();
  if (manager->IsFoldable()) {
    if (auto uiRoot = engine::GameObject::Find("UI_Root")) {
      if (auto* scaler = uiRoot->GetComponent<engine::CanvasScaler>())
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    }
  }
  // The callback object is handed over before SetCallBack, so that it is already in place when the
  // facade sets up its callbacks.
  manager->vorelSdkCallback = vorelSdkCallback;
  manager->SetCallBack();

  // An updater already placed on the object is reused; a second one is not added beside it.
  UpdateManager* updater = gameObject()->GetComponent<UpdateManager>();
  if (!updater) updater = gameObject()->AddComponent<UpdateManager>();
  m_update = engine::HandleOf(updater);
  // The callback holds a handle and not `this`, since the launcher may be destroyed before the
  // asset information has been read.
  m_update->InitLocalAssetInfo([self = engine::HandleOf(this)] {
    if (auto* launch = self.get()) launch->OnLocalAssetInfoRead();
  });
}

// Step 4: the loading view, then the build settings.
void Launch::OnLocalAssetInfoRead() {
  // The camera comes back before the loading view is set up, and the updater exists by this step
  // because its own callback leads here.
  if (auto* cam = mainCamera_.get()) cam->SetActive(true);
  m_update->InitView(false, false, 0, "");
  phpSdkManager::platformSdkManager = engine::HandleOf(facade());
  if (auto* f = facade()) f->GameLogRecord("8", "游戏初始化");
  StartCoroutine(ReadSettingConfig());
}

// Reads two packaged files in sequence, secrets first and then settings. A failure in either ends
// start-up at an alert whose only button quits; nothing here retries.
engine::Routine Launch::ReadSettingConfig() {
  // The exact reason goes to the log only; the player sees one fixed message.
  auto fail = [this](const std::string& why) {
    engine::Log::Error("build settings: " + why);
    ShowQuitAlert("更新失败，请检查网络!!!");
  };

  // The secrets come first, from their own file; nothing of them reaches the log.
  {
    auto request = engine::WebRequest::Get(PackagedUrl(BuildSecrets::FileName));
    auto op = request->SendWebRequest();
    co_await op;
    std::optional<std::string> problem;
    if (!request->error().empty()) {
      problem = std::string(BuildSecrets::FileName) + " cannot be read: " + request->error();
    } else if (auto e = BuildSecrets::Apply(request->downloadHandler()->text())) {
      problem = std::string(BuildSecrets::FileName) + ": " + *e;
    } else if (auto sdkProblem = SdkSettings::Apply(request->downloadHandler()->text())) {
      // The SDK's own values share the file; without them only the SDK's init goes without.
      engine::Log::Warning(std::string(BuildSecrets::FileName) + ": " + *sdkProblem);
    }
    request->Dispose();
    if (problem) {
      fail(*problem);
      co_return;
    }
    // postHttp passes this key to InitResponse::Read, where an empty key means that the answer's
    // data is a plain JSON object.
    initDataEncryptKey = BuildSecrets::initDataKey;
  }

  std::string name = Assets::Plugins::Scripts::StringEncrypt::GetCustomTransferName(configName);
  auto request = engine::WebRequest::Get(PackagedUrl(name));
  auto op = request->SendWebRequest();
  co_await op;
  if (!request->error().empty()) {
    // The error is copied out because the request is not to be read after Dispose; the text below
    // is handled the same way.
    std::string error = request->error();
    request->Dispose();
    fail(name + " cannot be read: " + error);
    co_return;
  }
  std::string text = request->downloadHandler()->text();
  request->Dispose();
  if (auto problem = SettingConfig::Apply(text, [this] { isGetUrls = false; })) {
    fail(name + ": " + *problem);
    co_return;
  }
  engine::Log::Info("isDone:" + LogQuote(text));
  co_await OnSettingConfigLoaded();
}

// Step 5: crash reports, the channel to the SDK, the older files, the first init request.
engine::Routine Launch::OnSettingConfigLoaded() {
  InitCrashReport();
  ReportSDKSendGameZoneId();
  if (auto* f = facade()) f->GameLogRecord("7", "init数据请求");
  // Awaited, so the old files are in their new place before the request that leads on to the
  // updater is sent.
  if (Utility::GetIsCombineClient()) co_await MoveOldClientFiles();
  requestUrls(false);
}

void Launch::InitCrashReport() { CrashReport::Init(BuildSecrets::crashReportAppId, false, true); }

void Launch::ReportSDKSendGameZoneId() {
  nlohmann::json zone{{"game_zone_id", Utility::GetChannel()}};
  if (auto* f = facade()) f->vorelInvokeMethod("sendGameZoneId", zone.dump());
}

engine::Routine Launch::MoveOldClientFiles() {
  co_await engine::NextFrame{};
  LaunchFileMove move;
  if (!move.Prepare(Utility::GetCombineClientPersistantRootPath())) co_return;
  // One step per frame, with the tip refreshed between steps, keeps the loading view alive during
  // a long move.
  while (move.Step()) {
    if (m_update) m_update->InitView(false, false, 0, move.Tip());
    co_await engine::NextFrame{};
  }
  // When the files came from a client type other than the default, the updater's new-package and
  // download-level records are set back to 0, then the view is restored without the move's tip.
  if (move.OldType() != GameSetting::combineClientDefaultType && m_update) {
    m_update->SetNewPackage(0);
    m_update->ResetDownloadLevel(0);
    m_update->InitView(false, false, 0, "");
  }
}

void Launch::ShowAlertView(const std::string& tips, const std::string& btnTip, const std::string& cancelBtnTip,
                           std::function<void()> callback, std::function<void()> cancelCallback) {
  // One panel serves all alerts: a second alert replaces the content of the first. Button
  // callbacks reset the pointer to close it, and the next call creates a new one.
  if (!alertView) alertView = std::make_shared<AlertPanel>();
  alertView->Show(tips, btnTip, cancelBtnTip, std::move(callback), std::move(cancelCallback));
}

void Launch::QuitApplication() { engine::Application::Quit(0); }

std::function<void()> Launch::CloseAndQuit() {
  return [this] {
    alertView.reset();
    QuitApplication();
  };
}

// The empty cancel text and null cancel callback leave one button, which quits.
void Launch::ShowQuitAlert(const std::string& tips) { ShowAlertView(tips, "确定", "", CloseAndQuit(), nullptr); }

void Launch::requestUrls(bool isUserIp) {
  // At the limit nothing is sent. The alert's button sets the count back to 0 and sends again to
  // the same kind of address, so each press allows another full series.
  if (curRequestInitCount >= maxRequestInitLimitCount) {
    ShowAlertView("检查更新失败，是否重新请求？", "确定", "", [this, isUserIp] {
      alertView.reset();
      curRequestInitCount = 0;
      requestUrls(isUserIp);
    }, nullptr);
    return;
  }
  ++curRequestInitCount;
  // Built anew for each attempt, so the time and the signature that depends on it are current.
  InitRequest::Form form = InitRequest::Build(InitRequest::NowSeconds(), BuildSecrets::signSalt);
  StartCoroutine(postHttp(isUserIp ? GameURL::getINITIP : GameURL::getURL, std::move(form)));
}

// Sends again through the IP address and reopens the gate. Clearing isGetUrls is needed even when
// requestUrls only shows the limit alert: otherwise the answer to the request sent from that alert
// would be dropped.
void Launch::Retry() {
  requestUrls(true);
  isGetUrls = false;
}

engine::Routine Launch::postHttp(std::string url, InitRequest::Form form) {
  // Restarts the watchdog's count, so its 500 frames run from this send.
  frameCount = 0;
  engine::Log::Info("postURL:" + url);
  engine::WebForm webForm;
  for (auto& [k, v] : form) webForm.AddField(k, v);
  auto request = engine::WebRequest::Post(url, webForm);
  // The limits have to be set before the request is sent; they bound the size of the answer and
  // the wait for it.
  request->limits.maxBytes = maxInitAnswerBytes;
  request->limits.timeoutMs = initRequestTimeoutMs;
  auto op = request->SendWebRequest();
  co_await op;
  // An earlier answer was taken, or a failure is waiting for its retry: this one is dropped.
  if (isGetUrls) {
    request->Dispose();
    co_return;
  }
  // Set for failures as well as good answers. During the one-second wait in LogWaitRetry it holds
  // back the watchdog and drops late answers, until Retry clears it.
  isGetUrls = true;
  if (!request->error().empty()) {
    const std::string line = "postURL error :" + request->error();
    request->Dispose();
    co_await LogWaitRetry(line);
    co_return;
  }
  std::string text = request->downloadHandler()->text();
  request->Dispose();
  engine::Log::Info("isDone:" + LogQuote(text));
  // Read only classifies the answer; the branches below pick the reaction. Only Taken falls
  // through to the version check.
  InitResponse::Result answer = InitResponse::Read(text, initDataEncryptKey, [](const std::string& t, const std::string& k) {
    return Assets::Plugins::Scripts::StringEncrypt::DecryptStr(t, k);
  });
  if (answer.outcome == InitResponse::Outcome::NotJson) {
    co_await LogWaitRetry("init jsonInfo is error ");
    co_return;
  }
  if (auto* f = facade()) f->GameLogRecord("7", "init数据获取成功，" + LogQuote(answer.code));
  if (!answer.clearText.empty()) engine::Log::Info("content = " + LogQuote(answer.clearText));
  if (answer.outcome == InitResponse::Outcome::DecipherFailed) {
    // The parser's message may quote the text it stopped at.
    engine::Log::Info("init jsonData is error, " + LogQuote(answer.failure));
    // Repeated without a pause, unlike the other failures; the attempt limit in requestUrls still
    // ends the series.
    Retry();
    co_return;
  }
  if (answer.outcome == InitResponse::Outcome::NoData) {
    co_await LogWaitRetry("init jsonData is error, data is null");
    co_return;
  }
  std::string apk;
  switch (InitResponse::Take(answer.data, &apk)) {
    case InitResponse::Version::Newer:
      // The link is captured by value because this coroutine has ended by the time the player
      // presses a button. isGetUrls stays true, so no further request goes out behind the alert,
      // and TabChange is not reached.
      ShowAlertView("您的版本过低，请更新最新版本！", "更新", "取消", [this, apk] {
        alertView.reset();
        // Only a web address goes to the browser; anything else in the answer is not opened.
        if (engine::text::IsHttpAddress(apk))
          engine::Application::OpenURL(apk);
        else
          engine::Log::Warning("init: the package link is not an http(s) address");
      }, CloseAndQuit());
      co_return;
    case InitResponse::Version::Unreadable:
      engine::Log::Warning("init: versionCode is not a decimal integer, the version is not checked");
      break;
    case InitResponse::Version::Current:
      break;
  }
  // Reached with a current version and also with one that could not be read.
  TabChange();
}

engine::Routine Launch::LogWaitRetry(std::string line) {
  engine::Log::Info(line);
  co_await engine::Seconds{1};
  Retry();
}

// The watchdog: resend while no answer is taken, 500 frames after the latest send.
void Launch::Update() {
  ++frameCount;
  // At the attempt limit the watchdog stays silent. The first resends use the normal address; once
  // getUrlNumber is above 1 they go to the IP address.
  if (frameCount % 500 == 0 && !isGetUrls && curRequestInitCount < maxRequestInitLimitCount) {
    requestUrls(getUrlNumber > 1);
    ++getUrlNumber;
  }
  // Completion is polled here so that the finish callback and the view are used on the main
  // thread, not on the extraction thread.
  if (zipJob_) CheckIsZipDecompressCompleted();
}

// Step 7: point the updater at the content server and start the run.
void Launch::TabChange() {
  engine::Log::Info("TabChange");
  if (!m_update) return;
  // Develop selects the address that InitResponse::Take stored: 2 takes cdn, 1 takes outNet_wd,
  // any other value inNet.
  if (GameSetting::Develop == 2)
    m_update->ServerPath = GameURL::cdn;
  else if (GameSetting::Develop == 1)
    m_update->ServerPath = GameURL::outNet_wd;
  else
    m_update->ServerPath = GameURL::inNet;
  if (auto* f = facade()) f->stat_init();
  m_update->UpdateServerPath();
  // Assigned before PrepareResource, so the callback is in place however early the updater
  // reports; UpdateComplete is set ahead of CheckUpdater in the same way.
  m_update->GetLocalVersionComplete = [self = engine::HandleOf(this)] {
    if (auto* launch = self.get()) launch->GetLocalVersionComplete();
  };
  m_update->PrepareResource();
}

void Launch::GetLocalVersionComplete() {
  if (!m_update) return;
  m_update->UpdateComplete = [self = engine::HandleOf(this)] {
    if (auto* launch = self.get()) launch->UpdateComplete();
  };
  m_update->CheckUpdater();
}

void Launch::UpdateComplete() { LoadClientMain(); }

void Launch::LoadClientMain() {
  if (auto* f = facade()) f->vorelInvokeMethod("initialize", "");
  engine::Log::Info("Plugin LoadClientMain...");
  // The object is inactive while the component is added, so the fields below are filled in before
  // Client_Main::Start reads them. Activating it again lets the new component start.
  gameObject()->SetActive(false);
  auto* main = gameObject()->AddComponent<Client_Main>();
  main->LoadByResource = LoadByResource;
  main->m_useTargetFrameRate = m_useTargetFrameRate;
  main->m_targetFPS = m_targetFPS;
  main->CommandLineArgs = commandlineArgs;
  gameObject()->SetActive(true);
}

// ---- Offered operations ----

bool Launch::ExtractZip(const std::string& zipPath, const std::string& outputPath, std::atomic<float>* progress) {
  // The archive sits inside the application package; read it whole, then open it from memory.
  std::string bytes;
  // A path that is not a package address is read as an ordinary file; if that cannot be opened
  // either, the extraction fails.
  if (!engine::ReadPackageAddress(zipPath, bytes)) {
    std::ifstream in(zipPath, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer: `bytes` stays the owner and has to outlive the
  // archive, which reads from it until zip_close.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  if (!src) return false;
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!za) {
    // libzip takes over the source only when the open succeeds, so it is freed here; later
    // zip_close releases it.
    zip_source_free(src);
    return false;
  }
  bool ok = true;
  zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n && ok; ++i) {
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    if (!name) {
      ok = false;
      break;
    }
    std::string entry = name;
    if (!entry.empty() && entry.back() == '/') continue;  // folders come with their files
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes);
    // For entries made on Unix the upper 16 bits hold the file mode. Mode 0120777 has the link
    // type and is refused, 0100644 is a regular file.
    bool symlink = opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0170000) == 0120000;
    if (symlink || !engine::Package::IsSafeEntryName(entry)) {
      ok = false;  // an entry that could reach outside the folder fails the whole extraction
      break;
    }
    fs::path target = fs::path(outputPath) / entry;
    std::error_code ec;
    // The error is not checked here because a folder that could not be made shows up below as a
    // file that does not open.
    fs::create_directories(target.parent_path(), ec);
    zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!zf || !out) {
      if (zf) zip_fclose(zf);
      ok = false;
      break;
    }
    char buf[65536];
    zip_int64_t got;
    while ((got = zip_fread(zf, buf, sizeof buf)) > 0) out.write(buf, got);
    // A negative count is a read error in the archive, and a failed stream means the data was not
    // written. Both end the loop; files extracted so far stay on disk.
    if (got < 0 || !out) ok = false;
    zip_fclose(zf);
    // Counts entries, not bytes: after the third of four it is 0.75.
    if (progress) progress->store(static_cast<float>(i + 1) / static_cast<float>(n));
  }
  zip_close(za);
  return ok;
}

void Launch::StartDecompressFile(std::function<void()> callback) {
  std::string persistent = Utility::GetCombineClientPersistantPath();
  // Nothing to extract without a zip, for another client type, or when firstAssetInfo.json marks
  // an earlier success; the callback then runs at once, inside this call.
  if (!UseZip || !Utility::IsDefaultCombineClientType() || fs::exists(persistent + "version/firstAssetInfo.json")) {
    if (callback) callback();
    return;
  }
  // Assigning to a thread that is still joinable would terminate the program.
  if (zipThread_.joinable()) zipThread_.join();
  zipJob_ = std::make_shared<ZipDecompressParam>();
  zipJob_->outputPath = persistent;
  zipJob_->filePath = engine::Application::dataPath() + "!assets/" + zipName;
  zipJob_->finishCallback = std::move(callback);
  zipJob_->state = ZipState::Running;
  // A negative time means that no progress has been shown, so the first check shows it without
  // waiting a second.
  zipProgressShownAt_ = -1;
  // The thread shares ownership of the job and never touches the launcher. It stores the result
  // before the Finished state, since the main thread reads the result only after seeing that
  // state.
  zipThread_ = std::thread([job = zipJob_] {
    job->result = ExtractZip(job->filePath, job->outputPath, &job->progress);
    job->state = ZipState::Finished;
  });
}

void Launch::CheckIsZipDecompressCompleted() {
  if (!zipJob_) return;
  double now = engine::Time::realtimeSinceStartup();
  if (zipJob_->state == ZipState::Running) {
    // Refreshes the tip at most once a second; progress 0.5 is shown as 50.
    if (zipProgressShownAt_ < 0 || now - zipProgressShownAt_ >= 1.0) {
      zipProgressShownAt_ = now;
      if (m_update && m_update->view())
        m_update->view()->SetTipsAnimationOnZip(true, static_cast<int>(zipJob_->progress * 100));
    }
    return;
  }
  if (zipJob_->state != ZipState::Finished) return;
  if (zipThread_.joinable()) zipThread_.join();
  // The job leaves the member first because the callback or the retry below may start a new one,
  // which would be lost if the member were cleared afterwards.
  auto job = std::move(zipJob_);
  zipJob_.reset();
  if (job->result) {
    std::error_code ec;
    // This copy is the marker that StartDecompressFile looks for, so it is written only after a
    // complete extraction.
    fs::copy_file(job->outputPath + "version/AssetInfo.json", job->outputPath + "version/firstAssetInfo.json",
                  fs::copy_options::overwrite_existing, ec);
    zipFailures_ = 0;
    if (job->finishCallback) job->finishCallback();
    return;
  }
  engine::Log::Info("decompress failed, ReDecompress");
  // Below five failures the extraction starts again with the same callback; at five the only way
  // on is to quit. A success sets the count back to 0.
  if (++zipFailures_ >= 5) {
    ShowQuitAlert("初始化失败，请重启游戏！");
    return;
  }
  StartDecompressFile(std::move(job->finishCallback));
}

void Launch::InitSdk() {
  sdkTimer_ = 0;
  VorelSdkAgent::GetInstance()->init();
}

// Repeats the SDK start each time 30 units of frame time add up without a success, since InitSdk
// sets the timer back to 0. initSucc or loginSuccess ends this for good.
void Launch::SdkInitTimer(float deltaTime) {
  if (sdkReady_) return;
  sdkTimer_ += deltaTime;
  if (sdkTimer_ >= 30) InitSdk();
}

void Launch::initSucc() { sdkReady_ = true; }

// Only logged: sdkReady_ stays as it is, so the timer goes on to the next attempt.
void Launch::initFailure(int errorCode, const std::string& errorMsg) {
  engine::Log::Info("sdk init failure " + std::to_string(errorCode) + ": " + errorMsg);
}

void Launch::loginSuccess() { sdkReady_ = true; }

// Two stored answers decide first: a verify state of "1" gives false and outranks a delay of "1",
// which gives true. Otherwise the result is whether the hours since verifyDate are within
// verifyTotalHour; an unreadable date gives false.
bool Launch::CheckIsVerify() {
  if (engine::Prefs::GetString("IOSVerifyState") == "1") return false;
  if (engine::Prefs::GetString("IOSDelayVerify") == "1") return true;
  std::tm tm{};
  int y = 0, m = 0, d = 0;
  if (std::sscanf(GameSetting::verifyDate.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return false;
  // std::tm counts years from 1900 and months from 0, so month 3 is stored as 2. The time of day
  // stays 0, local midnight, and -1 leaves daylight saving to mktime.
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_isdst = -1;
  std::time_t start = std::mktime(&tm);
  if (start == static_cast<std::time_t>(-1)) return false;
  double hours = std::difftime(std::time(nullptr), start) / 3600.0;
  // The fraction of an hour is cut off: with a limit of 48, 48.9 hours still pass and 49 do not. A
  // start in the future gives negative hours, which pass too.
  return static_cast<long long>(hours) <= GameSetting::verifyTotalHour;
}

// Expects address, date and hours joined by "&". Parts that are absent leave their settings alone,
// and so does an hours part that is not a decimal integer.
void Launch::SplitVerifyInitUrl(const std::string& text) {
  const auto parts = engine::text::Split(text, '&');
  if (parts.size() > 0) GameURL::getVerifyInit = parts[0];
  if (parts.size() > 1) GameSetting::verifyDate = parts[1];
  if (parts.size() > 2) {
    if (auto hours = SettingConfig::ParseDecimal(parts[2])) GameSetting::verifyTotalHour = *hours;
  }
}

namespace {

// Accepts the ways a flag may be written: true, a nonzero integer, "1" or "true". Everything else,
// including 1.0 and "True", is false.
bool Flag(const nlohmann::ordered_json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number_integer()) return j.get<int>() != 0;
  if (j.is_string()) return j.get<std::string>() == "1" || j.get<std::string>() == "true";
  return false;
}

}  // namespace

void Launch::InitResourcesConfig() {
  auto text = engine::Resources::LoadText("CopyConfig");
  if (!text) return;
  auto doc = BoundedJson::Parse(*text);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("CopyConfig is not a JSON object");
    return;
  }
  // Kept whole for the getters below, which look up their own keys later.
  copyConfig_ = doc;
  // A null value counts as absent, so the setting keeps the value it already has.
  auto has = [&](const char* key) { return doc.contains(key) && !doc[key].is_null(); };
  if (has("isChangeAssetRoot")) GameSetting::isChangeAssetRoot = Flag(doc["isChangeAssetRoot"]);
  if (has("isUseRandomWord")) GameSetting::isUseRandomWord = Flag(doc["isUseRandomWord"]);
  if (has("assetNameKey") && doc["assetNameKey"].is_string()) GameSetting::assetNameKey = doc["assetNameKey"];
  if (has("isNewGVoice")) GameSetting::isNewGVoice = Flag(doc["isNewGVoice"]);
  if (has("isGameLuaSDK")) {
    GameSetting::isGameLuaSDK = Flag(doc["isGameLuaSDK"]);
    if (GameSetting::isGameLuaSDK) {
      VorelSdkAgent::GetInstance()->GetEngine_Auth();
      auto go = engine::GameObject::Create("GameLuaSDKCallback");
      go->AddComponent<GameLuaSDKCallback>();
      engine::GameObject::DontDestroyOnLoad(go.get());
    }
  }
  if (has("zipName") && doc["zipName"].is_string()) zipName = doc["zipName"];
}

bool Launch::GetIsVerifyXcode() const {
  // contains must come first: operator[] on a const JSON object requires the key to exist. The
  // getters below follow the same order.
  return copyConfig_.is_object() && copyConfig_.contains("isVerifyXcode") && Flag(copyConfig_["isVerifyXcode"]);
}

std::string Launch::GetMovieName() const {
  if (copyConfig_.is_object() && copyConfig_.contains("movieName") && copyConfig_["movieName"].is_string())
    return copyConfig_["movieName"];
  // Without a configured name, an assetNameKey of "ab_" gives "ab_movie.mp4".
  return GameSetting::assetNameKey + "movie.mp4";
}

std::string Launch::GetAssetNamePrivate() const {
  if (copyConfig_.is_object() && copyConfig_.contains("priAssetNameKey") && copyConfig_["priAssetNameKey"].is_string())
    return copyConfig_["priAssetNameKey"];
  return "";
}

// Maps a file name to its replacement. "fuseName" may be an array of "name,replacement" texts or a
// single text of alternating names and replacements; the first match wins, and a name without a
// match comes back unchanged.
std::string Launch::GetFuseFileName(const std::string& name) const {
  if (!copyConfig_.is_object() || !copyConfig_.contains("fuseName")) return name;
  const auto& list = copyConfig_["fuseName"];
  auto lookIn = [&](const std::string& entry) -> std::optional<std::string> {
    size_t comma = entry.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // Split at the first comma only, so any further commas belong to the replacement.
    if (entry.substr(0, comma) == name) return entry.substr(comma + 1);
    return std::nullopt;
  };
  if (list.is_array()) {
    for (const auto& e : list)
      if (e.is_string())
        if (auto v = lookIn(e.get<std::string>())) return *v;
  } else if (list.is_string()) {
    // One text of pairs: "key1,value1,key2,value2".
    const auto items = engine::text::Split(list.get<std::string>(), ',');
    // Steps over pairs, so a replacement is never mistaken for a name: in "a,x,b,y" the name "b"
    // is found at index 2 and gives "y". A last name without a partner is ignored.
    for (size_t i = 0; i + 1 < items.size(); i += 2)
      if (items[i] == name) return items[i + 1];
  }
  return name;
}
