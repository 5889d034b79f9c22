// The recompressor's jobs against real bundle files (the engine rewrites on a worker: "Threaded").
#include <gtest/gtest.h>

#include <filesystem>

#include "content/asset_bundle_recompress.h"
#include "content/asset_load_manager_plugins.h"
#include "content/content_settings.h"
#include "content/download_test_support.h"
#include "core/coroutine_creator.h"
#include "engine/asset_bundle_writer.h"
#include "engine/package.h"
#include "support/lua_harness.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

using VOVudu::Update::AssetBundleRecompress;
namespace fs = std::filesystem;

namespace {

// Fixture for the job tests. The constructor puts a lambda holding this into the static hook
// StartEngineRecompress, so the destructor has to take it out again before the fixture's members
// go; a rewrite started later would otherwise push into a dead list. The bundles go through in/
// and out/ under the temporary folder, while the persistent folder lies beside them in persist/.
class AssetBundleRecompressThreaded : public ::testing::Test {
 protected:
  AssetBundleRecompressThreaded() : world((dir / "persist").string()) {
    VOVudu::Update::AssetLoadManagerPlugins::Reset();
    // Counts the engine rewrites this test starts.
    AssetBundleRecompress::StartEngineRecompress = [this](const std::string& in, const std::string& out,
                                                          const engine::BuildCompression& c, int priority) {
      // One entry per attempt, not per bundle: a retried bundle adds its path again, which is what
      // the retry test counts.
      started.push_back(in);
      return engine::AssetBundle::RecompressAssetBundleAsync(in, out, c, priority);
    };
  }
  ~AssetBundleRecompressThreaded() override {
    AssetBundleRecompress::StartEngineRecompress = nullptr;
    // The offset is static and one test sets it to 9, so it goes back to 0 here for whichever test
    // runs next.
    VOVudu::Update::ContentSettings::EncryptOffset = 0;
    engine::Package::ClearShared();
    VOVudu::Update::AssetLoadManagerPlugins::Reset();
  }

  static std::string Bundle(const std::string& name) {
    engine::AssetBundleWriter w(name);
    w.AddText("a.lua", "return '" + name + "'");
    // Built as LZMA on purpose: IsRuntimeBundle accepts only LZ4, so an output that passes it was
    // really rewritten and not just copied.
    return w.Build(engine::BuildCompression::LZMA());
  }
  // Runs the job as a routine on the task host and steps frames until it ends.
  bool Run(AssetBundleRecompress& r, std::vector<std::string> names, uint8_t offset = 0) {
    // Both folders are passed with a trailing slash, ready for a name to be put behind them. The
    // job object is the caller's local and the routine works on it, so frames are stepped here
    // until the routine has ended.
    auto handle = CoroutineCreator::Start(r.StartRecompressAssetBundles(
        std::move(names), (dir / "in").string() + "/", (dir / "out").string() + "/", offset));
    return world.FramesUntil([&] { return !handle.IsRunning(); });
  }
  // A sound bundle in the run-time (LZ4) compression.
  static bool IsRuntimeBundle(const fs::path& p) {
    std::string bytes = qrva::test::TempDir::Read(p);
    // An empty read gives a null bundle and so false, as does text that does not load as a bundle.
    auto bundle = bytes.empty() ? nullptr : engine::AssetBundle::LoadFromMemory(bytes);
    if (!bundle) return false;
    // The compression is read into a local first, because the bundle is not to be used after
    // Unload.
    bool lz4 = bundle->compression() == engine::AssetBundleCompression::LZ4;
    bundle->Unload(true);
    return lz4;
  }

  // Must stay declared above world: members are built in declaration order, and the constructor
  // derives world's folder from dir.
  qrva::test::TempDir dir;
  qrva::test::DownloadWorld world;
  std::vector<std::string> started;
};

TEST_F(AssetBundleRecompressThreaded, FilesThatAreNotRewrittenAreCountedWithoutWork) {
  // All three files hold the bytes of a real bundle, so it can only be their names that keep them
  // from being rewritten.
  for (const char* n : {"version/x.ab", "luascript.assetbundle", "ui/atlas.png"}) dir.Write(std::string("in/") + n, Bundle("b"));
  AssetBundleRecompress r(5, 5, false);
  ASSERT_TRUE(Run(r, {"version/x.ab", "luascript.assetbundle", "ui/atlas.png"}));
  EXPECT_EQ(r.progress, 100);
  EXPECT_EQ(r.curCount, 3);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(r.isHaveError);
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(AssetBundleRecompressThreaded, ThreeBundlesOnFiveQueuesAreRewrittenAndAnExistingOutputIsKept) {
  for (const char* n : {"a.ab", "b.ab", "c.ab"}) dir.Write(std::string("in/") + n, Bundle(n));
  // This text is no bundle, so any rewrite of c.ab would show as changed content.
  dir.Write("out/c.ab", "already there");
  AssetBundleRecompress r(5, 5, true);
  ASSERT_TRUE(Run(r, {"a.ab", "b.ab", "c.ab"}));
  // Five queues are allowed but only three bundles exist, so three queues start and three finish.
  EXPECT_EQ(r.curStartingQueueCount, 3);
  EXPECT_EQ(r.curFinishQueue, 3);
  EXPECT_TRUE(r.isDone());
  EXPECT_EQ(r.progress, 100);
  EXPECT_EQ(started.size(), 2u);
  EXPECT_TRUE(IsRuntimeBundle(dir / "out/a.ab"));
  EXPECT_TRUE(IsRuntimeBundle(dir / "out/b.ab"));
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/c.ab"), "already there");
  EXPECT_FALSE(fs::exists(dir / "in/a.ab"));  // inputs deleted
  EXPECT_TRUE(fs::exists(dir / "in/c.ab"));   // skipped: left alone
}

TEST_F(AssetBundleRecompressThreaded, ABundleThatAlwaysFailsIsTriedMaxRetryPlusOneTimes) {
  dir.Write("in/bad.ab", "not a bundle");
  dir.Write("in/good.ab", Bundle("good.ab"));
  // One queue and a retry limit of 5. The first try plus five retries make the six starts expected
  // below, and since bad.ab comes first on the only queue, good.ab is reached only if the failure
  // does not stop it.
  AssetBundleRecompress r(1, 5, false);
  ASSERT_TRUE(Run(r, {"bad.ab", "good.ab"}));
  EXPECT_EQ(std::count(started.begin(), started.end(), (dir / "in/bad.ab").string()), 6);
  EXPECT_TRUE(r.isHaveError);
  // The error text is the reason with the input path put straight behind it, without a separator.
  EXPECT_EQ(r.errorMsg, "NotValidAssetBundle" + (dir / "in/bad.ab").string());
  EXPECT_EQ(r.progress, 100);  // the failed one counts as finished; the other goes on
  EXPECT_TRUE(IsRuntimeBundle(dir / "out/good.ab"));
  EXPECT_FALSE(fs::exists(dir / "out/bad.ab"));
}

TEST_F(AssetBundleRecompressThreaded, AnOutputFolderThatCannotBeMadeEndsEachBundleAndTheJob) {
  for (const char* n : {"a.ab", "sub/b.ab"}) dir.Write(std::string("in/") + n, Bundle(n));
  // A plain file now stands at the path of the output folder, so neither out/ nor out/sub/ can be
  // created.
  dir.Write("out", "a file where the output folder would be");
  AssetBundleRecompress r(2, 1, false);
  ASSERT_TRUE(Run(r, {"a.ab", "sub/b.ab"}));
  EXPECT_TRUE(r.isDone());
  EXPECT_TRUE(r.isHaveError);
  EXPECT_EQ(r.progress, 100);
  EXPECT_EQ(r.curFinishQueue, 2);
  // rfind with position 0 is a starts-with test. Two queues run, so the message may name either
  // bundle, and only the part common to both is compared.
  EXPECT_EQ(r.errorMsg.rfind("FailedWrite" + (dir / "in").string(), 0), 0u) << r.errorMsg;
}

TEST_F(AssetBundleRecompressThreaded, OneOfThreeBundlesDoneIs33Percent) {
  for (const char* n : {"a.ab", "b.ab", "c.ab"}) dir.Write(std::string("in/") + n, Bundle(n));
  // With a single queue the rewrites run one after another, so each start sees a settled count: 0
  // of 3, then 1 of 3, then 2 of 3.
  AssetBundleRecompress r(1, 0, false);
  std::vector<int32_t> progressAtStart;  // the job's progress as each rewrite starts
  // Takes the place of the fixture's hook, so started stays empty in this test.
  AssetBundleRecompress::StartEngineRecompress = [&](const std::string& in, const std::string& out,
                                                     const engine::BuildCompression& c, int priority) {
    progressAtStart.push_back(r.progress);
    return engine::AssetBundle::RecompressAssetBundleAsync(in, out, c, priority);
  };
  ASSERT_TRUE(Run(r, {"a.ab", "b.ab", "c.ab"}));
  EXPECT_EQ(progressAtStart, (std::vector<int32_t>{0, 33, 66}));
  EXPECT_EQ(r.progress, 100);
}

TEST_F(AssetBundleRecompressThreaded, ProgressIsTruncatedToWholePercent) {
  AssetBundleRecompress r(1, 0, false);
  // The total is set by hand and no file is involved: 1 * 100 / 3 gives 33, and 2 * 100 / 3 gives
  // 66, not 67.
  r.maxCount = 3;
  r.UpdateProgress();
  EXPECT_EQ(r.progress, 33);
  r.UpdateProgress();
  EXPECT_EQ(r.progress, 66);
  r.UpdateProgress();
  // The third call reaches 3 of 3; the fourth must not push the count past maxCount or the
  // progress past 100.
  r.UpdateProgress();
  EXPECT_EQ(r.curCount, 3);
  EXPECT_EQ(r.progress, 100);
}

TEST_F(AssetBundleRecompressThreaded, ScrambledPackagedBytesAreUnscrambledFirstAndADownloadedCopyIsKept) {
  std::string bytes = Bundle("p.ab");
  // Adds 9 to each byte modulo 256, so 250 becomes 3. The unsigned cast keeps the sum independent
  // of whether char is signed. Run must be given the same 9 to undo it.
  for (auto& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) + 9);
  std::string package = (dir / "app.zip").string();
  qrva::test::PackageBuilder().Add("assets/AssetBundles/Android/p.ab", bytes).Write(package);
  engine::Package::ClearShared();
  engine::Application::SetDataPath(package);
  VOVudu::Update::ContentSettings::EncryptOffset = 9;
  // Neither name is ever written to in/: p.ab exists only inside the package and d.ab only in the
  // persistent folder.
  dir.Write("persist/AssetBundles/Android/d.ab", "downloaded");

  AssetBundleRecompress r(2, 5, false);
  ASSERT_TRUE(Run(r, {"p.ab", "d.ab"}, 9));
  EXPECT_FALSE(r.isHaveError) << r.errorMsg;
  EXPECT_EQ(r.progress, 100);
  EXPECT_TRUE(IsRuntimeBundle(dir / "out/p.ab"));
  EXPECT_FALSE(fs::exists(dir / "out/p.ab_decrypt"));  // the unscrambled input is deleted after use
  EXPECT_FALSE(fs::exists(dir / "out/d.ab"));          // counted as finished, not rewritten
  // The engine is started once, on the unscrambled copy beside the output, and not at all for
  // d.ab.
  EXPECT_EQ(started, (std::vector<std::string>{(dir / "out/p.ab_decrypt").string()}));
}

TEST_F(AssetBundleRecompressThreaded, AnEmptyJobIsDoneAtOnce) {
  AssetBundleRecompress r(5, 5, false);
  ASSERT_TRUE(Run(r, {}));
  EXPECT_TRUE(r.isDone());
  // No bundle was counted, so the progress stays at 0. A caller has to wait on isDone, since 100
  // never comes for an empty list.
  EXPECT_EQ(r.progress, 0);
}

TEST_F(AssetBundleRecompressThreaded, LuaStartsAJobAndPollsIt) {
  dir.Write("in/a.ab", Bundle("a.ab"));
  qrva::test::LuaHarness lua(true);
  // The raw string is closed and reopened to splice in the two folders. The job is kept in the Lua
  // global r, so the later chunks can poll it.
  lua.Run(R"(
    r = VOVudu.Update.AssetBundleRecompress.New(2, 1, false)
    r:StartRecompressAssetBundles({"a.ab", "version/v.json"}, ")" + (dir / "in").string() + R"(/", ")" +
          (dir / "out").string() + R"(/", 0)
  )");
  ASSERT_TRUE(world.FramesUntil([&] { return lua.RunJoined("record(r.isDone)") == "true"; }));
  // version/v.json was never written to in/, yet it is counted: 2 of 2 without an error.
  EXPECT_EQ(lua.RunJoined("record(r.progress, r.curCount, r.isHaveError, r.errorMsg == '')"), "100 2 false true");
  EXPECT_TRUE(IsRuntimeBundle(dir / "out/a.ab"));
}

TEST_F(AssetBundleRecompressThreaded, LuaReachesTheRoutinesTheListAndADirectRewrite) {
  dir.Write("in/a.ab", Bundle("a.ab"));
  dir.Write("in/b.ab", Bundle("b.ab"));
  qrva::test::LuaHarness lua(true);
  lua.Run("IN, OUT = '" + (dir / "in").string() + "/', '" + (dir / "out").string() + "/'");
  // op is a direct rewrite outside the job. The waiting list is filled and emptied again within
  // one chunk, with no frame stepped in between, so the made-up x.ab and y.ab are not left for the
  // job's routine.
  EXPECT_EQ(lua.RunJoined(R"(
    r = VOVudu.Update.AssetBundleRecompress.New(2, 1, false)
    op = r:CreateRecompressAssetbundle(IN .. "b.ab", OUT .. "direct/b.ab", 2, 131072, 4)
    r:StartRecompressAssetBundles({"a.ab"}, IN, OUT, 0)
    local routines = r.curRoutineList
    record(#routines, routines[1].isRunning)
    r.waitRecompressAssetList = {"x.ab", "y.ab"}
    record(#r.waitRecompressAssetList, r.waitRecompressAssetList[2])
    r.waitRecompressAssetList = {}
  )"),
            "1 true 2 y.ab");
  ASSERT_TRUE(world.FramesUntil([&] { return lua.RunJoined("record(r.isDone and op.isDone)") == "true"; }));
  // The count is 1, for a.ab alone: the direct rewrite of b.ab does not enter the job's count.
  EXPECT_EQ(lua.RunJoined("record(op.success, op.outputPath == OUT .. 'direct/b.ab', r.curCount)"), "true true 1");
  EXPECT_TRUE(IsRuntimeBundle(dir / "out/direct/b.ab"));
  lua.Run("r:StopRoutines() r.curRoutineList = {}");
  EXPECT_EQ(lua.RunJoined("record(#r.curRoutineList)"), "0");
}

}  // namespace
