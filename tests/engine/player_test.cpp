/*
 * Steps the player loop by hand and checks what one frame does: the order of its phases, fixed
 * steps, time values, exceptions thrown by callbacks, pause, quit and shutdown. Components report
 * through pointers to locals of the test, because the components may be destroyed before the
 * checks run. Time comes from the frame length passed to Step, so the results do not depend on the
 * machine's speed.
 */
#include "engine/player.h"

#include <stdexcept>

#include "engine/game_object.h"
#include "engine/main_thread.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "support/engine_test.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Player;

struct Journal {
  std::vector<std::string> lines;
};

class Recorder : public Component {
 public:
  Journal* j = nullptr;
  std::string tag;
  void Rec(const std::string& s) {
    // Callbacks can run before a journal is attached, and then they record nothing.
    if (j) j->lines.push_back(tag + s);
  }
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void Update() override { Rec("Update"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnRenderObject() override { Rec("Render"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
};

using PlayerTest = qrva::test::EngineTest;

TEST_F(PlayerTest, OneFrameRunsItsPhasesInOrder) {
  Journal j;
  auto go = GameObject::Create("A");
  // Added while inactive so the journal is attached before Awake.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->j = &j;
  go->SetActive(true);
  engine::MainThread::Post([&] { j.lines.push_back("posted"); });
  // The journal is a parameter, not a capture. Parameters are copied into the coroutine's frame,
  // while captures live in the lambda object, a temporary that is gone when the routine resumes.
  engine::StartRoutine([](Journal* jj) -> engine::Routine {
    jj->lines.push_back("routine first step");
    co_await engine::NextFrame{};
    jj->lines.push_back("routine");
    co_await engine::EndOfFrame{};
    jj->lines.push_back("end of frame");
  }(&j));
  int hook = Player::AddHook(engine::FramePhase::PhysicsStep, [&] { j.lines.push_back("physics"); });
  // Destruction is put off to the end of the frame, so the object still goes through every phase
  // first.
  GameObject::Destroy(go);
  Player::Step(0.02);
  // The hook refers to the local journal, so it must not outlive this test.
  Player::RemoveHook(hook);
  // The first three lines are written before Step: SetActive wakes the component, and StartRoutine
  // runs at once up to its first await. The posted call waits for the frame. A frame of 0.02 holds
  // exactly one fixed step.
  std::vector<std::string> want = {"Awake", "OnEnable", "routine first step", "posted", "Start", "FixedUpdate",
                                   "physics", "Update", "routine", "LateUpdate", "Render", "end of frame",
                                   "OnDisable", "OnDestroy"};
  EXPECT_EQ(j.lines, want);
  EXPECT_FALSE(go);
}

TEST_F(PlayerTest, PhysicsStepsFollowGameTimeInFixedSteps) {
  struct Counter : Component {
    int n = 0;
    void FixedUpdate() override { ++n; }
  };
  auto* c = GameObject::Create("P")->AddComponent<Counter>();
  // {frame time, fixed steps expected after that frame, in total}
  struct Row {
    double dt;
    int total;
  };
  // Steps are 0.02 long and leftover time carries over. The running sums 0.01, 0.02, 0.07, 0.075
  // and 0.09 hold 0, 1, 3, 3 and 4 whole steps.
  for (Row r : {Row{0.01, 0}, Row{0.01, 1}, Row{0.05, 3}, Row{0.005, 3}, Row{0.015, 4}}) {
    Player::Step(r.dt);
    EXPECT_EQ(c->n, r.total) << "after a frame of " << r.dt;
  }
  engine::Time::SetTimeScale(0);
  Player::Step(0.1);
  // At time scale 0 game time stands still, so a long frame adds no step.
  EXPECT_EQ(c->n, 4);
}

TEST_F(PlayerTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  struct After : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  GameObject::Create("T")->AddComponent<Thrower>();
  auto* after = GameObject::Create("U")->AddComponent<After>();
  Frames(2);
  EXPECT_EQ(after->updates, 2);
  // One per frame: a component that throws is not switched off but called again in the next frame.
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 2);
}

TEST_F(PlayerTest, TimeValuesFollowTheTestClock) {
  engine::Time::SetTimeScale(0.5f);
  Player::Step(0.1);
  EXPECT_EQ(engine::Time::frameCount(), 1);
  // Scaled time is 0.1 times 0.5, while the unscaled and real values keep the full 0.1.
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);
  EXPECT_NEAR(engine::Time::time(), 0.05, 1e-9);
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 0.1, 1e-9);
  // A stall is clamped in game time, not in real time.
  engine::Time::SetTimeScale(1);
  Player::Step(2.0);
  EXPECT_NEAR(engine::Time::deltaTime(), engine::Time::maximumDeltaTime(), 1e-6);
  // Real time counts the whole stall: 0.1 from the first frame plus 2.0.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 2.1, 1e-9);
}

TEST_F(PlayerTest, PauseAndQuitReachOnlyActiveEnabledComponents) {
  struct App : Component {
    std::vector<std::string>* j = nullptr;
    void OnApplicationPause(bool paused) override { j->push_back(GetName() + (paused ? " pause" : " resume")); }
    void OnApplicationQuit() override { j->push_back(GetName() + " quit"); }
  };
  std::vector<std::string> j;
  GameObject::Create("On")->AddComponent<App>()->j = &j;
  auto off = GameObject::Create("Off");
  off->AddComponent<App>()->j = &j;
  off->SetActive(false);
  auto* disabled = GameObject::Create("Disabled")->AddComponent<App>();
  disabled->j = &j;
  disabled->SetEnabled(false);
  Frames(1);
  Player::SendApplicationPause(true);
  Player::SendApplicationPause(false);
  Player::Shutdown();
  EXPECT_EQ(j, (std::vector<std::string>{"On pause", "On resume", "On quit"}));
  EXPECT_FALSE(GameObject::Find("On"));  // the world is gone after the shutdown
}

// Whichever Quitter updates first destroys both while the frame is still going through them. The
// other must not run afterwards, and the second frame has to cope with an empty world.
TEST_F(PlayerTest, ShutdownFromInsideACallbackKeepsTheCallerAlive) {
  struct Quitter : Component {
    int after = 0;
    // Points to a local of the test, since the component no longer exists when the result is
    // checked.
    int* out = nullptr;
    void Update() override {
      Player::Shutdown();
      after = 1;  // this object is destroyed, but its memory lasts until the frame ends
      *out = after;
    }
  };
  int seen = 0;
  GameObject::Create("Q")->AddComponent<Quitter>()->out = &seen;
  GameObject::Create("Other")->AddComponent<Quitter>()->out = &seen;
  Frames(2);
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(GameObject::Find("Q"));
}

}  // namespace
