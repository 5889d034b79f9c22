#include "engine/fps_memory_counter.h"

#include "engine/game_object.h"
#include "support/engine_test.h"

namespace {

using engine::FPSMemoryCounter;
using FpsMemoryCounterTest = qrva::test::EngineTest;

TEST_F(FpsMemoryCounterTest, CountsFramesPerIntervalAndMemoryWhileSwitchedOn) {
  auto* c = engine::GameObject::Create(FPSMemoryCounter::ObjectName)->AddComponent<FPSMemoryCounter>();
  EXPECT_EQ(c->fps(), 0);
  Frames(30, 0.02);  // one reading after half a second at 50 frames a second
  EXPECT_NEAR(c->fps(), 50, 0.5);
  EXPECT_NE(c->text().find("Mem"), std::string::npos);
  c->showMemory = false;
  Frames(50, 0.025);  // a mixed reading, then one at 40 frames a second
  EXPECT_NEAR(c->fps(), 40, 0.5);
  EXPECT_EQ(c->memoryBytes(), 0);
  EXPECT_EQ(c->text().rfind("FPS 4", 0), 0u) << c->text();
  EXPECT_EQ(c->text().find("Mem"), std::string::npos);
}

}  // namespace
