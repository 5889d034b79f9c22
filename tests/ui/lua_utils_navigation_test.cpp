// LuaUtils navigation: off-mesh links under their shared parent, and relative agent moves.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/navmesh.h"
#include "engine/transform.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

class LuaUtilsNavigation : public qrva::test::EngineTest {
 protected:
  // The navigation mesh is static state that outlives a test. LuaSurface adds a floor to it, so it
  // is cleared here, or a later test in the same process would still find that floor.
  void TearDown() override {
    engine::NavMesh::Clear();
    EngineTest::TearDown();
  }
};

TEST_F(LuaUtilsNavigation, TwoLinksOfOneNameShareOneParent) {
  engine::GameObject* first = LuaUtils::AddOffMeshLink({1, 0, 2}, {3, 1, 4}, "Jump");
  auto parent = engine::GameObject::Find("OffMeshLinkParent");
  ASSERT_TRUE(parent);
  // Moves the shared parent away on purpose. The second AddOffMeshLink finds this same object by
  // name and must put it back at the origin. The positions of the first link are read after that,
  // so they also show that it came back to (1, 0, 2) and (3, 1, 4).
  parent->transform()->SetPosition({5, 5, 5});
  engine::GameObject* second = LuaUtils::AddOffMeshLink({-1, 0, 0}, {-2, 0, 0}, "Jump");

  EXPECT_EQ(parent->transform()->position(), glm::vec3(0));
  EXPECT_NE(first, second);
  std::vector<std::string> names;
  for (engine::Transform* child : parent->transform()->children()) names.push_back(child->gameObject()->GetName());
  // The link and its two end objects are siblings directly under the parent, three for each call
  // in the order of creation. Equal names are kept as they are, with no suffix for the second
  // "Jump".
  EXPECT_EQ(names, (std::vector<std::string>{"Jump", "Jump_Start", "Jump_End", "Jump", "Jump_Start", "Jump_End"}));

  for (auto [go, from, to] : {std::tuple{first, glm::vec3(1, 0, 2), glm::vec3(3, 1, 4)},
                              std::tuple{second, glm::vec3(-1, 0, 0), glm::vec3(-2, 0, 0)}}) {
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->transform()->position(), glm::vec3(0));
    auto* link = go->GetComponent<engine::OffMeshLink>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->startTransform->position(), from);
    EXPECT_EQ(link->endTransform->position(), to);
    EXPECT_EQ(link->startTransform->gameObject()->GetName(), "Jump_Start");
    EXPECT_FALSE(link->biDirectional);
    EXPECT_EQ(link->area, 2);
  }
}

TEST_F(LuaUtilsNavigation, LuaSurface) {
  engine::NavMesh::AddRectangle(0, 0, 10, 10, 0.0f);
  qrva::test::LuaHarness lua(true);
  // The walker starts at (5, 0, 5). The step (1, 0, -2) takes it to x 6, z 3, and the step of 20
  // along x would reach 26 but stops at the floor's edge, 10. A nil agent is accepted and records
  // nothing, so the joined text ends with 10.
  EXPECT_EQ(lua.RunJoined(R"(
    local U = Assets.Code._Manager.LuaUtils
    local link = U.AddOffMeshLink(Vector3.New(1, 0, 1), Vector3.New(2, 0, 2), 'Ladder')
    local l = link:GetComponent('OffMeshLink')
    record(link.name, link.transform.parent.name, l.startTransform.name, l.endTransform.position.x, l.biDirectional, l.area)
    local walker = GameObject.New('Walker')
    walker.transform.position = Vector3.New(5, 0, 5)
    local agent = walker:AddComponent('NavMeshAgent')
    U.NavMeshAgentMoveByRelative(agent, 1, 0, -2)
    local p = walker.transform.position
    record(p.x, p.z)
    U.NavMeshAgentMoveByRelative(agent, 20, 0, 0)
    record(walker.transform.position.x)
    U.NavMeshAgentMoveByRelative(nil, 1, 0, 0)
  )"), "Ladder OffMeshLinkParent Ladder_Start 2 false 2 6 3 10");
}

}  // namespace
