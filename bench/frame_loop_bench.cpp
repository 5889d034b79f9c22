// Frame loop cost: one frame with many components that have a frame callback, and routine resumption.
#include <benchmark/benchmark.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/player.h"
#include "engine/routine.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += 1.0f; }
};

// Time per frame with N objects, each with one component whose Update runs.
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  engine::Player::Reset();
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
  engine::Player::Step(0.016);  // Start calls happen in the first frame
  for (auto _ : state) engine::Player::Step(0.016);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_component_ns"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
  engine::Player::Reset();
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Routine EveryFrame(int* n) {
  for (;;) {
    ++*n;
    co_await engine::NextFrame{};
  }
}

// Time per frame with N routines that each resume once a frame.
void BM_FrameWithRoutines(benchmark::State& state) {
  engine::Player::Reset();
  const auto n = static_cast<int>(state.range(0));
  int ticks = 0;
  for (int i = 0; i < n; ++i) engine::StartRoutine(EveryFrame(&ticks));
  for (auto _ : state) engine::Player::Step(0.016);
  state.SetItemsProcessed(state.iterations() * n);
  engine::Player::Reset();
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Routine Nested(int depth, int* n) {
  if (depth > 0) {
    co_await Nested(depth - 1, n);
  } else {
    for (;;) {
      ++*n;
      co_await engine::NextFrame{};
    }
  }
}

// The same with each routine waiting inside three nested routines.
void BM_FrameWithNestedRoutines(benchmark::State& state) {
  engine::Player::Reset();
  const auto n = static_cast<int>(state.range(0));
  int ticks = 0;
  for (int i = 0; i < n; ++i) engine::StartRoutine(Nested(3, &ticks));
  for (auto _ : state) engine::Player::Step(0.016);
  state.SetItemsProcessed(state.iterations() * n);
  engine::Player::Reset();
}
BENCHMARK(BM_FrameWithNestedRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An empty frame: the fixed cost of the loop itself.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Player::Reset();
  for (auto _ : state) engine::Player::Step(0.016);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
