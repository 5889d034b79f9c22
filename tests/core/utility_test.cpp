#include "core/utility.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_setting.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "support/engine_test.h"
#include "support/temp_dir.h"

namespace {

using VOVudu::Utility;
using P = Utility::Platform;

class UtilityTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameSetting::Reset();
    engine::Prefs::SetFilePath((dir.path() / "prefs.json").string());
  }
  void TearDown() override {
    GameSetting::Reset();
    EngineTest::TearDown();
  }
  qrva::test::TempDir dir;
};

TEST_F(UtilityTest, PackagedAndPersistentRootsPerPlatform) {
  struct Row {
    P platform;
    bool pre, ios, ab;
    const char* root;
  } rows[] = {
      {P::Android, true, false, false, "jar:file:///app.apk!/assets/"},
      {P::Android, false, true, true, "/app.apk!assets/"},
      {P::IPhonePlayer, false, false, false, "/app.apk/Raw/"},
      {P::IPhonePlayer, false, true, false, "file:///app.apk/Raw/"},
      {P::WindowsEditor, true, false, true, "/app.apk/../../game/Game_Data/StreamingAssets/"},
      {P::WindowsPlayer, true, false, true, "file:////stream/"},
      {P::Other, false, false, false, "/stream/"},
  };
  for (const auto& r : rows) {
    Utility::Folders f{r.platform, "/app.apk", "/data", "/stream"};
    EXPECT_EQ(Utility::StreamingRootPath(f, r.pre, r.ios, r.ab), r.root) << int(r.platform);
  }
  Utility::Folders android{P::Android, "/app.apk", "/data", "/stream"};
  EXPECT_EQ(Utility::StreamingAssetPath(android, true, false, false), "jar:file:///app.apk!/assets/AssetBundles/Android/");
  Utility::Folders iphone{P::IPhonePlayer, "/app", "/data", "/stream"};
  EXPECT_EQ(Utility::StreamingAssetPath(iphone, false, false, false), "/app/Raw/AssetBundles/IOS/");
  GameSetting::isChangeAssetRoot = true;
  EXPECT_EQ(Utility::StreamingAssetPath(iphone, false, false, false), "/app/Raw/");

  EXPECT_EQ(Utility::PersistantRootPath(android), "/data/AssetBundles/Android/");
  EXPECT_EQ(Utility::PersistantRootPath({P::OSXEditor, "/app", "/data", ""}), "/data/AssetBundles/IOS/");
  EXPECT_EQ(Utility::PersistantRootPath({P::WindowsPlayer, "/app", "/data", ""}), "/data/AssetBundles/Windows/");
  GameSetting::isMicroend = true;
  EXPECT_EQ(Utility::PersistantRootPath({P::WindowsPlayer, "/app", "/data", ""}),
            "/app/StreamingAssets/AssetBundles/Download/");
  EXPECT_EQ(Utility::PersistantRootPath({P::Other, "/app", "/data", ""}), "/data/AssetBundles/Windows/");
}

TEST_F(UtilityTest, CombinedClientTypeAndChannel) {
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  engine::Application::SetPersistentDataPath("/data");
  GameSetting::channel = "main";
  GameSetting::otherChannel = "other";

  // Not a combined client: the stored type plays no part.
  Utility::SetCombineClientType("5");
  EXPECT_EQ(Utility::GetCombineClientPersistantPath(), "/data/AssetBundles/Android/");
  EXPECT_TRUE(Utility::IsDefaultCombineClientType());
  EXPECT_EQ(Utility::GetChannel(), "main");

  GameSetting::isCombineClient = true;
  EXPECT_EQ(Utility::GetCombineClientType(), "5");
  EXPECT_FALSE(Utility::IsDefaultCombineClientType());
  EXPECT_EQ(Utility::GetChannel(), "other");
  EXPECT_EQ(Utility::GetCombineClientPersistantPath(), "/data/AssetBundles/Android/5/");

  // An empty stored type falls back to the default one; setting an empty type is ignored.
  engine::Prefs::SetString(Utility::CombineClinetTypePrefsKey, "");
  EXPECT_EQ(Utility::GetCombineClientType(), "4");
  EXPECT_TRUE(Utility::IsDefaultCombineClientType());
  EXPECT_EQ(Utility::GetChannel(), "main");
  Utility::SetCombineClientType("");
  EXPECT_EQ(engine::Prefs::GetString(Utility::CombineClinetTypePrefsKey), "");
}

TEST_F(UtilityTest, UserMd5IsTheLowercaseHexDigestOfTheBytes) {
  std::string binary;
  for (int i = 0; i < 5 * 256; ++i) binary += static_cast<char>(i & 255);
  const struct {
    std::string text;
    const char* md5;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"石桥晚灯", "4d634ae632152c56d5c58c76668d83de"},  // UTF-8 bytes as they stand
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {binary, "82829f1f3f2bb0f18b25f278e5bba8bd"},  // every byte value, NUL included
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::UserMd5(c.text), c.md5) << c.text.size() << " bytes";
}

TEST_F(UtilityTest, SceneFunctions) {
  auto root = engine::GameObject::Create("root");
  auto a = engine::GameObject::Create("a", root);
  auto b = engine::GameObject::Create("b", a);
  auto c = engine::GameObject::Create("b", root);  // a later match in child order
  EXPECT_EQ(Utility::SearchHierarchyForTransform(root.get(), "b"), b->transform());
  EXPECT_EQ(Utility::SearchHierarchyForTransform(root.get(), ""), root->transform());
  EXPECT_EQ(Utility::SearchHierarchyForTransform(root.get(), "root"), root->transform());
  EXPECT_EQ(Utility::SearchHierarchyForTransform(static_cast<engine::GameObject*>(nullptr), "b"), nullptr);
  EXPECT_EQ(Utility::SearchHierarchyForTransform(static_cast<engine::Transform*>(nullptr), "b"), nullptr);
  EXPECT_EQ(Utility::SearchHierarchyForTransform(root.get(), "none"), nullptr);
  EXPECT_TRUE(Utility::HasChild(root.get(), "a/b"));
  EXPECT_FALSE(Utility::HasChild(root.get(), "b/a"));
  EXPECT_FALSE(Utility::HasChild(nullptr, "a"));

  b->transform()->SetLocalPosition({1, 2, 3});
  b->transform()->SetLocalScale({2, 2, 2});
  Utility::SetParent(b.get(), c.get(), false);
  EXPECT_EQ(b->transform()->parent(), c->transform());
  EXPECT_EQ(b->transform()->localPosition(), glm::vec3(1, 2, 3));
  Utility::SetParent(b.get(), root.get(), true);
  EXPECT_EQ(b->transform()->localPosition(), glm::vec3(0));
  EXPECT_EQ(b->transform()->localScale(), glm::vec3(1));
  Utility::SetParent(b.get(), nullptr, true);
  EXPECT_EQ(b->transform()->parent(), root->transform());

  // The UI layer greys; here a stand-in notes what it is asked to do.
  static std::vector<std::pair<engine::Image*, bool>> greyed;
  greyed.clear();
  Utility::imageGray = [](engine::Image* image, bool value) { greyed.emplace_back(image, value); };
  auto* image = a->AddComponent<engine::Image>();
  auto* button = b->AddComponent<engine::Button>();
  a->SetActive(false);
  Utility::SetEnableColor(root.get(), false, false);
  EXPECT_EQ(greyed, (std::vector<std::pair<engine::Image*, bool>>{{image, false}}));  // inactive ones included
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_FALSE(button->interactable);
  Utility::SetEnableColor(static_cast<engine::Component*>(button), true, true);
  EXPECT_EQ(greyed.size(), 1u);  // b's subtree only
  Utility::SetEnableColor(root.get(), true, true);
  EXPECT_EQ(greyed.back(), std::make_pair(image, true));
  EXPECT_FALSE(image->raycastTarget);  // includeCollider leaves the hit-test flag alone
  EXPECT_TRUE(button->interactable);
  EXPECT_THROW(Utility::SetEnableColor(static_cast<engine::GameObject*>(nullptr), true, true), std::invalid_argument);
  // Without the UI layer the images keep their look and the rest still happens.
  Utility::imageGray = nullptr;
  Utility::SetEnableColor(root.get(), false, false);
  EXPECT_EQ(greyed.size(), 2u);
  EXPECT_FALSE(button->interactable);
}

TEST(UtilityThreaded, OpenFileNeverGoesThroughAShell) {
  qrva::test::TempDir dir;
  // A path that a shell would read as two commands is one argument to the opener; whether the
  // opener exists here or not, nothing named by the path's tail runs.
  std::string marker = (dir.path() / "ran").string();
  Utility::StartProcess("x; touch " + marker);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
