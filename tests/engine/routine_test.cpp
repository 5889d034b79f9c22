/*
 * Exercises coroutine routines end to end: when a step runs, what each kind of wait resumes on,
 * how routines nest, and what ends them early. The tests start routines, advance the engine with
 * Frames or Player::Step, then read back counters, frame numbers or a journal of strings. Many
 * routine bodies take pointers to the test's locals as parameters, since parameters are copied
 * into the coroutine's own frame while captures stay behind in the lambda object. The expected
 * values depend on exact frame counts, so adding or moving a Frames call changes what a test
 * proves.
 */
#include "engine/routine.h"

#include <stdexcept>

#include "engine/async_operation.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "support/engine_test.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;

using RoutineTest = qrva::test::EngineTest;

struct Host : Component {};

TEST_F(RoutineTest, StartRunsTheFirstStepAtOnce) {
  int steps = 0;
  auto h = engine::StartRoutine([](int* n) -> Routine {
    ++*n;
    co_await engine::NextFrame{};
    ++*n;
  }(&steps));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(h.IsRunning());
  Frames(1);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, EachWaitResumesInTheFrameItEnds) {
  // {name, routine factory, frame in which it resumes}; frames of 0.1 s real, 0.05 s game time
  bool flag = false;
  // The rows keep their factories alive for the whole test. The two that capture flag need this: a
  // resumed coroutine reads its captures through the lambda object, so a factory destroyed once
  // make had returned would leave it reading dead memory.
  struct Row {
    const char* name;
    std::function<Routine(int64_t*)> make;
    int64_t frame;
  };
  // At scale 0.5, 0.24 s of game time has passed after 5 x 0.05 = 0.25, while 0.35 s of real time
  // has passed after 4 x 0.1 = 0.4. A wait of zero seconds still costs one frame.
  std::vector<Row> rows = {
      {"next frame", [](int64_t* at) -> Routine { co_await engine::NextFrame{}; *at = engine::Time::frameCount(); }, 1},
      {"0.24 s", [](int64_t* at) -> Routine { co_await engine::Seconds{0.24}; *at = engine::Time::frameCount(); }, 5},
      {"0 s", [](int64_t* at) -> Routine { co_await engine::Seconds{0}; *at = engine::Time::frameCount(); }, 1},
      {"real 0.35 s",
       [](int64_t* at) -> Routine { co_await engine::RealSeconds{0.35}; *at = engine::Time::frameCount(); }, 4},
      {"until flag",
       [&flag](int64_t* at) -> Routine {
         co_await engine::Until{[&flag] { return flag; }};
         *at = engine::Time::frameCount();
       },
       5},
      {"while not flag",
       [&flag](int64_t* at) -> Routine {
         co_await engine::While{[&flag] { return !flag; }};
         *at = engine::Time::frameCount();
       },
       5},
      {"end of frame",
       [](int64_t* at) -> Routine { co_await engine::EndOfFrame{}; *at = engine::Time::frameCount(); }, 1},
  };
  // Sized before the routines take pointers into it, as later growth would move the elements. -1
  // marks a routine that has not resumed.
  std::vector<int64_t> at(rows.size(), -1);
  for (size_t i = 0; i < rows.size(); ++i) engine::StartRoutine(rows[i].make(&at[i]));
  engine::Time::SetTimeScale(0.5f);
  // Runs one frame past the latest expected one, so a wait that ends a frame late is reported as 6
  // and not as -1.
  for (int f = 1; f <= 6; ++f) {
    if (f == 5) flag = true;  // set before frame 5's routine phase
    engine::Player::Step(0.1);
  }
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(at[i], rows[i].frame) << rows[i].name;
}

// No frame is run here: both waits have to fall through inside StartRoutine itself.
TEST_F(RoutineTest, ConditionAlreadyMetDoesNotWait) {
  bool passed = false;
  engine::StartRoutine([](bool* p) -> Routine {
    co_await engine::Until{[] { return true; }};
    co_await engine::While{[] { return false; }};
    *p = true;
  }(&passed));
  EXPECT_TRUE(passed);
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateUpdate) {
  struct Late : Component {
    std::vector<std::string>* j;
    void LateUpdate() override { j->push_back("late"); }
  };
  std::vector<std::string> j;
  auto go = GameObject::Create("G");
  go->AddComponent<Late>()->j = &j;
  engine::StartRoutine([](std::vector<std::string>* jj) -> Routine {
    // The second round shows that a wait begun at the end of frame 1 is not met again in that same
    // phase, but lasts until the end of frame 2.
    for (int i = 0; i < 2; ++i) {
      co_await engine::EndOfFrame{};
      jj->push_back("eof");
    }
  }(&j));
  Frames(2);
  EXPECT_EQ(j, (std::vector<std::string>{"late", "eof", "late", "eof"}));
}

// A parent goes on in the same frame in which its child ends, so two frames are enough. Frame 1
// logs "child 2" and "parent 2" and runs the second child up to its wait. In frame 2 that child
// throws, and the exception surfaces at the parent's co_await, inside the try block.
TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItFirstAndPassesItsException) {
  std::vector<std::string> j;
  auto child = [](std::vector<std::string>* jj, bool fail) -> Routine {
    jj->push_back("child 1");
    co_await engine::NextFrame{};
    if (fail) throw std::runtime_error("child failed");
    jj->push_back("child 2");
  };
  engine::StartRoutine([](std::vector<std::string>* jj, decltype(child) c) -> Routine {
    jj->push_back("parent 1");
    co_await c(jj, false);
    jj->push_back("parent 2");
    try {
      co_await c(jj, true);
    } catch (const std::runtime_error& e) {
      jj->push_back(std::string("caught ") + e.what());
    }
  }(&j, child));
  EXPECT_EQ(j, (std::vector<std::string>{"parent 1", "child 1"}));
  Frames(2);
  EXPECT_EQ(j, (std::vector<std::string>{"parent 1", "child 1", "child 2", "parent 2", "child 1",
                                         "caught child failed"}));
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
  auto slow = engine::StartRoutine([]() -> Routine { co_await engine::Seconds{0.1}; }());
  int64_t doneAt = -1;
  engine::StartRoutine([](RoutineHandle h, int64_t* at) -> Routine {
    co_await h;
    *at = engine::Time::frameCount();
  }(slow, &doneAt));
  Frames(1, 0.05);
  EXPECT_EQ(doneAt, -1);
  // The 0.1 s are up in the second frame of 0.05 s. The third frame is there to tell a waiter that
  // resumes along with the awaited routine (2) from one that lags a frame behind (3).
  Frames(2, 0.05);
  EXPECT_EQ(doneAt, 2);
}

// Progresses and completes only when the test says so, which puts the frame of the resumption
// under the test's control.
class FakeOperation : public engine::AsyncOperation {
 public:
  void Finish() { Complete(); }
  void Half() { SetProgress(0.5f); }
};

TEST_F(RoutineTest, AwaitingAnAsyncOperation) {
  auto op = std::make_shared<FakeOperation>();
  int calls = 0;
  op->OnCompleted([&](engine::AsyncOperation&) { ++calls; });
  bool resumed = false;
  engine::StartRoutine([](std::shared_ptr<FakeOperation> o, bool* r) -> Routine {
    co_await o;
    *r = true;
  }(op, &resumed));
  // Progress alone must not wake the waiter, however many frames go by.
  op->Half();
  Frames(2);
  EXPECT_FALSE(resumed);
  EXPECT_FLOAT_EQ(op->progress(), 0.5f);
  op->Finish();
  // Completing twice notifies once: the count below stays at 1.
  op->Finish();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(resumed);  // resumed by the frame loop, not inside Complete
  Frames(1);
  EXPECT_TRUE(resumed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  op->OnCompleted([&](engine::AsyncOperation&) { ++calls; });  // late subscribers run at once
  EXPECT_EQ(calls, 2);
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  int ticks = 0;
  auto loop = [](int* n) -> Routine {
    for (;;) {
      ++*n;
      co_await engine::NextFrame{};
    }
  };
  auto a = host->StartCoroutine(loop(&ticks));
  host->StartCoroutine(loop(&ticks));
  EXPECT_EQ(ticks, 2);
  host->StopCoroutine(a);
  EXPECT_FALSE(a.IsRunning());
  // Only the second loop is left to tick, which takes the count from 2 to 3.
  Frames(1);
  EXPECT_EQ(ticks, 3);
  host->StopAllCoroutines();
  Frames(1);
  EXPECT_EQ(ticks, 3);
  host->StopCoroutine(a);  // stopping twice is harmless
  host->StopCoroutine(RoutineHandle{});
}

TEST_F(RoutineTest, RoutinesStopWithTheirOwner) {
  // Counts destroyed coroutine frames. The loop below does not leave the guard's scope by itself,
  // so the destructor runs only when the suspended frame is destroyed.
  struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
  };
  auto loop = [](int* n, int* destroyed) -> Routine {
    Guard g{destroyed};
    for (;;) {
      ++*n;
      co_await engine::NextFrame{};
    }
  };
  int ticks = 0, frames = 0;
  auto go = GameObject::Create("Owner");
  auto* host = go->AddComponent<Host>();
  host->StartCoroutine(loop(&ticks, &frames));
  go->SetActive(false);  // deactivation stops routines
  EXPECT_EQ(frames, 1);  // the routine's frame (and its locals) went with it
  go->SetActive(true);
  host->StartCoroutine(loop(&ticks, &frames));
  // Destroy is deferred, unlike SetActive(false) above, whose effect on the routine is visible
  // before another frame runs.
  GameObject::Destroy(go);
  Frames(1);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(ticks, 3);  // first steps of both, plus one resumption in the frame of the destroy
  EXPECT_EQ(engine::Routines::Count(), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
  auto go = GameObject::Create("Off");
  auto* host = go->AddComponent<Host>();
  go->SetActive(false);
  bool ran = false;
  // Calling the lambda only creates the routine; the body waits for a first step, which a refused
  // start does not give. The returned handle can still be queried.
  auto h = host->StartCoroutine([](bool* r) -> Routine {
    *r = true;
    // Makes the lambda a coroutine, as its body has no other co_ keyword.
    co_return;
  }(&ran));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(CountLogged(engine::LogType::Error), 1);
}

TEST_F(RoutineTest, ExceptionInAStepEndsTheRoutineAndIsLogged) {
  auto* host = GameObject::Create("H")->AddComponent<Host>();
  int after = 0;
  auto h = host->StartCoroutine([](int* n) -> Routine {
    co_await engine::NextFrame{};
    throw std::runtime_error("step failed");
    ++*n;
  }(&after));
  // The first frame throws. The second shows that the routine is not resumed and the exception not
  // logged again.
  Frames(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(after, 0);
  // Ends the test on a wrong count, because back() on an empty log would be undefined.
  ASSERT_EQ(CountLogged(engine::LogType::Exception), 1);
  EXPECT_NE(logged.back().second.find("step failed"), std::string::npos);
  EXPECT_NE(logged.back().second.find("(H)"), std::string::npos);  // the owner as context
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerEndsCleanly) {
  auto go = GameObject::Create("H");
  auto* host = go->AddComponent<Host>();
  bool after = false;
  host->StartCoroutine([](GameObject* g, bool* a) -> Routine {
    co_await engine::NextFrame{};
    // Destroys the component whose routine is running this very step, so the coroutine frame has
    // to outlast the call. The two remaining frames would set the flag back to false if the
    // routine were resumed after its next wait.
    GameObject::DestroyImmediate(g);
    *a = true;  // the step runs to its next wait
    co_await engine::NextFrame{};
    *a = false;
  }(go.get(), &after));
  Frames(3);
  EXPECT_TRUE(after);
  EXPECT_FALSE(go);
}

TEST_F(RoutineTest, StepOnceHandsEachWaitBackToTheStepper) {
  std::vector<std::string> j;
  auto inner = [](std::vector<std::string>* jj) -> Routine {
    jj->push_back("inner 1");
    co_await engine::NextFrame{};
    jj->push_back("inner 2");
  };
  // StepOnce yields true when a wait of the inner routine has passed and false when that routine
  // has ended. The start runs "inner 1" and suspends the stepper on the inner wait. Frame 1 then
  // yields true, logs "stepper", steps again through "inner 2" to the end, and leaves the loop
  // without a further wait.
  engine::StartRoutine([](std::vector<std::string>* jj, Routine r) -> Routine {
    while (co_await engine::StepOnce{r}) jj->push_back("stepper");
    jj->push_back("done");
  }(&j, inner(&j)));
  EXPECT_EQ(j, (std::vector<std::string>{"inner 1"}));
  Frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"inner 1", "stepper", "inner 2", "done"}));
}

}  // namespace
