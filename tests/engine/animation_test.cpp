/*
 * Adds clips to an Animation component and checks that lookup goes by the name given to AddClip,
 * and that replacing or refusing a clip leaves the count right.
 */
#include "engine/animation.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "support/engine_test.h"

namespace {

class AnimationTest : public qrva::test::EngineTest {};

TEST_F(AnimationTest, ClipsByName) {
  auto* ani = engine::GameObject::Create("Model")->AddComponent<engine::Animation>();
  auto idle = std::make_shared<engine::AnimationClip>("idle");
  auto run = std::make_shared<engine::AnimationClip>("run");
  ani->AddClip(idle, "idle");
  ani->AddClip(run, "move");
  EXPECT_EQ(ani->GetClip("move"), run);
  // The clip's own name "run" is no key; only "move" finds it.
  EXPECT_EQ(ani->GetClip("run"), nullptr);
  // A second clip under a name replaces the first.
  ani->AddClip(idle, "move");
  EXPECT_EQ(ani->GetClip("move"), idle);
  EXPECT_EQ(ani->GetClipCount(), 2);
  EXPECT_THROW(ani->AddClip(nullptr, "none"), std::invalid_argument);
  EXPECT_EQ(ani->GetClipCount(), 2);
}

}  // namespace
