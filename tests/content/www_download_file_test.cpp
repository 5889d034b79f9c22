/*
 * Covers one service component in three groups: the pump that hands records posted through
 * HttpUtil to their callbacks, the asset list held in memory and written to disk by a thread of
 * its own, and the reader that loads text from the package or from an address. DownloadWorld
 * supplies the service and the frames; a test typically posts work, steps frames until a result
 * shows, and then checks memory, a file or the log. Settings and the MD5 list are static, so what
 * a test changes there is put back by its fixture or by the test itself.
 */
#include "content/www_download_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "content/asset_load_manager_plugins.h"
#include "content/asset_update_info.h"
#include "content/content_settings.h"
#include "content/download_test_support.h"
#include "content/string_encrypt.h"
#include "content/update_manager.h"
#include "engine/package.h"
#include "support/log_capture.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

using Assets::Code::_Net::HttpUtil;
using Assets::Code::_Net::WwwDownLoadFile;
using VOVudu::Update::AssetUpdateInfo;
namespace fs = std::filesystem;

namespace {

// --- the callback pump

TEST(WwwDownLoadFilePump, InstanceIsFoundOnMainScritpAndNullWithoutIt) {
  // Starts from an empty scene, so that no object left by an earlier test can answer the first
  // lookup.
  engine::Player::Reset();
  EXPECT_EQ(WwwDownLoadFile::Instance(), nullptr);
  auto go = engine::GameObject::Create("MainScritp");
  // The test adds no component itself: once the object exists, the lookup has to yield one that
  // sits on it, and a second lookup has to yield the same one.
  WwwDownLoadFile* service = WwwDownLoadFile::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(go->GetComponent<WwwDownLoadFile>(), service);
  EXPECT_EQ(WwwDownLoadFile::Instance(), service);
  engine::Player::Reset();
  // The lookup must not hand out the component that went away with the scene.
  EXPECT_EQ(WwwDownLoadFile::Instance(), nullptr);
}

TEST(WwwDownLoadFilePump, ACallbackThatRaisesIsNotDeliveredAgain) {
  qrva::test::DownloadWorld world;
  qrva::test::LogCapture log;
  int finalCalls = 0, progressCalls = 0, laterCalls = 0;
  std::vector<int32_t> progressSeen;
  auto progress = HttpUtil::CreateThreadCallBack(HttpUtil::ThreadCallBack::Progress, [&](int32_t n) {
    progressSeen.push_back(n);
    if (++progressCalls == 1) throw std::runtime_error("progress failed");
  }, 0);
  HttpUtil::UpdateProgressCallback(progress, HttpUtil::ThreadCallBack::Progress, 500, false);
  HttpUtil::CreateThreadCallBack(HttpUtil::ThreadCallBack::Final, [&](int32_t) {
    ++finalCalls;
    throw std::runtime_error("result failed");
  }, 0);
  // The last argument is the value a Final record hands to its callback: with 1 here, a single
  // delivery brings laterCalls to 1.
  HttpUtil::CreateThreadCallBack(HttpUtil::ThreadCallBack::Final, [&](int32_t r) { laterCalls += r; }, 1);

  world.Frame();  // the progress callback raises: the pump ends for this frame
  world.Frame();  // the first result raises
  world.Frame();  // the second result
  world.Frame();
  // One progress call in each of the four frames. The amount is cleared although the first call
  // raised; otherwise the second frame would report 500 again.
  EXPECT_EQ(progressSeen, (std::vector<int32_t>{500, 0, 0, 0}));  // the 500 bytes once only
  // A raising callback ends the pass, so a result record that stayed in the queue would raise in
  // every frame and keep the second result from ever being reached.
  EXPECT_EQ(finalCalls, 1);
  EXPECT_EQ(laterCalls, 1);
  EXPECT_EQ(world.service->PendingThreadCallBacks(), 1u);  // the progress record stays
  EXPECT_TRUE(log.Contains("progress failed"));
  EXPECT_TRUE(log.Contains("result failed"));
}

TEST(WwwDownLoadFilePump, ARecordPostedByACallbackIsDeliveredInTheSamePass) {
  qrva::test::DownloadWorld world;
  std::vector<int> order;
  HttpUtil::CreateThreadCallBack(HttpUtil::ThreadCallBack::Final, [&](int32_t) {
    order.push_back(1);
    // This record is added while the pump is still working through the others, so the pump has to
    // cope with a list that grows under it and must not hold a lock that posting needs.
    HttpUtil::CreateThreadCallBack(HttpUtil::ThreadCallBack::Final, [&](int32_t) { order.push_back(2); }, 0);
  }, 0);
  world.Frame();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(world.service->PendingThreadCallBacks(), 0u);
}

// --- the in-game asset list (the writer thread runs: "Threaded")

class InGameAssetListThreaded : public ::testing::Test {
 protected:
  InGameAssetListThreaded() : world(dir.str()) {}
  // The setting is static, so a test that turned it off would otherwise change the tests after it.
  ~InGameAssetListThreaded() override { VOVudu::Update::ContentSettings::isDefaultCombineClientType = true; }

  fs::path ListFile() const { return dir / "AssetBundles/Android/version/AssetInfo.json"; }
  // Size is a JSON string here, not a number, and the Md5 is 32 times the letter a, so an update
  // with another letter can be told from the loaded entry.
  static std::string Entry(const std::string& path, const std::string& size = "10") {
    return R"({"Path":")" + path + R"(","Size":")" + size + R"(","Md5":")" + std::string(32, 'a') + R"("})";
  }
  // Reads the list through SetAssetInfos and waits until it is loaded.
  void Load() {
    world.service->SetAssetInfos();
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(world.FramesUntil([&] { return world.service->isLocalAssetInfoLoaded(); }));
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (auto& e : world.service->LocalAssetInfoList()) out.push_back(e.Path);
    return out;
  }
  // Waits until the list file's text changes from `before`, and returns it.
  std::string WrittenAfter(const std::string& before) {
    std::string text;
    // The step is empty because the writer thread needs no frames; the file is only polled. If it
    // does not change in time, the returned text equals before and the caller's check fails.
    qrva::test::RunUntil([] {}, [&] {
      text = qrva::test::TempDir::Read(ListFile());
      return text != before;
    });
    return text;
  }
  static std::vector<std::string> PathsOf(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& e : VOVudu::Update::ParseAssetList(text, false)) out.emplace_back(e.Path);
    return out;
  }

  // The order of these two members matters: the world is built on the folder's path, and as
  // members are destroyed in reverse, it goes before the folder does.
  qrva::test::TempDir dir;
  qrva::test::DownloadWorld world;
};

TEST_F(InGameAssetListThreaded, AnUpdatedEntryLeavesItsPlaceToTheLastOne) {
  const std::string before = "[" + Entry("a") + "," + Entry("b") + "," + Entry("c") + "," + Entry("d") + "," +
                             Entry("e") + "]";
  dir.Write("AssetBundles/Android/version/AssetInfo.json", before);
  Load();
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  world.service->UpdateAssetInfo("c", true, std::string(32, 'b'), "10");  // isEnd: merges at once
  // The last entry fills the gap and the new one is appended: c at index 2 gives way to e, which
  // leaves a, b, e, d, and then c is added. Nothing may therefore rely on the order of the list
  // staying the same over an update.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "b", "e", "d", "c"}));
  std::string written = WrittenAfter(before);
  EXPECT_EQ(PathsOf(written), (std::vector<std::string>{"a", "b", "e", "d", "c"}));
  // Searching the raw text also fixes the order of the fields and the absence of spaces, which the
  // parsed comparison above would let pass.
  EXPECT_NE(written.find(R"({"Path":"c","Size":"10","Md5":")" + std::string(32, 'b') + R"("})"), std::string::npos);
}

TEST_F(InGameAssetListThreaded, SmallFilesAddNoPendingSizeAndLargeOnesMergeAtTheLimit) {
  dir.Write("AssetBundles/Android/version/AssetInfo.json", "[" + Entry("a") + "]");
  Load();
  // The pending size counts whole kilobytes: 1023 / 1024 gives 0, just as 3000 bytes count as 2 in
  // a later test.
  world.service->UpdateAssetInfo("small", false, std::string(32, 'c'), "1023");
  EXPECT_EQ(world.service->curCacheWriteSize(), 0.0f);
  // With false, a pending size of 0 means there is nothing to merge, so the small entry keeps
  // waiting; with true it is merged regardless.
  world.service->WriteAssetInfoImmediately(false);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a"}));
  world.service->WriteAssetInfoImmediately(true);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "small"}));

  // 10240 * 1024 bytes are 10,240 KB. One such file stays below the limit and two reach it, so the
  // merge happens without isEnd.
  const std::string tenMb = std::to_string(10240 * 1024);
  world.service->UpdateAssetInfo("big1", false, std::string(32, 'd'), tenMb);
  EXPECT_EQ(world.service->curCacheWriteSize(), 10240.0f);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "small"}));
  world.service->UpdateAssetInfo("big2", false, std::string(32, 'd'), tenMb);  // 20,480 KB: merges
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "small", "big1", "big2"}));
  // The merge sets the counter back; left standing, it would make each later report merge at once.
  EXPECT_EQ(world.service->curCacheWriteSize(), 0.0f);
}

TEST_F(InGameAssetListThreaded, AnEmptySetIsNeverWritten) {
  // The space between the brackets is deliberate test data: a rewrite of the empty set without it
  // would show in the comparison.
  dir.Write("AssetBundles/Android/version/AssetInfo.json", "[ ]");
  Load();
  world.service->WriteAssetInfoImmediately(true);
  // There is no event to wait for when nothing is supposed to happen, so the test can only let
  // time pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three writer passes
  EXPECT_EQ(qrva::test::TempDir::Read(ListFile()), "[ ]");
}

TEST_F(InGameAssetListThreaded, TheLastMergeIsWrittenWhenTheServiceGoes) {
  VOVudu::Update::ContentSettings::isDefaultCombineClientType = false;  // no list to read: starts empty
  Load();
  // isEnd merges the entry into the list at once; without that it would still be pending when the
  // reset comes.
  world.service->UpdateAssetInfo("x.ab", true, std::string(32, 'e'), "2048");
  engine::Player::Reset();  // destroys the service at once: the writer flushes and is joined
  EXPECT_EQ(PathsOf(qrva::test::TempDir::Read(ListFile())), (std::vector<std::string>{"x.ab"}));
}

TEST_F(InGameAssetListThreaded, AReportedFileWithoutMd5IsMeasuredOrSkipped) {
  VOVudu::Update::ContentSettings::isDefaultCombineClientType = false;
  Load();
  // The file lies under AssetBundles/Android/, while the reports below name it from that folder
  // down.
  dir.Write("AssetBundles/Android/data/here.ab", std::string(3000, 'x'));
  // The missing file is reported first, so its failed measurement must not hold up the one after
  // it.
  world.service->UpdateAssetInfo("data/missing.ab", false, "", "");
  world.service->UpdateAssetInfo("data/here.ab", false, "", "");
  // The files are measured off the main thread; the results come back at frame boundaries.
  ASSERT_TRUE(world.FramesUntil([&] { return world.service->curCacheWriteSize() > 0; }));
  // 3000 bytes hold 2 whole kilobytes, and the missing file adds nothing. The entry itself keeps
  // the size in bytes, as checked below.
  EXPECT_EQ(world.service->curCacheWriteSize(), 2.0f);
  world.service->WriteAssetInfoImmediately(false);
  auto list = world.service->LocalAssetInfoList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Path, "data/here.ab");
  EXPECT_EQ(list[0].Size, "3000");
  EXPECT_EQ(list[0].Md5.size(), 32u);
  // Trailing text makes the size invalid and raises in the caller; a lenient parse such as
  // std::stoi would have read 12.
  EXPECT_THROW(world.service->UpdateAssetInfo("bad", false, std::string(32, 'f'), "12kb"), std::invalid_argument);
}

TEST_F(InGameAssetListThreaded, ReportsBeforeTheListIsReadWaitForIt) {
  dir.Write("AssetBundles/Android/version/AssetInfo.json", "[" + Entry("a") + "]");
  // isEnd asks for a merge, but the list is not read yet: a set written now would lack the entry
  // a, which only the file holds.
  world.service->UpdateAssetInfo("early", true, std::string(32, 'a'), "10");
  EXPECT_FALSE(world.service->isLocalAssetInfoLoaded());
  Load();
  world.service->WriteAssetInfoImmediately(false);  // pending size 0: nothing yet
  // Ten bytes count as 0 KB, so early is still pending; isEnd on this report merges both, in the
  // order they were reported.
  world.service->UpdateAssetInfo("late", true, std::string(32, 'a'), "10");
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "early", "late"}));
}

}  // namespace

// --- the package and address reader (the engine's web request runs a worker: "Threaded")

namespace {

class WwwLoadFileThreaded : public ::testing::Test {
 protected:
  // The persistent root is a subfolder, which keeps the files the service writes apart from the
  // package in dir itself.
  WwwLoadFileThreaded() : world((dir / "persist").string()) { VOVudu::Update::AssetLoadManagerPlugins::Reset(); }
  ~WwwLoadFileThreaded() override {
    VOVudu::Update::ContentSettings::EncryptOffset = 0;
    VOVudu::Update::ContentSettings::isDefaultCombineClientType = true;
    // A destructor's body runs before the members are destroyed, so the shared package is dropped
    // while its archive still exists.
    engine::Package::ClearShared();
    VOVudu::Update::AssetLoadManagerPlugins::Reset();
  }
  // A package whose entries under the packaged content folder have every byte shifted up by offset.
  void MakePackage(const std::string& name, std::string bytes, uint8_t offset) {
    // The sum wraps at 256: with an offset of 7, byte 250 becomes 1. Reading has to subtract with
    // the same wrap.
    for (auto& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) + offset);
    std::string path = (dir / "app.zip").string();
    qrva::test::PackageBuilder().Add("assets/AssetBundles/Android/" + name, bytes).Write(path);
    engine::Package::ClearShared();
    engine::Application::SetDataPath(path);
  }

  qrva::test::TempDir dir;
  qrva::test::DownloadWorld world;
};

TEST_F(WwwLoadFileThreaded, PackFileWithAByteOffsetGivesThePlainTextAndLeavesAPlainCopy) {
  MakePackage("config/hints.txt", "plain 文本", 7);
  VOVudu::Update::ContentSettings::EncryptOffset = 7;
  std::optional<std::string> text;
  // The last argument chooses the source: true reads packaged content by its relative name, false
  // takes the address as given.
  world.service->LoadFile("config/hints.txt", [&](const std::string& t) { text = t; }, true);
  ASSERT_TRUE(world.FramesUntil([&] { return text.has_value(); }));
  EXPECT_EQ(*text, "plain 文本");
  // The copy holds the decoded text, so the offset must not be taken off again when it is read
  // later.
  EXPECT_EQ(qrva::test::TempDir::Read(VOVudu::Update::ContentSettings::PersistentRoot() + "config/hints.txt"),
            "plain 文本");
}

// With an asset-name key the packaged file is found under the scramble of its packaged MD5 only.
TEST_F(WwwLoadFileThreaded, PackFileWithANameKeyIsReadUnderItsScrambledName) {
  const std::string md5 = "0123456789abcdef0123456789abcdef";
  const std::string key = "k3y9ab12";
  auto scrambled = Assets::Plugins::Scripts::StringEncrypt::Encrypt(md5, key);
  ASSERT_TRUE(scrambled);
  MakePackage(*scrambled, "scrambled text", 0);
  // The way leads from the plain path to its MD5 and from there to the scrambled name, so both
  // this entry and the key have to be in place before LoadFile.
  VOVudu::Update::UpdateManager::AssetMd5Info().Add({"config/names.txt", "14", md5});
  VOVudu::Update::ContentSettings::assetNameKey = key;
  std::optional<std::string> text;
  qrva::test::LogCapture log;
  world.service->LoadFile("config/names.txt", [&](const std::string& t) { text = t; }, true);
  // The log line ends the wait as well, so a failed lookup shows at once instead of running into
  // the time limit.
  bool answered = world.FramesUntil([&] { return text.has_value() || log.Contains("config/names.txt : "); });
  // The fixture does not restore the key or the MD5 list, so both are cleared before an assertion
  // can leave the test.
  VOVudu::Update::ContentSettings::assetNameKey.clear();
  VOVudu::Update::UpdateManager::AssetMd5Info().Clear();
  ASSERT_TRUE(answered);
  EXPECT_EQ(text, std::optional<std::string>("scrambled text"));
}

TEST_F(WwwLoadFileThreaded, OnAnotherClientTypeTheAnswerIsEmptyOneFrameLater) {
  VOVudu::Update::ContentSettings::isDefaultCombineClientType = false;
  std::optional<std::string> text;
  world.service->LoadFile("config/hints.txt", [&](const std::string& t) { text = t; }, true);
  // Even an answer that needs no reading waits for the next frame, so the callback does not run
  // inside LoadFile.
  EXPECT_FALSE(text.has_value());
  world.Frame();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "");
}

TEST_F(WwwLoadFileThreaded, AFileIsReadByItsPathAsGivenAndAFailureOnlyLogs) {
  // Capitals in the folder and the file name show that the path is not lowered on its way, which
  // would miss the file where case counts.
  auto file = dir.Write("persist/Data/Mixed.txt", "mixed case");
  std::optional<std::string> text;
  world.service->LoadFile("file://" + file.string(), [&](const std::string& t) { text = t; }, false);
  ASSERT_TRUE(world.FramesUntil([&] { return text.has_value(); }));
  EXPECT_EQ(*text, "mixed case");

  qrva::test::LogCapture log;
  bool called = false;
  std::string missing = "file://" + (dir / "persist/none.txt").string();
  world.service->LoadFile(missing, [&](const std::string&) { called = true; }, false);
  ASSERT_TRUE(world.FramesUntil([&] { return log.Contains(missing + " : "); }));
  // A failed load gives no callback at all, so code that waits for the text gets no signal from
  // it.
  EXPECT_FALSE(called);
}

}  // namespace
