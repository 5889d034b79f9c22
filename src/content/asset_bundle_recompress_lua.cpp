// Lua face of AssetBundleRecompress (VOVudu.Update.AssetBundleRecompress). Lua cannot hold a
// routine, so the jobs it starts run on the shared task host and Lua polls isDone and progress.
#include <algorithm>
#include <memory>

#include "content/asset_bundle_recompress.h"
#include "core/coroutine_creator.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"

namespace {

using R = VOVudu::Update::AssetBundleRecompress;

// Keeps the recompressor alive while its job runs.
engine::Routine Hold(std::shared_ptr<R> self, engine::Routine job) {
  (void)self;
  // self lives in this coroutine's frame until the job has ended. The job itself only has a plain
  // this pointer, so without it the object could be destroyed as soon as Lua collects its last
  // reference.
  co_await std::move(job);
}

// The string keys of a Lua table, sorted (a Lua table has no order of its own).
std::vector<std::string> KeysOf(lua::LuaRef table) {
  std::vector<std::string> keys;
  lua_State* L = table.L();
  // A reference without a state gives an empty list.
  if (!L) return keys;
  table.Push(L);
  if (lua_istable(L, -1)) {
    // A nil key makes lua_next begin the traversal. Each step then leaves the key at -2 and the
    // value at -1.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      // The strict type test matters: lua_tostring would turn a number key into a string in place
      // and confuse the next lua_next. A table with the keys "a.ab" and 3 yields only "a.ab".
      if (lua_type(L, -2) == LUA_TSTRING) keys.emplace_back(lua_tostring(L, -2));
      // Removes the value and leaves the key, from which lua_next continues.
      lua_pop(L, 1);
    }
  }
  // Removes the table, or whatever else was pushed, so the stack ends level on both paths.
  lua_pop(L, 1);
  // The order is by bytes, so "B.ab" comes before "a.ab".
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Scripts choose the compression kind and the block size; the third field is the same for every
// call.
engine::BuildCompression CompressionOf(int compression, int blockSize) {
  return {static_cast<engine::AssetBundleCompression>(compression), static_cast<uint32_t>(blockSize), 6};
}

using Handles = std::vector<std::shared_ptr<engine::RoutineHandle>>;

// A list of bindings, one entry a member: its length is the surface the scripts use.
void Register(lua::LuaState& s) {
  using Op = engine::AssetBundleRecompressOperation;
  // This is what CreateRecompressAssetbundle returns, so a script can follow a single rewrite on
  // the operation itself.
  lua::ClassBuilder<Op>(s, "AssetBundleRecompressOperation")
      .Inherits<engine::AsyncOperation>()
      .Property("success", &Op::success)
      .Property("result", [](const Op& op) { return static_cast<int>(op.result()); })
      .Property("humanReadableResult", &Op::humanReadableResult)
      .Property("inputPath", &Op::inputPath)
      .Property("outputPath", &Op::outputPath);
  // The job methods call shared_from_this, which throws unless the object is already owned by a
  // shared_ptr, so objects made for Lua must be held by one.
  lua::ClassBuilder<R>(s, "AssetBundleRecompress", "VOVudu.Update")
      .Constructor<int32_t, int32_t, bool>()
      .Method("StartRecompressAssetBundles",
              [](R& r, std::vector<std::string> list, const std::string& root, const std::string& out, int offset) {
                // The offset has to lie within 0 to 255, as the cast keeps the low eight bits: 256
                // would arrive as 0, which means no unscrambling.
                CoroutineCreator::Start(Hold(r.shared_from_this(), r.StartRecompressAssetBundles(
                                                                       std::move(list), root, out,
                                                                       static_cast<uint8_t>(offset))));
              })
      .Method("StartRecompressAssetBundlesByDic",
              [](R& r, lua::LuaRef dic, const std::string& root, const std::string& out, int offset) {
                // For anything but a table no job starts and isDone is left as it was, so the
                // script should not wait for a change.
                if (dic.Type() != LUA_TTABLE) return;
                // Uses the list version, since the names come from the table's keys; the values
                // are ignored.
                CoroutineCreator::Start(Hold(r.shared_from_this(),
                                             r.StartRecompressAssetBundles(KeysOf(dic), root, out,
                                                                           static_cast<uint8_t>(offset))));
              })
      .Method("SignleRecompressAssetBundle",
              [](R& r, const std::string& abPath, const std::string& abOutput, int compression, int blockSize,
                 int priority) {
                // Nothing holds the object here, unlike in the two job methods. Its destructor
                // stops the rewrite's routine, so the script must keep its reference until isDone.
                r.SignleRecompressAssetBundle(abPath, abOutput, CompressionOf(compression, blockSize), priority);
              })
      .Method("CreateRecompressAssetbundle",
              [](R& r, const std::string& abPath, const std::string& abOutput, int compression, int blockSize,
                 int priority) {
                // Neither the progress nor the done and error fields change on this path; the
                // returned operation is the only thing to poll.
                return r.CreateRecompressAssetbundle(abPath, abOutput, CompressionOf(compression, blockSize), priority);
              })
      .Method("UpdateProgress", &R::UpdateProgress)
      .Method("StopRoutines", &R::StopRoutines)
      .Method("Dispose", &R::Dispose)
      .StaticFunction("CreateDirectory", &R::CreateDirectory)
      .StaticFunction("IsUnRecompressFile", [](const std::string& path) { return R::IsUnRecompressFile(path); })
      .Property("maxRetry", &R::maxRetry)
      .Property("progress", &R::progress)
      .Property("maxCount", &R::maxCount)
      .Property("curCount", &R::curCount)
      .Property("isHaveError", &R::isHaveError)
      .Property("errorMsg", &R::errorMsg)
      .Property("isDeleteInputFile", &R::isDeleteInputFile)
      .Property("_isDone", &R::_isDone)
      .Property("maxQueue", &R::maxQueue)
      .Property("curStartingQueueCount", &R::curStartingQueueCount)
      .Property("curFinishQueue", &R::curFinishQueue)
      .Property("waitRecompressAssetList",
                [](const R& r) { return std::vector<std::string>(r.waitRecompressAssetList.begin(),
                                                                 r.waitRecompressAssetList.end()); },
                [](R& r, std::vector<std::string> list) {
                  // Replaces the deque that running queues take from, so it changes what they do
                  // next, while maxCount and thus the percentage base stay the same.
                  r.waitRecompressAssetList.assign(std::make_move_iterator(list.begin()),
                                                   std::make_move_iterator(list.end()));
                })
      // Copies of the handles: Lua reads them, and may replace the list.
      .Property("curRoutineList",
                [](const R& r) {
                  Handles out;
                  for (const auto& h : r.curRoutineList) out.push_back(std::make_shared<engine::RoutineHandle>(h));
                  return out;
                },
                [](R& r, Handles list) {
                  // Clearing drops the handles without stopping their routines, and StopRoutines
                  // can then no longer reach those. Null entries in the new list are skipped.
                  r.curRoutineList.clear();
                  for (const auto& h : list)
                    if (h) r.curRoutineList.push_back(*h);
                })
      .Property("isDone", &R::isDone);
}

// Runs at static initialization and passes Register on, to be called once there is a Lua state.
lua::Registrar registrar("AssetBundleRecompress", Register);

}  // namespace
