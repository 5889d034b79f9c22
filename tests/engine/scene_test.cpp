/*
 * Checks how scenes and object templates become live objects, and how layer names map to numbers.
 * Scenes are registered with SceneManager as JSON or as a function, then loaded at once with
 * LoadSceneNow or at the end of the frame with LoadScene. JSON components are resolved by name
 * through ComponentRegistry, so the fixture registers its component type before a test parses
 * anything that uses it. Mistakes in names or data are expected to end up in the log and not to
 * stop the load.
 */
#include "engine/scene.h"

#include "engine/layer_mask.h"
#include "support/engine_test.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::SceneManager;

// Records what is visible at the moment of Awake, which a test could no longer tell apart once
// loading has finished.
struct Launcher : Component {
  bool UseSdk = false;
  std::string title;
  glm::vec3 offset{0};
  bool sawFieldsInAwake = false;
  bool sawSiblingInAwake = false;
  void Awake() override {
    sawFieldsInAwake = UseSdk;
    sawSiblingInAwake = static_cast<bool>(GameObject::Find("Sibling"));
  }
};

class SceneTest : public qrva::test::EngineTest {
 protected:
  // The base set-up goes first, then the registration that ties the type and field names used in
  // JSON to the C++ members. "nope" in a later test is unknown because it has no Field entry here.
  void SetUp() override {
    EngineTest::SetUp();
    engine::ComponentRegistry::Register<Launcher>("Launcher")
        .Field("UseSdk", &Launcher::UseSdk)
        .Field("title", &Launcher::title)
        .Field("offset", &Launcher::offset);
  }
};

// Sibling comes after Launch on purpose: Launcher can find it in Awake only if all objects are
// built before the first Awake.
const char* kLaunch = R"({"objects": [
  {"name": "Launch", "layer": "UI", "tag": "Respawn",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "Launcher", "fields": {"UseSdk": true, "title": "启动", "offset": [0, 1, 0]}}],
   "children": [{"name": "Panel", "active": false, "children": [{"name": "Bar"}]}]},
  {"name": "Sibling"}
]})";

TEST_F(SceneTest, JsonSceneBuildsObjectsAndSetsFieldsBeforeAwake) {
  SceneManager::AddScene("Launch", nlohmann::json::parse(kLaunch));
  ASSERT_TRUE(SceneManager::LoadSceneNow("Launch"));
  auto launch = GameObject::Find("Launch");
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->layer(), engine::LayerMask::NameToLayer("UI"));
  EXPECT_EQ(launch->tag(), "Respawn");
  EXPECT_NEAR(launch->transform()->position().y, 2, 1e-5);
  EXPECT_NEAR(launch->transform()->localEulerAngles().y, 90, 1e-3);
  auto* l = launch->GetComponent<Launcher>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->title, "启动");
  EXPECT_EQ(l->offset, glm::vec3(0, 1, 0));
  EXPECT_TRUE(l->sawFieldsInAwake);
  EXPECT_TRUE(l->sawSiblingInAwake);  // the whole scene exists before the first Awake
  // The path lookup on GameObject skips the inactive Panel, while the lookup on Transform goes
  // through it and reaches Bar.
  EXPECT_FALSE(GameObject::Find("Launch/Panel"));
  EXPECT_NE(launch->transform()->Find("Panel/Bar"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Launch");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
}

TEST_F(SceneTest, LoadingASceneKeepsOnlyDontDestroyOnLoadObjects) {
  SceneManager::AddScene("First", [] { GameObject::Create("FirstObject"); });
  SceneManager::AddScene("Second", [] { GameObject::Create("SecondObject"); });
  std::vector<std::pair<std::string, int>> loaded;
  SceneManager::AddSceneLoaded([&](const engine::Scene& s) { loaded.emplace_back(s.name, s.buildIndex); });
  SceneManager::LoadSceneNow(0);
  // Created while First is the loaded scene, so without the DontDestroyOnLoad mark these objects
  // would go with it. Marking the root is enough to keep the child.
  auto keeper = GameObject::Create("GameManager");
  auto keeperChild = GameObject::Create("Child", keeper);
  GameObject::DontDestroyOnLoad(keeper.get());
  auto first = GameObject::Find("FirstObject");

  SceneManager::LoadScene("Second");
  EXPECT_TRUE(first);  // a load waits for the end of the frame
  Frames(1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(keeper);
  EXPECT_TRUE(keeperChild);
  EXPECT_TRUE(GameObject::Find("SecondObject"));
  // Both ways of loading notify the listener, and build indices follow the order of the AddScene
  // calls.
  EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int>>{{"First", 0}, {"Second", 1}}));
}

TEST_F(SceneTest, UnknownScenesAndTypesAreReportedNotFatal) {
  EXPECT_FALSE(SceneManager::LoadSceneNow("Nowhere"));
  // An index out of range is logged by the call itself; no frame is run in this test.
  SceneManager::LoadScene(7);
  // The unknown type is skipped and the next component is still added. Likewise a bad field does
  // not cost the object its Launcher.
  auto obj = engine::Instantiate(nlohmann::json::parse(
      R"({"name": "T", "components": [{"type": "Missing"}, {"type": "Launcher", "fields": {"nope": 1, "UseSdk": "x"}}]})"));
  ASSERT_TRUE(obj);
  EXPECT_NE(obj->GetComponent<Launcher>(), nullptr);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 4);  // two unknown scenes, the missing type, the bad value
  EXPECT_EQ(CountLogged(engine::LogType::Warning), 1);  // the unknown field
}

TEST_F(SceneTest, TemplateInstantiatesUnderAParent) {
  auto parent = GameObject::Create("Parent");
  auto obj = engine::Instantiate(nlohmann::json::parse(R"({"name": "Item", "transform": {"position": [0, 1, 0]}})"),
                                 parent);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->transform()->parent(), parent->transform());
  EXPECT_TRUE(GameObject::Find("Parent/Item"));
}

TEST(LayerMaskNames, StandardLayersAtTheirPlacesAndProjectLayersDefined) {
  struct Row {
    const char* name;
    int index;
  };
  for (Row r : {Row{"Default", 0}, Row{"TransparentFX", 1}, Row{"Ignore Raycast", 2}, Row{"Water", 4}, Row{"UI", 5},
                Row{"", -1}, Row{"NoSuchLayer", -1}})
    EXPECT_EQ(engine::LayerMask::NameToLayer(r.name), r.index) << r.name;
  // Project layers are required to sit at 8 or above without fixing their exact numbers, and each
  // name has to survive the trip to a number and back.
  for (const char* n : {"UIElement", "MainPlayer", "Monster", "Player", "Npc", "Ground", "Collider", "Terrain",
                        "Collection", "Stone"}) {
    int l = engine::LayerMask::NameToLayer(n);
    EXPECT_GE(l, 8) << n;
    EXPECT_EQ(engine::LayerMask::LayerToName(l), n);
  }
  // Default is bit 0 and Water bit 4, so the mask is 1 + 16 = 17; an unknown name adds no bit.
  EXPECT_EQ(engine::LayerMask::GetMask({"Default", "Water", "Nope"}), 1 | 16);
}

}  // namespace
