/*
 * Rewrites a list of asset bundles into LZ4 form with several coroutine queues that take names
 * from one shared deque. StartRecompressAssetBundles fills the deque, starts the queues and then
 * waits frame by frame. Each queue either skips a name or awaits RecompressAssetBundleAsync, which
 * makes the unscrambled copy if needed, retries, cleans up and counts the bundle. The queues share
 * plain members without locks, which works because they run on one thread and give up control only
 * at a co_await. A queue job has ended when every queue is counted in curFinishQueue and _isDone
 * is set.
 */
#include "content/asset_bundle_recompress.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <span>

#include "content/asset_bundle_manager.h"
#include "content/file_utils.h"
#include "core/coroutine_creator.h"
#include "engine/log.h"
#include "engine/text.h"

namespace VOVudu::Update {

namespace fs = std::filesystem;


// The two names are searched for anywhere in the lower-cased path, so they must themselves be
// written in lower case. "Data/Version/a.ab" gives true, "ui/Icon.AB" gives false and is
// rewritten, "readme.txt" gives true.
bool AssetBundleRecompress::IsUnRecompressFile(std::string_view assetPath) {
  const std::string lower = engine::text::LowerAscii(std::string(assetPath));
  if (lower.find("version/") != std::string::npos || lower.find(LuaABName) != std::string::npos) return true;
  return !lower.ends_with(".ab");
}

// Takes the path of a file and makes the folder above it: "out/ui/a.ab" creates "out/ui". A bare
// file name has an empty parent, and nothing is made.
void AssetBundleRecompress::CreateDirectory(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  // The test reports through ec, but create_directories throws when it fails;
  // RecompressAssetBundleAsync catches that and treats it as a failed attempt.
  if (!folder.empty() && !fs::exists(folder, ec)) fs::create_directories(folder);
}

AssetBundleRecompress::AssetBundleRecompress(int32_t maxQueueArg, int32_t maxRetryArg, bool isdeleteInput)
    : maxRetry(maxRetryArg), isDeleteInputFile(isdeleteInput), maxQueue(maxQueueArg) {}

// The routines are members that go on using this object after each suspension, so they must be
// stopped before it is gone.
AssetBundleRecompress::~AssetBundleRecompress() { StopRoutines(); }

// The arguments are taken by value because the coroutine keeps them in its frame; references to
// the caller's strings could dangle after the first suspension.
engine::Routine AssetBundleRecompress::StartRecompressAssetBundles(std::vector<std::string> assetbundleList,
                                                                   std::string assetRootPath,
                                                                   std::string assetOutputPath, uint8_t encryptOffset) {
  if (assetbundleList.empty()) {
    // No queue will run to set the flag, and isDone() needs it in addition to the counters.
    _isDone = true;
    co_return;
  }
  progress = 0;
  maxCount = static_cast<int32_t>(assetbundleList.size());
  curCount = 0;
  waitRecompressAssetList.assign(assetbundleList.begin(), assetbundleList.end());
  // Never more queues than bundles: 3 bundles with maxQueue 8 start 3 queues, 10 bundles with
  // maxQueue 4 start 4.
  curStartingQueueCount = std::min(maxCount, maxQueue);
  curFinishQueue = 0;
  // Queues of an earlier job have to stop before new ones start, or they would take names from the
  // refilled deque.
  StopRoutines();
  for (int32_t i = 0; i < curStartingQueueCount; ++i) {
    curRoutineList.push_back(
        CoroutineCreator::Start(MultiQueueRecompressAsset(assetRootPath, assetOutputPath, encryptOffset)));
  }
  while (!isDone()) co_await engine::NextFrame{};
}

// Not a coroutine itself: it copies the names at once and returns the routine of the list version,
// so the table need not outlive this call.
engine::Routine AssetBundleRecompress::StartRecompressAssetBundlesByDic(const AssetInfoTable* assetBundleDic,
                                                                        std::string assetRootPath,
                                                                        std::string assetOutputPath,
                                                                        uint8_t encryptOffset) {
  if (!assetBundleDic) return {};
  std::vector<std::string> names;
  names.reserve(assetBundleDic->size());
  for (const auto& entry : *assetBundleDic) names.emplace_back(entry.Path);
  return StartRecompressAssetBundles(std::move(names), std::move(assetRootPath), std::move(assetOutputPath),
                                     encryptOffset);
}

engine::Routine AssetBundleRecompress::MultiQueueRecompressAsset(std::string assetRootPath, std::string assetOutputPath,
                                                                 uint8_t encryptOffset) {
  while (!waitRecompressAssetList.empty()) {
    // The name is taken and removed with no suspension in between, so no two queues get the same
    // entry.
    std::string name = std::move(waitRecompressAssetList.front());
    waitRecompressAssetList.pop_front();
    // Plain joining of strings, so both folder arguments need their trailing separator: "out/" and
    // "ui/a.ab" give "out/ui/a.ab".
    std::string output = assetOutputPath + name;
    std::error_code ec;
    // Skipped: files that are not rewritten, and outputs already there (an interrupted job resumes).
    if (IsUnRecompressFile(name) || fs::exists(output, ec)) {
      // A skipped file counts as finished; otherwise the percentage could not reach 100.
      UpdateProgress();
      continue;
    }
    co_await RecompressAssetBundleAsync(name, assetRootPath + name, output, engine::BuildCompression::LZ4Runtime(),
                                        encryptOffset, 0, HighPriority);
  }
  co_await engine::NextFrame{};
  ++curFinishQueue;
  // The last queue sets the flag itself, since a job whose files were all skipped has had no
  // rewrite to set it.
  if (curFinishQueue >= curStartingQueueCount) _isDone = true;
}

void AssetBundleRecompress::DeleteInput(const std::string& input, const std::string& output,
                                        uint8_t encryptOffset) const {
  // With a byte offset the input is the temporary unscrambled copy and is removed whatever
  // isDeleteInputFile says. Without one it is the caller's own file, which goes only if that was
  // asked for.
  if (encryptOffset == 0 && !isDeleteInputFile) return;
  std::error_code ec;
  // A file rewritten in place is its own output: deleting the input would delete the result.
  if (fs::exists(input, ec) && !fs::equivalent(input, output, ec)) fs::remove(input, ec);
}

// Handles one bundle until it succeeds or its attempts run out. Each way out calls UpdateProgress
// exactly once, while a retry counts nothing. With maxRetry 2, attempts 0, 1 and 2 are made, three
// in all. The _isDone it sets does not end a queue job early, because isDone() also waits for
// curFinishQueue.
engine::Routine AssetBundleRecompress::RecompressAssetBundleAsync(std::string assetName, std::string abPath,
                                                                  std::string abOutput,
                                                                  engine::BuildCompression compression,
                                                                  uint8_t encryptOffset, int attempt, int priority) {
  for (;; ++attempt) {
    std::string input = abPath;
    if (encryptOffset != 0) {
      // The unscrambled copy lies beside the output. A retry after a failed rewrite finds it there
      // and does not produce it again. abPath is not used in this case: the source is looked up by
      // assetName.
      input = abOutput + "_decrypt";
      compression = engine::BuildCompression::LZ4Runtime();
      priority = HighPriority;
      std::error_code ec;
      if (!fs::exists(input, ec)) {
        bool isPersistent = false;
        std::string path = VOVudu::Manager::AssetBundleManager::GetAssetFullPath(assetName, isPersistent);
        if (isPersistent) {  // a downloaded copy is already in its run-time form
          UpdateProgress();
          _isDone = true;
          co_return;
        }
        bool written = false;
        try {
          auto bytes = VOVudu::Manager::AssetBundleManager::LoadDatasFromFile(path, assetName);
          // An empty optional, a failed write and an exception all leave written false and share
          // the retry path below.
          written = bytes && Assets::Plugins::Code::FileUtils::WriteFile(input, std::span<const uint8_t>(*bytes));
        } catch (const std::exception& e) {
          engine::Log::Error(e.what());
        }
        if (!written) {
          if (attempt + 1 <= maxRetry) continue;
          isHaveError = true;
          _isDone = true;
          errorMsg = "write encrypt file failed";
          UpdateProgress();
          // A partial copy left behind would pass the exists test in a later run and be taken for
          // a finished one.
          fs::remove(input, ec);
          co_return;
        }
      }
    }
    // A rewrite that cannot even start (its output folder cannot be made) is a failed attempt
    // like any other: the queue must go on to count the bundle, or the job never ends.
    std::shared_ptr<engine::AssetBundleRecompressOperation> op;
    try {
      op = CreateRecompressAssetbundle(input, abOutput, compression, priority);
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    }
    // op is null when starting threw, so there is nothing to wait for and control falls through to
    // the retry test.
    if (op) co_await op;
    if (op && op->success()) {
      UpdateProgress();
      DeleteInput(input, abOutput, encryptOffset);
      _isDone = true;
      co_return;
    }
    if (attempt + 1 <= maxRetry) continue;
    DeleteInput(input, abOutput, encryptOffset);
    // The error is only recorded; the queue goes on with its next name. errorMsg is overwritten by
    // each failure, so it describes the latest one.
    isHaveError = true;
    errorMsg = std::string(engine::AssetBundleLoadResultName(op ? op->result() : engine::AssetBundleLoadResult::FailedWrite)) +
               input;
    _isDone = true;
    UpdateProgress();
    co_return;
  }
}

// Stops whatever this object has running, including the queues of a job. The path also serves as
// the asset name, which goes unread because the offset is 0. On a new object both queue counters
// are 0, so isDone() follows _isDone alone, and progress stays 0 because maxCount is 0.
void AssetBundleRecompress::SignleRecompressAssetBundle(const std::string& abPath, const std::string& abOutput,
                                                        const engine::BuildCompression& compression, int priority) {
  isHaveError = false;
  StopRoutines();
  curRoutineList.push_back(
      CoroutineCreator::Start(RecompressAssetBundleAsync(abPath, abPath, abOutput, compression, 0, 0, priority)));
}

std::shared_ptr<engine::AssetBundleRecompressOperation> AssetBundleRecompress::CreateRecompressAssetbundle(
    const std::string& abPath, const std::string& abOutput, const engine::BuildCompression& compression, int priority) {
  CreateDirectory(abOutput);
  if (StartEngineRecompress) return StartEngineRecompress(abPath, abOutput, compression, priority);
  return engine::AssetBundle::RecompressAssetBundleAsync(abPath, abOutput, compression, priority);
}

void AssetBundleRecompress::UpdateProgress() {
  // The cap keeps the percentage at 100 or below. For 3 bundles the steps are 33, 66 and 100; the
  // 64-bit product keeps large counts from overflowing.
  curCount = std::min(curCount + 1, maxCount);
  progress = maxCount > 0 ? static_cast<int32_t>(static_cast<int64_t>(curCount) * 100 / maxCount) : 0;
}

// Exceptions end here because the destructor calls this, and one escaping from it would terminate
// the program. If a Stop throws, the list is not cleared and keeps its handles.
void AssetBundleRecompress::StopRoutines() {
  try {
    for (const auto& handle : curRoutineList) CoroutineCreator::Stop(handle);
    curRoutineList.clear();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

// The counters, progress and errorMsg keep their last values.
void AssetBundleRecompress::Dispose() {
  StopRoutines();
  _isDone = false;
  isHaveError = false;
}

}  // namespace VOVudu::Update
