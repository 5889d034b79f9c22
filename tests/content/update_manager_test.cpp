#include "content/update_manager.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "content/content_settings.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/package.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/log_capture.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

using namespace VOVudu::Update;

namespace {

TEST(UpdateManager, CheckDataValidComparesMd5AndSizeAsExactText) {
  qrva::test::TempDir dir;
  auto file = dir.Write("a.ab", "hello").string();
  const std::string md5 = "5d41402abc4b2a76b9719d911017c592";
  struct Row {
    std::string size, md5;
    bool valid;
  } rows[] = {
      {"5", md5, true},       {"05", md5, false}, {" 5", md5, false}, {"5 ", md5, false},
      {"6", md5, false},      {"5", "5D41402ABC4B2A76B9719D911017C592", false},
      {"5", "", false},
  };
  for (const auto& r : rows) EXPECT_EQ(UpdateManager::CheckDataValid({"a.ab", r.size, r.md5}, file), r.valid) << r.size << " " << r.md5;
  EXPECT_FALSE(UpdateManager::CheckDataValid({"x", "-1", ""}, (dir / "missing").string()));
}

TEST(UpdateManager, Md5OfFilesTextsAndBytes) {
  qrva::test::TempDir dir;
  int64_t size = 0;
  EXPECT_EQ(UpdateManager::GetMd5((dir / "missing").string(), size), "");
  EXPECT_EQ(size, -1);
  EXPECT_EQ(UpdateManager::GetMd5(dir.Write("e", "").string(), size), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(size, 0);
  std::string big(3 << 20, 'q');
  EXPECT_EQ(UpdateManager::GetMd5(dir.Write("big", big).string(), size), UpdateManager::GetMd5(big));
  EXPECT_EQ(size, 3 << 20);
  EXPECT_EQ(UpdateManager::UserMd5("石桥"), UpdateManager::GetMd5(std::string_view("石桥")));
  EXPECT_EQ(UpdateManager::UserMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(UpdateManager, RootsFromTheSettings) {
  engine::Application::SetPersistentDataPath("/data/p");
  engine::Application::SetDataPath("/apps/game.zip");
  qrva::test::LogCapture log;
  UpdateManager m;
  EXPECT_EQ(UpdateManager::Instance, &m);
  m.ServerPath = "http://127.0.0.1:8000";
  EXPECT_EQ(m.GetLocalAssetInfoPath(), "jar:file:///apps/game.zip!/assets/AssetBundles/Android/version/AssetInfo.json");
  m.UpdateServerPath();
  EXPECT_EQ(m.GetAssetLocalPath("a.ab"), "/data/p/AssetBundles/Android/a.ab");
  EXPECT_EQ(m.GetAssetServerPath("a.ab"), "http://127.0.0.1:8000/AssetBundles/Android/a.ab");
  EXPECT_EQ(m.GetStreamingPath("a.ab"), "jar:file:///apps/game.zip!/assets/AssetBundles/Android/a.ab");
  EXPECT_EQ(m.GetBasePath(UpdateManager::AssetSource::None), "");
  EXPECT_EQ(log.Count("_localResRootPath:/data/p/AssetBundles/Android/"), 1);
  EXPECT_EQ(log.Count("_serverResRootPath:http://127.0.0.1:8000/AssetBundles/Android/"), 1);
  engine::Application::Reset();
}

TEST(UpdateManager, PackagedTableKeepsTheEarlierMd5OfAPath) {
  auto& table = UpdateManager::AssetMd5Info();
  table.Clear();
  table.Add({"a.assetbundle", "1", "early"});
  UpdateManager::AddPackagedList(ParseAssetList(R"([{"Path":"a.assetbundle","Size":"1","Md5":"late"},{"Path":"b","Size":"2","Md5":"m"}])"));
  EXPECT_EQ(table.Find("a.assetbundle")->Md5, "early");
  EXPECT_EQ(table.Find("b")->Md5, "m");
  table.Clear();
}

}  // namespace

namespace {

struct UpdateManagerInitThreaded : qrva::test::EngineTest {
  qrva::test::TempDir dir;
  UpdateManager* manager = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    UpdateManager::AssetMd5Info().Clear();
    manager = engine::GameObject::Create("Launch")->AddComponent<UpdateManager>();
  }
  void TearDown() override {
    UpdateManager::AssetMd5Info().Clear();
    ContentSettings::isDefaultCombineClientType = true;
    engine::Package::ClearShared();
    EngineTest::TearDown();
  }
  // Steps frames until done() (the package is read on a worker thread); the time-out fails the test.
  bool FramesUntil(const std::function<bool()>& done, std::source_location where = std::source_location::current()) {
    return qrva::test::FramesUntil(done, std::chrono::seconds(20), where);
  }
  void Package(const std::string& list) {
    qrva::test::PackageBuilder b;
    b.Add("assets/config.txt", "{}");
    if (!list.empty()) b.Add("assets/AssetBundles/Android/version/AssetInfo.json", list);
    std::string path = (dir / "app.zip").string();
    b.Write(path);
    engine::Application::SetDataPath(path);
  }
};

TEST_F(UpdateManagerInitThreaded, FillsThePackagedTableThenCallsBack) {
  Package(R"([{"Path":"ui/a.assetbundle","Size":"3","Md5":"m1"},{"Path":"AssetBundles","Size":"9","Md5":"m2"}])");
  UpdateManager::AssetMd5Info().Add({"ui/a.assetbundle", "1", "earlier"});
  int calls = 0;
  manager->InitLocalAssetInfo([&] { ++calls; });
  EXPECT_EQ(calls, 0);
  FramesUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(UpdateManager::AssetMd5Info().Find("ui/a.assetbundle")->Md5, "earlier");
  EXPECT_EQ(UpdateManager::AssetMd5Info().Find("AssetBundles")->Md5, "m2");
}

TEST_F(UpdateManagerInitThreaded, WithoutThePackagedListItKeepsAskingAndNeverCallsBack) {
  Package("");
  int calls = 0;
  manager->InitLocalAssetInfo([&] { ++calls; });
  FramesUntil([&] {
    int errors = 0;
    for (auto& [type, line] : logged) errors += type == engine::LogType::Error;
    return errors >= 3;
  });
  EXPECT_EQ(calls, 0);
  int errors = 0;
  for (auto& [type, line] : logged) errors += type == engine::LogType::Error && line.find("version/AssetInfo.json : ") != std::string::npos;
  EXPECT_GE(errors, 3);
}

TEST_F(UpdateManagerInitThreaded, ACombinedClientOfAnotherTypeCallsBackAtOnce) {
  ContentSettings::isDefaultCombineClientType = false;
  int calls = 0;
  manager->InitLocalAssetInfo([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(UpdateManager::AssetMd5Info().empty());
}

}  // namespace
