// The updater's two bundle rewrites, which nothing in the update run starts: the pass at start-up
// that rewrites every packaged bundle once into persistent storage (marked done by a tag file),
// and the rewrite of one downloaded file. Frame-stepped routines on the main thread.
#pragma once

#include <functional>
#include <string>

#include "content/asset_update_info.h"
#include "engine/routine.h"

namespace VOVudu::Update {

class UpdateManager;

class UpdateManagerRecompress {
 public:
  static constexpr const char* RecompressTagFileName = "RecompressTag.txt";
  static constexpr const char* RecompressFailedTip = "解压失败{0}，请检查存储空间是否足够，点击重启游戏!";

  // The start-up pass. readLocalVersion is the updater's next step (reading the local version
  // record); it runs a frame later when the tag file exists, and after a pass that succeeded. A
  // failed pass shows the alert whose one button quits.
  static engine::Routine StartRecompressAssetBundles(UpdateManager& updater, std::function<void()> readLocalVersion);
  static bool IsRecompressRunning() { return s_running; }

  // What the per-file rewrite reports to the update run.
  struct RunHooks {
    std::function<void()> markFailed;                            // the run has failed
    std::function<void(const AssetUpdateInfo&)> recordAsset;     // enter the file in the local list
  };
  // Rewrites the local file of assetName into the local path of assetData.Path, then calls callback.
  static engine::Routine RecompressAssets(UpdateManager& updater, std::string assetName, AssetUpdateInfo assetData,
                                          int curReTry, std::function<void()> callback, RunHooks hooks);

 private:
  static inline bool s_running = false;
};

}  // namespace VOVudu::Update
