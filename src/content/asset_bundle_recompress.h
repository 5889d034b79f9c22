// The bundle recompressor: rewrites bundles from their transfer compression into the engine's
// run-time compression with several queues at once, retries, progress and an error text, first
// unscrambling packaged bytes that carry the byte offset. Its file test also decides which packaged
// files get a plain copy. Main thread (frame-stepped routines on the shared task host), except the
// static file test (any thread); the engine does each rewrite in the background.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/asset_update_info.h"
#include "engine/asset_bundle.h"
#include "engine/routine.h"

namespace VOVudu::Update {

class AssetBundleRecompress : public std::enable_shared_from_this<AssetBundleRecompress> {
 public:
  // The Lua bundle's name ("luascript" followed by the bundle extension).
  static constexpr const char* LuaABName = "luascript.assetbundle";
  // The engine's background loading priority "high".
  static constexpr int HighPriority = 4;

  // True when the lower-cased path lies under "version/" or names the Lua bundle; otherwise true
  // unless it ends in ".ab".
  static bool IsUnRecompressFile(std::string_view assetPath);
  // Creates the folder of the path when missing.
  static void CreateDirectory(const std::string& path);

  // Where every rewrite is started: the engine's asynchronous bundle recompression unless replaced
  // (tests watch the attempts through it).
  using RecompressFactory = std::function<std::shared_ptr<engine::AssetBundleRecompressOperation>(
      const std::string& input, const std::string& output, const engine::BuildCompression& compression, int priority)>;
  static inline RecompressFactory StartEngineRecompress;

  AssetBundleRecompress(int32_t maxQueue, int32_t maxRetry, bool isdeleteInput);
  ~AssetBundleRecompress();  // stops what is still running
  AssetBundleRecompress(const AssetBundleRecompress&) = delete;
  AssetBundleRecompress& operator=(const AssetBundleRecompress&) = delete;

  int32_t maxRetry;       // extra attempts per bundle
  int32_t progress = 0;   // percent done
  int32_t maxCount = 0;   // bundles in the job
  int32_t curCount = 0;   // bundles finished (done, skipped or failed)
  bool isHaveError = false;
  std::string errorMsg;
  bool isDeleteInputFile;
  bool _isDone = false;
  std::vector<engine::RoutineHandle> curRoutineList;
  std::deque<std::string> waitRecompressAssetList;  // shared by the queues, taken from the front
  int32_t maxQueue;
  int32_t curStartingQueueCount = 0;
  int32_t curFinishQueue = 0;

  bool isDone() const { return curFinishQueue >= curStartingQueueCount && _isDone; }

  // The job; the caller runs the routine.
  engine::Routine StartRecompressAssetBundles(std::vector<std::string> assetbundleList, std::string assetRootPath,
                                              std::string assetOutputPath, uint8_t encryptOffset);
  // The job over the table's paths in its order; no routine for no table.
  engine::Routine StartRecompressAssetBundlesByDic(const AssetInfoTable* assetBundleDic, std::string assetRootPath,
                                                   std::string assetOutputPath, uint8_t encryptOffset);
  // One rewrite without byte offset, started at once on the task host.
  void SignleRecompressAssetBundle(const std::string& abPath, const std::string& abOutput,
                                   const engine::BuildCompression& compression, int priority);
  // The engine's rewrite, started directly into a created output folder.
  std::shared_ptr<engine::AssetBundleRecompressOperation> CreateRecompressAssetbundle(
      const std::string& abPath, const std::string& abOutput, const engine::BuildCompression& compression, int priority);
  void UpdateProgress();
  void StopRoutines();
  void Dispose();

 private:
  engine::Routine MultiQueueRecompressAsset(std::string assetRootPath, std::string assetOutputPath, uint8_t encryptOffset);
  engine::Routine RecompressAssetBundleAsync(std::string assetName, std::string abPath, std::string abOutput,
                                             engine::BuildCompression compression, uint8_t encryptOffset, int attempt,
                                             int priority);
  void DeleteInput(const std::string& input, const std::string& output, uint8_t encryptOffset) const;
};

}  // namespace VOVudu::Update
