// The native-library patcher beside the updater on the start-up object: compares the local and the
// server patch version files, downloads the data archive and the archive of the device's processor
// ABI, unpacks both into a versioned folder, switches the next start to it through the native
// support library and restarts the application; with nothing to patch it hands back to the updater's
// content check. Main thread (frame-stepped routines, its per-frame step, download callbacks).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/asset_update_info.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace VOVudu::Update {

class AlertPanel;
class UpdateManager;

class PatchSOUpdateManager : public engine::Component {
 public:
  // What the patcher asks of the updater. What is left empty is filled, when the component wakes,
  // with calls into the updater on the same object; tests may set their own.
  struct UpdaterLink {
    std::function<void()> CheckUpdateRes;
    std::function<void(std::function<void()> retry, const std::string& tips)> ReConnectRequest;
    std::function<void(int count)> ResetReconnectCount;
    std::function<void(const std::string& patchVersion)> InitLoadViewLocalVersion;
    std::function<void(const std::string& patchVersion)> InitLoadViewServerVersion;
    std::function<void(float percent, int64_t size)> UpdateLoadViewToShowAppProcess;
    std::function<void(const std::string& text)> requestError;
    // Fires the updater's GetLocalVersionComplete once and clears it.
    std::function<void()> FireGetLocalVersionComplete;
  };

  // Names the server gives (archive names, MD5s) become paths below the persistent root: no
  // absolute path, no backslash or NUL, no empty, "." or ".." segment; folders are allowed.
  static bool IsSafeServerName(std::string_view name);
  // The patch version names one folder: a safe name without "/".
  static bool IsSafeServerVersion(std::string_view version);
  // Where an archive is saved: P + "newupdateso/" + name, or for a name ending in ".so" its last
  // "/"-separated segment + ".newtemp". The unpack step reads the archive from the same place.
  std::string SavePath(const std::string& name) const;
  // S + "newupdateso/" + E + "/" + name + "_" + MD5 + "?" + attempt.
  std::string ArchiveUrl(const AssetUpdateInfo& info, int attempt) const;
  // P + "newupdateso/unZipPatch/" + the server patch version + "/".
  std::string UnZipPath() const;

  PatchSOUpdateManager();
  void Awake() override;
  void Update() override;

  void SetUpdaterLink(UpdaterLink link) {
    link_ = std::move(link);
    LinkUpdater();
  }

  engine::Routine GetLocalPatchSoVersion();
  engine::Routine GetServerPatchSoVersion();
  void CheckUpdater();
  static bool CompareVersion(std::string_view versionStr1, std::string_view versionStr2);
  void DeleteOldPatchFile();
  void OnUpdateVersionSO();
  // The data archive (element 1) and the first ABI archive (element 2 on) whose name contains the
  // device's test text, into infoDic by name.
  void ParsePatchSOVersionInfo(const std::vector<std::string>& infoStrArray, AssetInfoTable& infoDic);
  // Whole mebibytes of the archives against the facade's free space: enough goes on with callback,
  // too little asks to make room (retry the check, or quit).
  void CheckIsEnoughFreeDiskSpace(std::function<void()> callback);
  void StartUpdate();
  std::string CountUpdateRes() const;
  void UpdateNewRes();
  void DownloadPatchSoAsset(AssetUpdateInfo assetData);
  void WriteAssetOnLocal(const std::string& savePath, const std::string& saveTempPath, const std::function<void()>& callback);
  void UpdateAllAssetComplete();
  // What the unpacking on the pool found: the new library among the archive's files, or the error
  // that stopped it.
  struct Unpacked {
    bool libraryFound = false;
    std::string error;
  };
  void OnUnpacked(const std::string& archive, const std::string& data, const std::string& unzip, const Unpacked& result);
  void EndUpdate(bool success);
  void RemoveUpdater();
  std::string get_arch_abi();
  std::string use_data_dir(const std::string& _data_path, const std::string& _apk_path);

  static constexpr const char* PatchSoVersionFileName = "newupdateso/patchsoversion.txt";
  static constexpr int MaxLoad = 3;
  static constexpr int MaxAttempts = 10;

  // Run state, for the loading view and tests.
  const std::optional<std::vector<std::string>>& localPatchSoVersionArray() const { return localPatchSoVersionArray_; }
  const std::optional<std::vector<std::string>>& serverPatchSoVersionArray() const { return serverPatchSoVersionArray_; }
  const std::vector<AssetUpdateInfo>& updateResList() const { return updateResList_; }
  int64_t updateCountSize() const { return _updateCountSize; }
  int updateCount() const { return _updateCount; }
  const std::string& curCupArchABI() const { return curCupArchABI_; }
  const std::string& curDownSOArch() const { return curDownSOArch_; }
  bool isError() const { return _isError; }
  bool isUpdate() const { return _isUpdate; }
  bool isDispose() const { return _isDispose; }
  void Dispose() { _isDispose = true; }

 private:
  // Zeroes the run's counters (bytes and files, planned and finished).
  void ResetRunCounters();
  std::string LocalRoot() const;
  UpdateManager* updater() const;
  void LinkUpdater();
  void ShowQuitAlert(const std::string& text);
  void Next(const AssetUpdateInfo& assetData, int64_t share);
  void Retry(const AssetUpdateInfo& assetData, int64_t share);
  // An archive that failed for want of room waits for the player to make it (the attempt is not
  // counted); one question serves every archive waiting.
  void AskForRoom(AssetUpdateInfo assetData);
  engine::Routine DownloadLater(AssetUpdateInfo assetData, double delay);

  UpdaterLink link_;
  std::optional<std::vector<std::string>> localPatchSoVersionArray_;
  std::optional<std::vector<std::string>> serverPatchSoVersionArray_;
  std::vector<AssetUpdateInfo> updateResList_;
  int64_t _updateCountSize = 0;
  int _updateCount = 0;
  int _downloadFinishResNumber = 0;
  int64_t _downloadFinishSize = 0;
  std::string curCupArchABI_;
  std::string curDownSOArch_;
  std::map<std::string, int> dic;
  std::string engineVersion_;
  std::string _updateSoCdnRootPath;
  std::string _updateSoLocalRootPath;
  std::string _updateSoUnZipDirName;
  std::shared_ptr<AlertPanel> _alertView;
  bool _isDispose = false;
  bool _isError = false;
  bool _isUpdate = false;
  // Each run's downloads carry its number, so results of an ended run change nothing.
  int runId_ = 0;
  std::vector<AssetUpdateInfo> waitingForRoom_;
};

}  // namespace VOVudu::Update
