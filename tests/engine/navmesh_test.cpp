/*
 * Covers moving an agent directly over the navigation mesh and copying an object that carries a
 * link. The mesh is static state, so the fixture clears it on both sides of a test and lays down
 * one rectangle, x and z from 0 to 10 at height 0. Agents read and write their position through
 * the transform of their object.
 */
#include "engine/navmesh.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/model_types.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "support/engine_test.h"

namespace {

class NavMeshMoveTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::NavMesh::Clear();
    engine::NavMesh::AddRectangle(0, 0, 10, 10, 0.0f);
  }
  void TearDown() override {
    engine::NavMesh::Clear();
    EngineTest::TearDown();
  }
};

TEST_F(NavMeshMoveTest, MoveStaysOnTheMesh) {
  // Each aim is from plus offset, brought back onto the mesh: (5,0,5) plus (8,0,1) aims at
  // (13,0,6), and x is cut to the edge at 10 while z stays 6.
  struct Row {
    glm::vec3 from, offset, to;
  } rows[] = {
      {{5, 0, 5}, {1, 0, -2}, {6, 0, 3}},
      // Off the mesh: stops on the edge nearest the aim.
      {{5, 0, 5}, {8, 0, 1}, {10, 0, 6}},
      // Height is the mesh's, whatever the offset says.
      {{5, 0, 5}, {0, 3, 0}, {5, 0, 5}},
      // However far off the aim is.
      {{5, 0, 5}, {40, 0, 0}, {10, 0, 5}},
      // An agent off the mesh does not move.
      {{30, 0, 5}, {-20, 0, 0}, {30, 0, 5}},
  };
  for (const Row& r : rows) {
    auto go = engine::GameObject::Create("Walker");
    go->transform()->SetPosition(r.from);
    go->AddComponent<engine::NavMeshAgent>()->Move(r.offset);
    EXPECT_EQ(go->transform()->position(), r.to) << r.offset.x << "," << r.offset.y << "," << r.offset.z;
  }
}

TEST_F(NavMeshMoveTest, MoveKeepsThePathsDestination) {
  auto go = engine::GameObject::Create("Walker");
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  agent->speed = 1;
  ASSERT_TRUE(agent->Warp({1, 0, 1}));
  ASSERT_TRUE(agent->SetDestination({9, 0, 1}));
  // The step goes sideways from the path, from (1,0,1) to (1,0,5), and must neither drop the path
  // nor shift its end.
  agent->Move({0, 0, 4});
  EXPECT_EQ(go->transform()->position(), glm::vec3(1, 0, 5));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->destination(), glm::vec3(9, 0, 1));
}

TEST_F(NavMeshMoveTest, CopiedLinkKeepsItsEndsInTheCopy) {
  engine::RegisterModelTypes();
  auto root = engine::GameObject::Create("Links");
  auto outside = engine::GameObject::Create("Outside");
  auto start = engine::GameObject::Create("Start", root);
  auto* link = root->AddComponent<engine::OffMeshLink>();
  // One end lies inside the copied tree and the other outside it. The inner one must point to the
  // copy's own Start, the outer one must go on pointing to the same object.
  link->startTransform = engine::HandleOf(start->transform());
  link->endTransform = engine::HandleOf(outside->transform());
  link->biDirectional = false;
  link->area = 2;
  auto copy = engine::Instantiate(root.get());
  auto* copied = copy->GetComponent<engine::OffMeshLink>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->startTransform.get(), copy->transform()->Find("Start"));
  EXPECT_EQ(copied->endTransform.get(), outside->transform());
  EXPECT_FALSE(copied->biDirectional);
  EXPECT_EQ(copied->area, 2);
}

}  // namespace
