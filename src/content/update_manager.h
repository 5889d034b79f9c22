// The updater component on the start-up object: here its content roots and list helpers (the three
// roots, the asset-list reader, file MD5 and the downloaded-file test, the version comparison) and
// the process-wide packaged path-to-MD5 table it fills at start-up. Main thread, except the static
// MD5 helpers (any thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/asset_update_info.h"
#include "content/version_info.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace VOVudu::Update {

class UpdatePanel;

class UpdateManager : public engine::Component {
 public:
  enum class AssetSource { None = 0, Online = 1, StreamingAssets = 2, Cache = 3 };

  static constexpr const char* AssetInfoFileName = "version/AssetInfo.json";
  static constexpr const char* ServerAssetInfoFileName = "version/ServerAssetInfo.json";
  static constexpr const char* VersionInfoFileName = "version/VersionInfo.json";
  static constexpr const char* ManifestFileName = "AssetBundles";
  static constexpr const char* DllFileName = "main.assetbundle";

  // The one updater; set when it is made.
  static inline UpdateManager* Instance = nullptr;
  // Packaged path to MD5 (the Md5 of each entry), filled once from the packaged asset list, never
  // cleared; enumerates in the order it was filled.
  static AssetInfoTable& AssetMd5Info();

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
  static std::string UserMd5(std::string_view str1);
  // The file's MD5 equals data.Md5 and its decimal size equals data.Size, both as exact text.
  static bool CheckDataValid(const AssetUpdateInfo& data, const std::string& saveFilePath);
  static bool CompareVersion(std::string_view versionStr1, std::string_view versionStr2) {
    return VOVudu::Update::CompareVersion(versionStr1, versionStr2);
  }

  // Adds each entry of a packaged asset list to AssetMd5Info unless its path is there already.
  static void AddPackagedList(const AssetInfoTable& list);

  // Start-up's entry points (the launcher drives them in this order). The update run itself
  // (PrepareResource, CheckUpdater) is not built yet: both do nothing, so start-up ends at them.
  static constexpr const char* _IsNewPackagePrefsKey = "IsNewPackage";
  static constexpr const char* AssetDownloadLevelPrefsKey = "assetDownloadLevel";
  // Fills AssetMd5Info from the packaged asset list, then calls callback: at once on a combined
  // client of another type; otherwise after the list was read, asking again every time it fails.
  void InitLocalAssetInfo(std::function<void()> callback);
  // Creates the loading view when missing and shows the tip (or the default one) in its hint line.
  void InitView(bool isVerify, bool isAnimationTip, int zipDecompressProcess, const std::string& tip);
  void PrepareResource();
  void CheckUpdater();
  int GetIsNewPackage();
  void SetNewPackage(int value);
  void ResetDownloadLevel(int value);
  // Fired once each by the update run.
  std::function<void()> GetLocalVersionComplete;
  std::function<void()> UpdateComplete;
  UpdatePanel* view() const { return updatePanel_.get(); }

 private:
  engine::Routine GetLocalAssetInfo(std::function<void()> callback);
  std::shared_ptr<UpdatePanel> updatePanel_;
  bool isAnimationTip_ = false;
  int zipDecompressProcess_ = 0;

  std::string _localResRootPath;
  std::string _streamResRootPath;
  std::string _serverResRootPath;
};

}  // namespace VOVudu::Update
