// The updater component on the start-up object: its content roots and list helpers, the packaged
// path-to-MD5 table it fills at start-up, and the start-up update (version check, download plan,
// download run), which the launcher drives; it stays for the whole game for the back key and the
// update failure reports. Main thread (frame-stepped routines, its per-frame step, download
// callbacks), except the static MD5 helpers (any thread).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "content/asset_update_info.h"
#include "content/version_info.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/web_request.h"

namespace engine {
class GameObject;
}

namespace VOVudu::Update {

class UpdatePanel;
class AlertPanel;
class AssetBundleRecompress;
class PatchSOUpdateManager;

class UpdateManager : public engine::Component {
 public:
  enum class AssetSource { None = 0, Online = 1, StreamingAssets = 2, Cache = 3 };

  static constexpr const char* AssetInfoFileName = "version/AssetInfo.json";
  static constexpr const char* ServerAssetInfoFileName = "version/ServerAssetInfo.json";
  static constexpr const char* VersionInfoFileName = "version/VersionInfo.json";
  static constexpr const char* ManifestFileName = "AssetBundles";
  static constexpr const char* DllFileName = "main.assetbundle";

  // The one updater: set by its constructor, cleared by its destructor.
  static inline UpdateManager* Instance = nullptr;

  // What the updater and the recompressor ask of the launcher above them; the launcher hands these
  // over when it is made. Each answers false while there is no launcher.
  struct LauncherHooks {
    // A launcher on this object and the launcher's script-build flag set.
    std::function<bool(engine::GameObject& object)> isScriptBuildOn;
    // The launcher's desktop SDK type and command line.
    std::function<bool(int& winGameSDKType, std::string& commandlineArgs)> desktopLaunch;
    // Shows the launcher's dialog with one button.
    std::function<bool(const std::string& tips, const std::string& btnTip, std::function<void()> callback)> showAlert;
  };
  static inline LauncherHooks Launcher;
  // Packaged path to MD5 (the Md5 of each entry), filled once from the packaged asset list, never
  // cleared; enumerates in the order it was filled.
  static AssetInfoTable& AssetMd5Info();
  // The packaged MD5 of an asset name: the name lower-cased unless it is "AssetBundles" in any
  // case, looked up in AssetMd5Info; none when absent.
  static std::optional<std::string> PackagedAssetMd5(std::string_view assetName);

  UpdateManager();
  ~UpdateManager() override;

  // The content server's base address (set by start-up before UpdateServerPath).
  std::string ServerPath;

  std::string GetBasePath(AssetSource sourceType) const;
  void UpdateServerPath();
  std::string GetAssetLocalPath(std::string_view path) const { return _localResRootPath + std::string(path); }
  std::string GetAssetServerPath(std::string_view path) const { return _serverResRootPath + std::string(path); }
  std::string GetStreamingPath(std::string_view path) const { return _streamResRootPath + std::string(path); }
  std::string GetLocalAssetInfoPath();

  const std::string& localResRootPath() const { return _localResRootPath; }
  const std::string& streamResRootPath() const { return _streamResRootPath; }
  const std::string& serverResRootPath() const { return _serverResRootPath; }

  static AssetInfoTable ParserResVersionList(std::string_view content) { return ParseAssetList(content); }
  // Lower-case hexadecimal MD5 and byte count of a file; "" and -1 when it is missing.
  static std::string GetMd5(const std::string& filePath, int64_t& size);
  static std::string GetMd5(std::string_view bytes);
  static std::string GetMd5(std::istream& stream);  // the rest of the stream
  static std::string UserMd5(std::string_view str1);
  // The file's MD5 equals data.Md5 and its decimal size equals data.Size, both as exact text.
  // Whether the device has the whole MiB of `bytes` free (no platform facade: yes); logs both
  // figures. The updater and the patcher ask it before they download.
  static bool HasFreeDiskSpaceFor(int64_t bytes);
  static bool CheckDataValid(const AssetUpdateInfo& data, const std::string& saveFilePath);
  // The same test on a digest and byte count taken while the file was written.
  static bool CheckDataValid(const AssetUpdateInfo& data, std::string_view md5, int64_t size);
  // The same test on a finished file download whose handler hashed the bytes as they arrived.
  static bool CheckDataValid(const AssetUpdateInfo& data, const engine::WebRequest& download);
  static bool CompareVersion(std::string_view versionStr1, std::string_view versionStr2) {
    return VOVudu::Update::CompareVersion(versionStr1, versionStr2);
  }

  // A GET within the start-up road's bounds: at most maxBytes of answer within timeoutMs, and
  // the low-speed floor.
  static std::shared_ptr<engine::WebRequest> BoundedGet(std::string url, uint64_t maxBytes, int64_t timeoutMs);
  // The server's asset list in an answer; none (with the reason) when the answer cannot be that
  // list: not read whole, or naming no file at all (the list names at least the version record).
  static std::optional<AssetInfoTable> ReadServerList(std::string_view text, std::string& why);
  // The same for a finished request of that list: none when the request failed; text is the
  // answer, why the request's error or why the answer is not the list.
  static std::optional<AssetInfoTable> ReadServerList(const engine::WebRequest& request, std::string& text,
                                                      std::string& why);
  // A request that ended without an answer, or with an HTTP error status.
  static bool RequestFailed(const engine::WebRequest& r) { return r.isFailed(); }
  // Delay before a silent retry of the attempt (at least a frame, growing with each failure);
  // the patcher's retries use it as well.
  static double RetryDelay(int attempt);
  // Whether the disk has no room for size more bytes at path (tried by reserving them, then
  // released): a write that failed for that reason is no network fault.
  static bool NoRoomFor(const std::string& path, int64_t size);

  // Adds each entry of a packaged asset list to AssetMd5Info unless its path is there already.
  static void AddPackagedList(const AssetInfoTable& list);

  static constexpr const char* _IsNewPackagePrefsKey = "IsNewPackage";
  static constexpr const char* AssetDownloadLevelPrefsKey = "assetDownloadLevel";
  static constexpr const char* LuaBundleName = "luascript.assetbundle";
  static constexpr int MaxLoad = 3;
  using UpdateEvent = std::function<void()>;

  void Awake() override;
  void Update() override;

  // Fills AssetMd5Info from the packaged asset list, then calls callback: at once on a combined
  // client of another type; otherwise after the list was read, asking again every time it fails.
  void InitLocalAssetInfo(std::function<void()> callback);

  // The update check.
  void PrepareResource();
  void CheckUpdater();
  void CheckUpdateRes();
  // The start-up retry rule: silent retries (each a frame or more apart, backing off), then the
  // question tips with "确定" (retry) and "取消" (quit).
  void ReConnectRequest(std::function<void()> callback, const std::string& tips);
  void ResetReconnectCount(int count) { reconnectCount = count; }
  bool CheckIsNeedUpdateBySameVersion();
  int GetIsNewPackage();
  void SetNewPackage(int value);
  void ResetDownloadLevel(int value);
  static bool IsUseSmallPack();
  void InitLoadViewLocalVersion(const std::string& localPatchVersion);
  void InitLoadViewServerVersion(const std::string& serverPatchVersion);
  const std::optional<VersionInfo>& GetVersionInfo() const { return _serverVersionInfo; }
  const std::optional<VersionInfo>& GetLocalVersionInfo() const { return _localVersionInfo; }
  const std::string& GetDownloadUrl() const { return _serverResRootPath; }
  void UpdateByGame();
  void InitUpdateEvent(UpdateEvent updateComplete, UpdateEvent updateProgress);
  void DisposeUpdate();
  float CurrentUpdateSize() const { return static_cast<float>(_downloadFinishSize) / 1048576.0f; }
  float UpdatedSize() const { return static_cast<float>(_updateCountSize) / 1048576.0f; }
  void ApplicationQuit() { _alertView.reset(); }
  // Desktop builds: another process of this executable runs (see the rules in the .cpp), and
  // ending every other such process. Offered, not called.
  bool PCCheckIsMultiOpen();
  void KillOtherGameProcess();

  // The download plan.
  void OnUpdateVersionRes();
  void GetPackFiles(const std::string& content);
  void GetNextPackFiles(const std::string& content);
  void AddVersionFiles();
  void AddLocalAssetUpdateInfos();
  void CheckDownloadFullPack();
  // The comparison step of the plan; its work on the two tables runs off the main thread (see
  // PlanDownloads) and the routine ends in the frame its result is back.
  engine::Routine CheckDownloadFiles();
  void DeleteLowVersionRes(const std::vector<std::string>& list);
  void CheckIsEnoughFreeDiskSpace(std::function<void()> callback);
  bool CheckIsCanUpdateVersionInfoFile(const AssetUpdateInfo* assetData) const;
  // The pack lists the plan fetches for a download level, in order, and which of them add only
  // files already present (the small-pack range and the next range).
  struct PackListPlan {
    std::vector<std::string> names;
    std::vector<bool> presentOnly;
  };
  static PackListPlan CollectPackLists(const std::string& packInfo, int level);
  // The comparison of the candidates against the two tables: the server entries to download and
  // their byte total.
  struct Comparison {
    std::vector<AssetUpdateInfo> updates;
    int64_t totalSize = 0;
    // Candidates whose server entry is malformed (they cannot be fetched).
    int malformed = 0;
  };
  static Comparison CompareAssetLists(const std::vector<std::string>& candidates, const AssetInfoTable& local,
                                      const AssetInfoTable& server);
  // What the comparison step works on and gives back: the candidates (the server's paths on a full
  // pack), both tables (the local one without the entries the server dropped), the comparison, the
  // number of entries dropped, and a copy of the pruned local table for the list writer.
  struct DownloadPlan {
    std::vector<std::string> candidates;
    AssetInfoTable local;
    AssetInfoTable server;
    Comparison comparison;
    size_t deleted = 0;
    AssetInfoTable writerCopy;
  };
  // The comparison step on its own data (any thread; logs the comparison's lines).
  static void PlanDownloads(DownloadPlan& plan, bool fullPack);
  // Every path of a server list, the version record last.
  static std::vector<std::string> FullPackCandidates(const AssetInfoTable& server);
  // The table without the entries of list.
  static void PruneTable(AssetInfoTable& table, const std::vector<std::string>& list);

  // The download run.
  void StartUpdate();
  std::string CountUpdateRes() const;
  void NewDownloadAssetBundle(const AssetUpdateInfo& assetData);
  void WriteAssetOnLocal(const AssetUpdateInfo& assetData, const std::string& savePath, const std::string& saveTempPath,
                         const std::function<void()>& callback);
  void ChangeLocalAssetInfo(const AssetUpdateInfo& data);
  // True when a list write was handed to the writer.
  bool WriteLocalAssetInfo();
  void EndUpdate(bool isWriteAsset);
  // The rest of the run's end once its list is on the disk: in the frame the writer is done, so no
  // frame waits for the disk.
  void FinishEndUpdate();
  void RemoveUpdater();
  void requestError(const std::string& str);
  void sdkQuit();
  // The address of one content file for an attempt (path + "_" + MD5 + "?" + attempt), and of the
  // version record (path + "?" + local time).
  std::string DownloadUrl(const AssetUpdateInfo& assetData, int attempt) const;
  static std::string LocalTimeStamp();

  // The loading view.
  void InitView(bool isVerify, bool isAnimationTip, int zipDecompressProcess, const std::string& tip);
  void DestroyView();
  void UpdateLoadViewToShowAppProcess(float value, int64_t size);
  void UpdateFail();
  void DelayCallCompleteFunc();
  void ShowLoadTip(const std::string&) {}
  // The status line of the run at a byte count (shown while files download).
  static std::string DownloadStatusText(int64_t finished, int64_t total);
  UpdatePanel* view() const { return updatePanel_.get(); }

  // The update failure report: its form for a text at a time (seconds since 1970).
  static engine::WebForm ErrorReportForm(const std::string& text, int64_t time);
  // The endpoint the reports go to (the init answer's "loginErrolURL").
  static std::string ErrorReportUrl();

  // Events; each is cleared after it fires once.
  UpdateEvent GetLocalVersionComplete;
  UpdateEvent UpdateComplete;
  UpdateEvent UpdateProgress;
  bool isCanUpdateView = true;
  PatchSOUpdateManager* patchUpdateManager = nullptr;
  // The recompressor while its start-up pass runs (its progress is shown on the view), and the
  // name of the tag file that marks a finished pass.
  std::shared_ptr<AssetBundleRecompress> recompressHandler;
  std::string recompressSuccessTagFile = "RecompressTag.txt";
  // The status line while the recompressor runs.
  static std::string RecompressStatusText(int progress, int curCount, int maxCount);

  // Run state, readable for the loading view, Lua and tests.
  int64_t updateCountSize() const { return _updateCountSize; }
  int64_t downloadFinishSize() const { return _downloadFinishSize; }
  int updateResCount() const { return _updateResCount; }
  int downloadFinishResNumber() const { return _downloadFinishResNumber; }
  bool isError() const { return _isError; }
  const std::vector<AssetUpdateInfo>& updateResList() const { return _updateResList; }
  const std::vector<std::string>& localResList() const { return _localResList; }
  const AssetInfoTable& localAssetInfo() const { return _localAssetInfoDic; }
  const AssetInfoTable& serverAssetInfo() const { return _serverAssetInfoDic; }
  size_t runningDownloads() const { return running_; }
  size_t queuedErrorReports() const { return errorQueue.size(); }
  // Failure reports being sent (each ends within the request time-out).
  int reportsInFlight() const { return reportsInFlight_; }

 private:
  engine::Routine GetLocalAssetInfo(std::function<void()> callback);
  engine::Routine ReadLocalVersion();
  engine::Routine RequestServerVersion();
  engine::Routine ParserLocalAssetInfo();
  engine::Routine ParserAssetInfo();
  // The plan's local list (persistent, else packaged, else empty); localListRead_ tells whether
  // it was read.
  engine::Routine ReadLocalList();
  // The server's asset list (with its persistent copy), and the pack lists of the download level
  // into the candidates; listFetched_ tells whether the step got its lists (when not, it has
  // asked its question or restarted the plan).
  engine::Routine FetchServerList();
  engine::Routine FetchPackLists();
  std::string ServerVersionCode() const;
  void AddPaths(std::vector<std::string> paths);
  void AddPresentPaths(std::vector<std::string> paths);
  engine::Routine UpdateNewRes();
  engine::Routine StartDownloadLater(AssetUpdateInfo assetData, double delay);
  engine::Routine postError(std::string url, engine::WebForm postForm);
  engine::Routine RunLater(std::function<void()> fn, double delay);
  // Fires and clears an event.
  static void Fire(UpdateEvent& event);
  void RaiseProgress() {
    if (UpdateProgress) UpdateProgress();
  }
  void ShowAlert(const std::string& text, const std::string& ok, const std::string& cancel, std::function<void()> okBack,
                 std::function<void()> cancelBack);
  void ShowQuitAlert(const std::string& text, const std::string& ok);
  void OnDownloadFinished(const AssetUpdateInfo& assetData, int64_t share);
  void StartNext();
  // The retry rule after a failed attempt of a download that had counted share bytes: the room
  // question, a later attempt, or (after ten) the file given up and the run marked failed.
  void RetryDownload(const AssetUpdateInfo& assetData, int64_t share, const std::string& temp, int64_t size);
  // Zeroes the run's counters (bytes and files, planned and finished).
  void ResetRunCounters();
  // A request line for the logs: the URL, " : " and the error text.
  static void LogRequestLine(const std::string& line, bool asInfo);
  // A failed list request of the plan: true while a silent retry is due (the caller waits
  // RetryDelay and asks again); after five, the retry rule's question "获取资源列表出错，是否重新请求？"
  // is shown, whose retry restarts the plan, and the result is false.
  bool TakeSilentListRetry(std::function<void()> restart);
  // The disk-space question for downloads that failed for want of room; "重试" starts them again.
  void AskForRoom(AssetUpdateInfo assetData);
  // Work of the once-per-run steps whose cost grows with a list: it runs on the shared pool, and
  // done turns true at the first frame boundary after it ended (a routine awaits that, and resumes
  // in the same frame). Until then, what work fills belongs to it. An exception ends the work with
  // its text in failure. keep is let go on the main thread, after the work.
  struct PoolWork {
    bool done = false;
    std::string failure;
  };
  static std::shared_ptr<PoolWork> OffMainThread(std::function<void()> work, std::shared_ptr<const void> keep = {});
  // The wait for such work: co_await Finished(work).
  static engine::Until Finished(std::shared_ptr<PoolWork> work);
  // The server list of a finished request, read on the pool (see ReadServerList); the request is
  // let go on the main thread.
  struct ServerListRead {
    std::string text, why;
    std::optional<AssetInfoTable> list;
  };
  static std::shared_ptr<PoolWork> ReadServerListOnPool(std::shared_ptr<engine::WebRequest> request,
                                                        std::shared_ptr<ServerListRead> read);
  // The writer's copy of the local table is let go (after the writes queued for it).
  void ReleaseWriterTable();
  // Whether the run that had id run ended (or was disposed) since.
  bool RunEnded(int run) const { return run != runId_ || _isDispose; }

  std::shared_ptr<UpdatePanel> updatePanel_;
  bool isAnimtaionTip = false;
  int zipDecompressProcess = 0;

  int64_t _updateCountSize = 0;
  std::string _localResRootPath;
  std::string _streamResRootPath;
  std::string _serverResRootPath;
  AssetInfoTable _localAssetInfoDic;
  AssetInfoTable _serverAssetInfoDic;
  std::vector<std::string> _localResList;
  std::optional<VersionInfo> _localVersionInfo;
  std::optional<VersionInfo> _serverVersionInfo;
  int _downloadFinishResNumber = 0;
  int64_t _downloadFinishSize = 0;
  std::vector<AssetUpdateInfo> _updateResList;
  int _updateResCount = 0;
  std::shared_ptr<AlertPanel> _alertView;
  std::shared_ptr<AlertPanel> _quitAlertView;
  bool _isError = false;
  bool m_UpdateResByGame = false;
  bool _isDispose = false;
  // Files moved into place since the last list write: flushed before the next list that names them.
  std::vector<std::string> _unsyncedFiles;
  std::map<std::string, int> dic;
  std::unordered_set<std::string> errerStrDic;
  std::deque<std::string> errorQueue;
  double lastSendErrorTime = 0;
  int reconnectCount = 0;
  // Downloads in flight, and a generation that makes late results of an ended run harmless.
  size_t running_ = 0;
  int runId_ = 0;
  bool updateByGameDone_ = false;
  // The plan read a local table for this run (WriteLocalAssetInfo writes nothing without one);
  // false while the comparison has the table.
  bool hasLocalTable_ = false;
  // The list writer keeps its own copy of the local table for this run: the periodic write hands
  // it only the entries changed since the last write.
  bool writerKeepsTable_ = false;
  std::vector<AssetUpdateInfo> _localChanges;
  // The run's end waits for its last list write (endWroteList_: the end queued one).
  bool ending_ = false;
  bool endWroteList_ = false;
  bool localListRead_ = false;
  bool listFetched_ = false;
  int reportsInFlight_ = 0;
  // Downloads waiting for the player to make room on the disk.
  std::vector<AssetUpdateInfo> waitingForRoom_;
};

}  // namespace VOVudu::Update
