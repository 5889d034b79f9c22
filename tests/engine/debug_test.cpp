/*
 * Draws debug rays and runs frames to check that expired rays leave the shared list, whether drawn
 * once or in every frame.
 */
#include "engine/debug.h"

#include "support/engine_test.h"

namespace {

using engine::Debug;
using DebugTest = qrva::test::EngineTest;

TEST_F(DebugTest, RaysShowForTheirDurationOnly) {
  Frames(1);
  Debug::DrawRay({0, 0, 0}, {1, 0, 0}, {0, 1, 0, 1}, 1.0f);
  Debug::DrawRay({0, 0, 0}, {0, 1, 0});  // this frame only
  ASSERT_EQ(Debug::rays().size(), 2u);
  EXPECT_EQ(Debug::rays()[0].color, glm::vec4(0, 1, 0, 1));
  Frames(25, 0.02);  // half a second
  ASSERT_EQ(Debug::rays().size(), 1u);
  EXPECT_EQ(Debug::rays()[0].direction, glm::vec3(1, 0, 0));
  Frames(30, 0.02);  // past the second
  EXPECT_TRUE(Debug::rays().empty());
}

TEST_F(DebugTest, RaysDrawnEveryFrameDoNotPileUp) {
  for (int i = 0; i < 1000; ++i) {
    Debug::DrawRay({0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1}, 0.1f);
    Frames(1, 0.02);
  }
  // A ray of 0.1 s spans five frames of 0.02 s; the bound allows one more at the edge.
  EXPECT_LE(Debug::rays().size(), 6u);
}

}  // namespace
