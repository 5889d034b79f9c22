/*
 * Times delayed and repeated calls on a bare component by running frames of fixed length.
 */
#include "engine/component.h"

#include "engine/game_object.h"
#include "support/engine_test.h"

namespace {

using engine::Component;
using engine::GameObject;

using ComponentTest = qrva::test::EngineTest;

struct Host : Component {};

TEST_F(ComponentTest, InvokeAndInvokeRepeating) {
  auto go = GameObject::Create("H");
  auto* host = go->AddComponent<Host>();
  int once = 0, rep = 0;
  host->Invoke([&] { ++once; }, 0.1);
  // The first call comes after 0.1 s and the next ones every 0.2 s, so they fall at 0.1, 0.3 and
  // 0.5.
  host->InvokeRepeating([&] { ++rep; }, 0.1, 0.2);
  EXPECT_TRUE(host->IsInvoking());
  Frames(1, 0.05);
  EXPECT_EQ(once, 0);
  Frames(1, 0.05);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(rep, 1);
  Frames(4, 0.05);  // t = 0.3
  EXPECT_EQ(rep, 2);
  go->SetActive(false);  // delayed calls outlive deactivation
  go->SetActive(true);
  Frames(4, 0.05);  // t = 0.5
  EXPECT_EQ(rep, 3);
  host->CancelInvoke();
  EXPECT_FALSE(host->IsInvoking());
  // Runs on to t = 1.0, past the calls that would otherwise fall at 0.7 and 0.9.
  Frames(10, 0.05);
  EXPECT_EQ(rep, 3);
  EXPECT_EQ(once, 1);
}

}  // namespace
