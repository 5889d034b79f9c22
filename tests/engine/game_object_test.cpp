/*
 * Takes objects and components through creation, activation, updates and destruction, and checks
 * which callbacks run and when. Activation calls back at once, while Start and Destroy wait for
 * the frame, so the tests look at their counters both before and after running one. Handles read
 * null once their object is destroyed, which is how the tests see that it is gone.
 */
#include "engine/game_object.h"

#include "engine/component_registry.h"
#include "support/engine_test.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Handle;
using engine::Player;

// Tallies each callback. updatesAtStart begins at -1, so a Start that never ran differs from one
// that ran before the first Update, which leaves 0.
struct Counts : Component {
  int awake = 0, enable = 0, start = 0, update = 0, disable = 0, destroy = 0;
  int updatesAtStart = -1;
  void Awake() override { ++awake; }
  void OnEnable() override { ++enable; }
  void Start() override {
    ++start;
    updatesAtStart = update;
  }
  void Update() override { ++update; }
  void OnDisable() override { ++disable; }
  void OnDestroy() override { ++destroy; }
};

using GameObjectTest = qrva::test::EngineTest;

TEST_F(GameObjectTest, InactiveObjectGetsNoCallbackUntilActivated) {
  auto parent = GameObject::Create("Parent");
  parent->SetActive(false);
  auto child = GameObject::Create("Child", parent);
  auto* c = child->AddComponent<Counts>();
  Frames(3);
  // Counts only go up, so a sum of zero means that none of the four callbacks ran.
  EXPECT_EQ(c->awake + c->enable + c->start + c->update, 0);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(c->awake, 1);
  EXPECT_EQ(c->enable, 1);
  EXPECT_EQ(c->start, 0);  // Start waits for the next frame
  Frames(1);
  EXPECT_EQ(c->start, 1);
  EXPECT_EQ(c->updatesAtStart, 0);
  EXPECT_EQ(c->update, 1);

  parent->SetActive(false);
  EXPECT_EQ(c->disable, 1);
  Frames(1);
  EXPECT_EQ(c->update, 1);
  parent->SetActive(true);
  EXPECT_EQ(c->awake, 1);
  EXPECT_EQ(c->enable, 2);
  Frames(1);
  // A second activation repeats OnEnable only; Awake and Start run once in a component's life.
  EXPECT_EQ(c->start, 1);
}

TEST_F(GameObjectTest, DisabledComponentIsNotStartedUntilEnabled) {
  auto go = GameObject::Create("G");
  go->SetActive(false);
  auto* c = go->AddComponent<Counts>();
  c->SetEnabled(false);
  go->SetActive(true);
  Frames(2);
  EXPECT_EQ(c->awake, 1);  // Awake does not depend on the enabled switch
  EXPECT_EQ(c->enable + c->start + c->update, 0);
  c->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(c->enable, 1);
  EXPECT_EQ(c->start, 1);
  EXPECT_EQ(c->update, 1);
}

TEST_F(GameObjectTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  // Destroys its victim during Update and reads the handle again in the same call, which shows
  // that the object outlives the request. The early return covers a handle that is unset or
  // already null.
  struct Killer : Component {
    Handle<GameObject> victim;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      GameObject::Destroy(victim);
      sawAliveAfterDestroy = static_cast<bool>(victim);
    }
  };
  auto victim = GameObject::Create("Victim");
  auto child = GameObject::Create("VictimChild", victim);
  auto* counts = child->AddComponent<Counts>();
  (void)counts;
  auto* k = GameObject::Create("Killer")->AddComponent<Killer>();
  k->victim = victim;
  // A handle is needed here because a raw pointer can't tell that its component is gone.
  Handle<Component> countsHandle = engine::HandleOf<Component>(child->GetComponent<Counts>());
  Frames(1);
  EXPECT_TRUE(k->sawAliveAfterDestroy);
  EXPECT_FALSE(victim);
  EXPECT_FALSE(child);  // children go with their parent
  EXPECT_FALSE(countsHandle);
  EXPECT_FALSE(GameObject::Find("VictimChild"));
}

TEST_F(GameObjectTest, DestroyImmediateRunsCallbacksAtOnceAndHandlesReadNull) {
  auto go = GameObject::Create("G");
  auto* c = go->AddComponent<Counts>();
  Frames(1);
  int destroyedCalls = 0;
  struct Probe : Component {
    int* n;
    void OnDestroy() override { ++*n; }
  };
  // n is set only after the component has been added, which is early enough because OnDestroy
  // alone reads it.
  go->AddComponent<Probe>()->n = &destroyedCalls;
  GameObject::DestroyImmediate(go);
  EXPECT_EQ(c->disable, 1);
  EXPECT_EQ(c->destroy, 1);
  EXPECT_EQ(destroyedCalls, 1);
  EXPECT_FALSE(go);
  EXPECT_TRUE(go == nullptr);
  // Destroying again, or through a null handle, is harmless.
  GameObject::DestroyImmediate(go);
  GameObject::Destroy(Handle<GameObject>{});
  Frames(1);
}

TEST_F(GameObjectTest, ComponentNeverAwokenGetsNoOnDestroy) {
  struct Probe : Component {
    int* n;
    void OnDestroy() override { ++*n; }
  };
  int destroyed = 0;
  auto go = GameObject::Create("G");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  p->n = &destroyed;
  auto h = engine::HandleOf<Component>(p);
  GameObject::DestroyImmediate(go);
  EXPECT_FALSE(h);
  // The object was inactive from before the component was added, so Awake never ran. The component
  // is still removed, but without the OnDestroy that would pair with Awake.
  EXPECT_EQ(destroyed, 0);
}

TEST_F(GameObjectTest, DestroyingAComponentLeavesTheObject) {
  auto go = GameObject::Create("G");
  auto* c = go->AddComponent<Counts>();
  GameObject::Destroy(c);
  // Destroy only puts the removal off to the end of the frame, so the component can still be found
  // here.
  EXPECT_EQ(go->GetComponent<Counts>(), c);
  Frames(1);
  EXPECT_EQ(go->GetComponent<Counts>(), nullptr);
  EXPECT_TRUE(go);
  // An object can't lose its transform; the attempt changes nothing and logs the one error counted
  // below.
  GameObject::DestroyImmediate(go->transform());  // refused
  EXPECT_TRUE(go);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 1);
}

TEST_F(GameObjectTest, FindByNameTagAndPathSeesOnlyActiveObjects) {
  auto a = GameObject::Create("A");
  auto b = GameObject::Create("B", a);
  auto c = GameObject::Create("C", b);
  c->SetTag("Player");
  auto hidden = GameObject::Create("Hidden", a);
  hidden->SetActive(false);
  struct Row {
    const char* query;
    GameObject* want;
  };
  // A bare name matches at any depth, and a path may start below a root, so "B/C" finds C. A
  // leading slash ties the path to a root, so "/B/C" finds nothing, and no level may be skipped,
  // so "A/C" fails.
  for (Row r : {Row{"A", a.get()}, Row{"C", c.get()}, Row{"A/B/C", c.get()}, Row{"/A/B", b.get()},
                Row{"B/C", c.get()}, Row{"/B/C", nullptr}, Row{"A/C", nullptr}, Row{"Hidden", nullptr},
                Row{"A/Hidden", nullptr}, Row{"Nobody", nullptr}}) {
    EXPECT_EQ(GameObject::Find(r.query).get(), r.want) << r.query;
  }
  EXPECT_EQ(GameObject::FindWithTag("Player").get(), c.get());
  // C's own switch stays on; it drops out of the search because its parent is off.
  b->SetActive(false);
  EXPECT_FALSE(GameObject::FindWithTag("Player"));
  EXPECT_EQ(a->transform()->Find("B/C"), c->transform());  // the transform's find sees inactive ones
}

TEST_F(GameObjectTest, ComponentsByTypeAndByRegisteredName) {
  struct Health : Component {
    int hp = 0;
  };
  engine::ComponentRegistry::Register<Health>("Health").Field("hp", &Health::hp);
  auto go = GameObject::Create("G");
  // Creating by name gives the registered C++ type, so the typed and the named lookup below return
  // this same pointer.
  auto* h = go->AddComponent("Health");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(go->GetComponent<Health>(), h);
  EXPECT_EQ(go->GetComponent("Health"), h);
  EXPECT_EQ(engine::ComponentRegistry::NameOf(*h), "Health");
  go->AddComponent<Health>();
  EXPECT_EQ(go->GetComponents<Health>().size(), 2u);
  EXPECT_EQ(go->AddComponent("NoSuchType"), nullptr);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 1);
}

TEST_F(GameObjectTest, SendMessageReachesHandlersOfActiveObjectsOnly) {
  struct Receiver : Component {
    std::string got;
    // The return value tells whether the message was handled, and SendMessage hands it on to its
    // caller.
    bool OnMessage(const std::string& method, const std::string& arg) override {
      if (method != "OnLogin") return false;
      got = arg;
      return true;
    }
  };
  auto go = GameObject::Create("SdkCallback");
  auto* r = go->AddComponent<Receiver>();
  EXPECT_TRUE(go->SendMessage("OnLogin", "{\"ok\":1}"));
  EXPECT_EQ(r->got, "{\"ok\":1}");
  EXPECT_FALSE(go->SendMessage("Other", "x"));
  go->SetActive(false);
  EXPECT_FALSE(go->SendMessage("OnLogin", "late"));
  EXPECT_EQ(r->got, "{\"ok\":1}");
}

TEST_F(GameObjectTest, CallbackThatDeactivatesItsObjectStopsFurtherEnables) {
  struct SelfOff : Component {
    void OnEnable() override { gameObject()->SetActive(false); }
  };
  auto go = GameObject::Create("G");
  go->SetActive(false);
  // SelfOff has to be added before Counts. Its OnEnable then switches the object off before Counts
  // has its turn, which must be skipped.
  go->AddComponent<SelfOff>();
  auto* c = go->AddComponent<Counts>();
  go->SetActive(true);
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_EQ(c->enable, 0);
  Frames(1);
  EXPECT_EQ(c->update, 0);
}

TEST_F(GameObjectTest, DontDestroyOnLoadTakesOnlyRootObjects) {
  auto root = GameObject::Create("Root");
  auto child = GameObject::Create("Child", root);
  GameObject::DontDestroyOnLoad(child.get());
  EXPECT_FALSE(child->dontDestroyOnLoad());
  EXPECT_EQ(CountLogged(engine::LogType::Warning), 1);
  // Passing a component marks the object it belongs to, here a root, so the call is accepted.
  GameObject::DontDestroyOnLoad(root->transform());
  EXPECT_TRUE(root->dontDestroyOnLoad());
}

}  // namespace
