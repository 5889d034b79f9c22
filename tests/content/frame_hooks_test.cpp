/*
 * Drives a FrameHooks component through stepped frames and checks which listeners run. Frame
 * listeners run while the component is enabled, and switching it off and on calls the deactivate
 * and activate listeners once each. The listeners capture locals by reference.
 */
#include "content/frame_hooks.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/time.h"
#include "support/engine_test.h"

using VOVudu::Manager::FrameHooks;

namespace {

using FrameHooksTest = qrva::test::EngineTest;

TEST_F(FrameHooksTest, CallsItsListenersEachFrameAndOnEnableAndDisable) {
  auto object = engine::GameObject::Create("AssetBundleManager");
  auto* hooks = object->AddComponent<FrameHooks>();
  EXPECT_TRUE(object->dontDestroyOnLoad());
  std::vector<float> steps;
  int activated = 0, deactivated = 0;
  int id = hooks->AddFrameListener([&](float dt) { steps.push_back(dt); });
  hooks->AddActivateListener([&] { ++activated; });
  hooks->AddDeactivateListener([&] { ++deactivated; });
  // At half speed a scaled step would be 0.02, so the 0.04 seen below proves that listeners get
  // the unscaled time.
  engine::Time::SetTimeScale(0.5f);
  Frames(2, 0.04);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_FLOAT_EQ(steps[1], 0.04f);  // unscaled
  hooks->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(steps.size(), 2u);
  hooks->SetEnabled(true);
  EXPECT_EQ(deactivated, 1);
  EXPECT_EQ(activated, 1);
  hooks->RemoveFrameListener(id);
  Frames(1);
  EXPECT_EQ(steps.size(), 2u);
  // Gone before this test's locals are: its deactivate listener counts into them.
  engine::GameObject::DestroyImmediate(object);
}

TEST_F(FrameHooksTest, AListenerMayRemoveItselfDuringTheCall) {
  auto* hooks = engine::GameObject::Create("h")->AddComponent<FrameHooks>();
  int calls = 0, other = 0;
  int id = 0;
  // The id is captured by reference because it is assigned only after the listener is added; by
  // the first frame it holds the real value.
  id = hooks->AddFrameListener([&](float) {
    ++calls;
    hooks->RemoveFrameListener(id);
  });
  hooks->AddFrameListener([&](float) { ++other; });
  Frames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 3);
}

}  // namespace
