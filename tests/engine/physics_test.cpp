/*
 * Casts rays against box and sphere colliders, samples the nearest point of the navigation mesh
 * and walks an agent along it. Layers and mesh areas are both picked by bit masks, where bit n
 * stands for layer or area n and -1 takes in all of them. Rays see changes to colliders at once,
 * while an agent moves only as frames are stepped. The mesh is static, so the tests that use it
 * clear it before and after.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/navmesh.h"
#include "engine/transform.h"
#include "support/engine_test.h"

namespace {

class PhysicsTest : public qrva::test::EngineTest {
 protected:
  // The size is the full edge length, so a box at z 5 with size 2 reaches from z 4 to z 6.
  engine::Handle<engine::GameObject> Box(glm::vec3 pos, glm::vec3 size, int layer) {
    auto go = engine::GameObject::Create("Box");
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    go->AddComponent<engine::BoxCollider>()->size = size;
    return go;
  }
};

TEST_F(PhysicsTest, NearestHitOnTheMaskedLayers) {
  auto near = Box({0, 0, 5}, {2, 2, 2}, 3);
  auto far = Box({0, 0, 10}, {2, 2, 2}, 4);
  engine::RaycastHit hit;
  // The near box's front face is at 4 and the far one's at 9. Masking to layer 4 sees past the
  // near box, layer 5 has no box, and a reach of 3.5 ends before the first face.
  struct Row {
    int mask;
    float maxDistance;
    bool hits;
    float distance;
  } rows[] = {{-1, 100, true, 4}, {1 << 4, 100, true, 9}, {1 << 5, 100, false, 0}, {-1, 3.5f, false, 0}};
  for (const auto& r : rows) {
    bool found = engine::Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), r.maxDistance, r.mask, &hit);
    EXPECT_EQ(found, r.hits) << r.mask;
    if (found) {
      EXPECT_FLOAT_EQ(hit.distance, r.distance);
    }
  }
  // The last row was a miss, so the ray is cast again to fill hit.
  engine::Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), 100, -1, &hit);
  EXPECT_EQ(hit.collider.get(), near->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(hit.normal, glm::vec3(0, 0, -1));
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreSkipped) {
  auto a = Box({0, 0, 5}, {2, 2, 2}, 0);
  engine::RaycastHit hit;
  a->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  // No frame runs between the changes and the rays, so each switch must take effect immediately.
  EXPECT_FALSE(engine::Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), 100, -1, &hit));
  a->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  a->SetActive(false);
  EXPECT_FALSE(engine::Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), 100, -1, &hit));
  a->SetActive(true);
  EXPECT_TRUE(engine::Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), 100, -1, &hit));
  // Destroy would wait for the end of a frame, and none is stepped here.
  engine::GameObject::DestroyImmediate(a);
  EXPECT_FALSE(engine::Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), 100, -1, &hit));
  EXPECT_FALSE(engine::Physics::Raycast(glm::vec3(0), glm::vec3(0), 100, -1, &hit));
}

TEST_F(PhysicsTest, SphereCollider) {
  auto go = engine::GameObject::Create("Ball");
  go->transform()->SetPosition({0, 10, 0});
  go->AddComponent<engine::SphereCollider>()->radius = 2;
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(glm::vec3(0), glm::vec3(0, 1, 0), 100, -1, &hit));
  // The ray enters at 10 minus the radius of 2.
  EXPECT_FLOAT_EQ(hit.distance, 8);
  EXPECT_FLOAT_EQ(hit.point.y, 8);
}

TEST(NavMesh, NearestPointWithinRadius) {
  engine::NavMesh::Clear();
  engine::NavMesh::AddRectangle(0, 0, 10, 10, 2.0f, 0);
  engine::NavMesh::AddRectangle(20, 0, 30, 10, 5.0f, 3);
  engine::NavMeshHit hit;
  // The point (15,2,5) is 5 from the first rectangle but about 5.8 from the second, which lies 3
  // higher, so the first wins, and a radius of 4 finds neither. With mask 1 << 0, the point
  // standing on the second rectangle must go to the edge of the first.
  struct Row {
    glm::vec3 p;
    float radius;
    int mask;
    bool found;
    glm::vec3 at;
  } rows[] = {
      {{5, 9, 5}, 100, -1, true, {5, 2, 5}},
      {{15, 2, 5}, 100, -1, true, {10, 2, 5}},
      {{15, 2, 5}, 4, -1, false, {}},
      {{25, 5, 5}, 100, 1 << 0, true, {10, 2, 5}},
      {{25, 9, 5}, 100, 1 << 3, true, {25, 5, 5}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(engine::NavMesh::SamplePosition(r.p, &hit, r.radius, r.mask), r.found);
    if (r.found) {
      EXPECT_EQ(hit.position, r.at);
    }
  }
  engine::NavMesh::Clear();
  EXPECT_FALSE(engine::NavMesh::SamplePosition(glm::vec3(0), &hit, 1e9f, -1));
}

}  // namespace

namespace {

class NavMeshAgentTest : public qrva::test::EngineTest {};

TEST_F(NavMeshAgentTest, WalksToTheNearestMeshPointOfItsDestination) {
  engine::NavMesh::Clear();
  engine::NavMesh::AddRectangle(0, 0, 10, 10, 0.0f);
  auto go = engine::GameObject::Create("Walker");
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  agent->speed = 5;
  // Warp drops the agent from height 3 onto the mesh.
  ASSERT_TRUE(agent->Warp({1, 3, 1}));
  EXPECT_EQ(go->transform()->position(), glm::vec3(1, 0, 1));
  EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
  ASSERT_TRUE(agent->SetDestination({6, 2, 1}));
  EXPECT_EQ(agent->destination(), glm::vec3(6, 0, 1));
  Frames(5, 0.1);
  // Five frames of 0.1 at speed 5 cover 2.5, from x 1 to 3.5; the tolerance allows for summed
  // rounding.
  EXPECT_NEAR(go->transform()->position().x, 3.5f, 1e-4f);
  // Half of these frames would do. Without a stop the agent would reach 8.5, so it must end
  // exactly on its destination and drop the path.
  Frames(10, 0.1);
  EXPECT_EQ(go->transform()->position(), glm::vec3(6, 0, 1));
  EXPECT_FALSE(agent->hasPath());
  engine::NavMesh::Clear();
}

}  // namespace
