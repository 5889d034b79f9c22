/*
 * Drives coroutines frame by frame through the engine fixture and counts how far each one got. The
 * tests go from a bare Start on the shared host, through tasks that can be paused and stopped, to
 * the MyCoroutine handle and the delayed calls of CoroutineManager. Finished passes on one flag:
 * true when Stop ended the routine, false when it ran to its end.
 */
#include "core/coroutine_creator.h"

#include <stdexcept>

#include "core/coroutine_manager.h"
#include "core/my_coroutine.h"
#include "engine/time.h"
#include "support/engine_test.h"

namespace {

using engine::Routine;

using CoroutineTest = qrva::test::EngineTest;

// Counts before it waits, so n is already 1 when Start returns. With steps = 2 the second count
// comes in the first frame after that, and the routine ends one frame later.
Routine Ticker(int* n, int steps) {
  for (int i = 0; i < steps; ++i) {
    ++*n;
    co_await engine::NextFrame{};
  }
}

TEST_F(CoroutineTest, StartRunsOnTheSharedHost) {
  int n = 0;
  auto h = CoroutineCreator::Start(Ticker(&n, 3));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(engine::GameObject::Find("GameManager"));
  Frames(1);
  CoroutineCreator::Stop(h);
  Frames(3);
  EXPECT_EQ(n, 2);
}

TEST_F(CoroutineTest, TaskRunsToItsEndAndReportsNotManual) {
  int n = 0;
  auto task = CoroutineCreator::CreateTask(Ticker(&n, 2));
  std::vector<bool> finished;
  task->Finished.Add([&](bool manual) { finished.push_back(manual); });
  Frames(2);
  EXPECT_EQ(n, 0);  // created, not started
  task->Start();
  EXPECT_TRUE(task->Running());
  Frames(3);
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(task->Running());
  EXPECT_EQ(finished, (std::vector<bool>{false}));
}

TEST_F(CoroutineTest, PauseHoldsTheRoutineAndStopOnAPausedTaskEndsItNextFrame) {
  int n = 0;
  auto task = CoroutineCreator::CreateTask(Ticker(&n, 100));
  std::vector<bool> finished;
  task->Finished.Add([&](bool manual) { finished.push_back(manual); });
  task->Start();
  Frames(1);
  EXPECT_EQ(n, 2);
  task->Pause();
  Frames(3);
  EXPECT_EQ(n, 2);  // paused between steps: the routine is not advanced
  EXPECT_TRUE(task->Paused());
  task->Stop();
  EXPECT_TRUE(finished.empty());
  // The frame that ends the task does not resume the routine first, so n is still 2 afterwards.
  Frames(1);
  EXPECT_EQ(finished, (std::vector<bool>{true}));
  EXPECT_EQ(n, 2);
}

TEST_F(CoroutineTest, RoutineWithoutStepsEndsOnItsFirstResumption) {
  auto task = CoroutineCreator::CreateTask([]() -> Routine { co_return; }());
  std::vector<bool> finished;
  task->Finished.Add([&](bool manual) { finished.push_back(manual); });
  // With no co_await in the body, the routine ends inside Start itself, so a subscriber added
  // after this call would miss the end.
  task->Start();
  EXPECT_EQ(finished, (std::vector<bool>{false}));
  EXPECT_FALSE(task->Running());
}

TEST_F(CoroutineTest, ASecondStartIsIgnored) {
  int n = 0;
  auto task = CoroutineCreator::CreateTask(Ticker(&n, 3));
  int ends = 0;
  task->Finished.Add([&](bool) { ++ends; });
  task->Start();
  task->Start();
  EXPECT_EQ(n, 1);
  Frames(5);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ends, 1);
}

TEST_F(CoroutineTest, AThrowingStepEndsTheTaskWithoutFinished) {
  auto task = CoroutineCreator::CreateTask([]() -> Routine {
    co_await engine::NextFrame{};
    throw std::runtime_error("broken step");
  }());
  int ends = 0;
  task->Finished.Add([&](bool) { ++ends; });
  task->Start();
  Frames(2);
  EXPECT_EQ(ends, 0);
  // The exception goes to the log and does not leave Frames, so the end of the routine shows up
  // neither in Finished nor in Running.
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 1);
  EXPECT_TRUE(task->Running());  // the flag stays as the step left it
}

TEST_F(CoroutineTest, MyCoroutineForwardsAndPassesTheEndOn) {
  int n = 0;
  std::vector<bool> finished;
  std::weak_ptr<CoroutineCreator::CoroutineState> task;
  {
    MyCoroutine c(Ticker(&n, 2), true);
    c.Finished->Add([&](bool manual) { finished.push_back(manual); });
    EXPECT_TRUE(c.Running());
    // A weak pointer watches the task without keeping it alive, so expired() below shows that no
    // owner is left after the end.
    task = c.task;
  }  // the handle may go: the task runs on and its end still reaches the handle's subscribers
  Frames(3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(finished, (std::vector<bool>{false}));
  EXPECT_TRUE(task.expired());
  finished.clear();

  {
    // A subscriber that keeps the handle itself: the ended task lets both go.
    auto kept = std::make_shared<MyCoroutine>(Ticker(&n, 1), true);
    // The subscriber owns the handle and the handle leads back to the subscriber. If the end did
    // not release them, the two would keep each other alive and expired() would stay false.
    kept->Finished->Add([&finished, kept](bool manual) { finished.push_back(manual); });
    task = kept->task;
  }
  Frames(2);
  EXPECT_EQ(finished, (std::vector<bool>{false}));
  EXPECT_TRUE(task.expired());
  finished.clear();

  MyCoroutine d(Ticker(&n, 50), false);
  d.Finished->Add([&](bool manual) { finished.push_back(manual); });
  EXPECT_FALSE(d.Running());
  d.Start();
  d.Pause();
  EXPECT_TRUE(d.Paused());
  d.Stop();
  Frames(2);
  EXPECT_EQ(finished, (std::vector<bool>{true}));
}

TEST_F(CoroutineTest, WaitForSecondsWaitsForStartThenCallsOnce) {
  int calls = 0;
  double calledAt = -1;
  std::vector<bool> finished;
  MyCoroutine c = CoroutineManager::WaitForSeconds(
      [&] {
        ++calls;
        calledAt = engine::Time::time();
      },
      0.5f, false);
  c.Finished->Add([&](bool manual) { finished.push_back(manual); });
  // 40 frames of 0.05 s make 2 s, four times the delay, so the wait cannot have been counting
  // before Start.
  Frames(40, 0.05);
  EXPECT_EQ(calls, 0);
  double startedAt = engine::Time::time();
  c.Start();
  Frames(20, 0.05);
  EXPECT_EQ(calls, 1);
  // The call can only fall on a frame, up to 0.05 s off the exact time; the extra 0.001 leaves
  // room for rounding.
  EXPECT_NEAR(calledAt - startedAt, 0.5, 0.051);
  EXPECT_EQ(finished, (std::vector<bool>{false}));
}

TEST_F(CoroutineTest, WaitForNextFrameCallsInTheNextFrame) {
  int calls = 0;
  auto c = CoroutineManager::WaitForNextFrame([&] { ++calls; }, true);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Frames(2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
