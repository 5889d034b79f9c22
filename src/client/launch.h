// The start-up component on the one object of the first scene: it takes the client from the first
// frame to the hand-over to the client main loop (launch flags, facade and updater, build settings,
// the signed init request with its retries and watchdog, the update run), and stays for the whole
// run. Main thread: frame-stepped routines, its per-frame step and the callbacks of the updater and
// of the start-up dialogs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "client/init_request.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace VOVudu::Update {
class UpdateManager;
class AlertPanel;
}  // namespace VOVudu::Update
namespace engine {
class GameObject;
}
class PlatformSdkManager;
class VorelSdkCallback;

class Launch : public engine::Component {
 public:
  // Scene values.
  bool LoadByResource = false;
  bool m_useTargetFrameRate = true;
  int m_targetFPS = 30;
  bool UseSdk = false;
  bool UseZip = false;
  std::string zipName = "AssetZip.zip";
  std::string configName = "config.txt";
  bool isFullPacketAsset = false;
  bool isPublishEXE = false;
  engine::Handle<VorelSdkCallback> vorelSdkCallback;
  bool IsLoadDll = true;
  bool IsMonoBuild = false;
  bool isNewGVoice = false;
  bool IsPlayMovie = false;
  bool openDownload = false;
  bool isNotSetResolution = false;
  int winGameSDKType = 0;

  // The updater on this object (a handle: it reads as null once the object is gone).
  static inline engine::Handle<VOVudu::Update::UpdateManager> m_update;
  static inline bool IsLoadByResource = false;
  static inline Launch* Instance = nullptr;

  std::shared_ptr<VOVudu::Update::AlertPanel> alertView;
  bool isGetUrls = true;
  int frameCount = 0;
  int getUrlNumber = 0;
  int maxRequestInitLimitCount = 20;
  int curRequestInitCount = 0;
  // The init answer's data key; from the build secrets, never logged.
  std::string initDataEncryptKey;
  // The longest init answer taken, in bytes; a longer one fails its request as it passes the bound.
  uint64_t maxInitAnswerBytes = 1u << 20;
  // The longest an init request may take, in milliseconds; one that takes longer fails (and is
  // retried as any failed request is), so a server that holds the answer cannot stop start-up.
  int64_t initRequestTimeoutMs = 30000;
  std::string androidLaunchConfigName = "launchConfig.txt";

  Launch();
  ~Launch() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static bool GetIsScriptBuild();
  std::string GetCommandlineArgs() const { return commandlineArgs; }
  void SetCommandlineArgs(std::string args) { commandlineArgs = std::move(args); }

  void ShowAlertView(const std::string& tips, const std::string& btnTip, const std::string& cancelBtnTip,
                     std::function<void()> callback, std::function<void()> cancelCallback);

  void requestUrls(bool isUserIp);
  engine::Routine postHttp(std::string url, InitRequest::Form form);
  static std::string UserMd5(const std::string& text);

  void TabChange();
  void GetLocalVersionComplete();
  void UpdateComplete();
  // Adds the client main loop to this object; the only virtual operation.
  virtual void LoadClientMain();

  // Offered operations the sequence does not start.
  void StartDecompressFile(std::function<void()> callback);
  void CheckIsZipDecompressCompleted();
  void InitSdk();
  void SdkInitTimer(float deltaTime);
  void initSucc();
  void initFailure(int errorCode, const std::string& errorMsg);
  void loginSuccess();
  bool CheckIsVerify();
  void SplitVerifyInitUrl(const std::string& text);
  void InitResourcesConfig();
  bool GetIsVerifyXcode() const;
  std::string GetMovieName() const;
  std::string GetAssetNamePrivate() const;
  std::string GetFuseFileName(const std::string& name) const;

  // The job record of the packaged-zip extraction; state and result are written by the worker.
  enum class ZipState { Waiting, Running, Finished };
  struct ZipDecompressParam {
    std::string outputPath;
    std::string filePath;
    std::atomic<ZipState> state{ZipState::Waiting};
    std::function<void()> finishCallback;
    std::atomic<bool> result{false};
    std::atomic<float> progress{0};
  };

  // Extracts every entry of a zip archive under outputPath (entries that would leave it are
  // refused); false on any failure. Runs on the worker thread; progress goes 0 to 1.
  static bool ExtractZip(const std::string& zipPath, const std::string& outputPath, std::atomic<float>* progress);

  PlatformSdkManager* facade() const;

 private:
  engine::Routine ReadLaunchConfig();
  void OnLaunchConfigLoaded();
  void OnLocalAssetInfoRead();
  engine::Routine ReadSettingConfig();
  engine::Routine OnSettingConfigLoaded();
  engine::Routine MoveOldClientFiles();
  void InitCrashReport();
  void ReportSDKSendGameZoneId();
  // Starts the SDK and names it the game's SDK type, when the launch flags use it.
  void StartSdkWhenUsed();
  void Retry();
  // An init request that failed: its log line, a second's wait, then the retry.
  engine::Routine LogWaitRetry(std::string line);
  void QuitApplication();
  // The dialog's button that closes it and quits the game, and the dialog with that one button.
  std::function<void()> CloseAndQuit();
  void ShowQuitAlert(const std::string& tips);

  engine::Handle<engine::GameObject> mainCamera_;
  std::string commandlineArgs;

  // Zip extraction.
  std::shared_ptr<ZipDecompressParam> zipJob_;
  std::thread zipThread_;
  int zipFailures_ = 0;
  double zipProgressShownAt_ = -1;

  // SDK re-init timer.
  bool sdkReady_ = false;
  float sdkTimer_ = 0;

  // The packaged "CopyConfig" resource once InitResourcesConfig has read it.
  nlohmann::ordered_json copyConfig_;
};
