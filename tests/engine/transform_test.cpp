/*
 * Pins down the conventions of Transform: left-handed axes with y up, Euler angles in degrees, and
 * how local and world poses convert into each other through the parents. Some tests check the pure
 * Euler conversions; the others build small hierarchies and compare world results with values
 * worked out by hand. The hierarchy rules are covered too, such as sibling order, refused cycles
 * and the effect of an inactive parent.
 */
#include "engine/transform.h"

#include "engine/game_object.h"
#include "support/engine_test.h"

namespace {

using engine::GameObject;
using engine::Transform;

using TransformTest = qrva::test::EngineTest;

// Compares by component with a tolerance of 1e-4, since rotations leave rounding errors. The label
// tells apart checks that would otherwise fail at the same place in this helper.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST(TransformEuler, DegreesAppliedZThenXThenY) {
  // {Euler angles, where the forward axis (0,0,1) ends up, where the up axis ends up}
  struct Row {
    glm::vec3 euler, forward, up;
  };
  // The last two rows fix the order. For {90, 90, 0} the pitch takes up to (0,0,1) and the yaw
  // then takes that to (1,0,0); with the yaw first, up would end at (0,0,1).
  for (Row r : {Row{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},     // yaw right: left-handed, y up
                Row{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // pitch down
                Row{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},    // roll
                Row{{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},   // x before y
                Row{{0, 90, 90}, {1, 0, 0}, {0, 0, 1}}}) { // z before y
    glm::quat q = Transform::FromEuler(r.euler);
    ExpectNear(q * glm::vec3(0, 0, 1), r.forward, "forward");
    ExpectNear(q * glm::vec3(0, 1, 0), r.up, "up");
  }
}

TEST(TransformEuler, AnglesReadBackInTheEngineRange) {
  struct Row {
    glm::vec3 in, out;
  };
  // Angles come back from 0 up to 360, so -10 reads as 350 and 370 as 10.
  for (Row r : {Row{{10, 20, 30}, {10, 20, 30}}, Row{{-10, 0, 0}, {350, 0, 0}}, Row{{0, 370, 0}, {0, 10, 0}},
                Row{{30, 200, 300}, {30, 200, 300}}, Row{{0, 0, 0}, {0, 0, 0}}}) {
    ExpectNear(Transform::ToEuler(Transform::FromEuler(r.in)), r.out, "euler");
  }
  // At the pole the yaw takes the whole turn.
  glm::quat pole = Transform::FromEuler({90, 30, 0});
  // Compares the turned axes and not the angles: at a pitch of 90 yaw and roll turn about the same
  // line, so different triples describe the same rotation.
  glm::quat back = Transform::FromEuler(Transform::ToEuler(pole));
  ExpectNear(back * glm::vec3(0, 0, 1), pole * glm::vec3(0, 0, 1), "pole forward");
  ExpectNear(back * glm::vec3(0, 1, 0), pole * glm::vec3(0, 1, 0), "pole up");
}

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  auto parent = GameObject::Create("P");
  auto child = GameObject::Create("C", parent);
  Transform* p = parent->transform();
  Transform* c = child->transform();
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  c->SetLocalPosition({0, 0, 1});
  // The child's (0,0,1) is scaled by 2 to (0,0,2), turned by the yaw to (2,0,0), then moved by 10
  // to (12,0,0).
  ExpectNear(c->position(), {12, 0, 0}, "child position");
  ExpectNear(c->forward(), {1, 0, 0}, "child forward");
  ExpectNear(c->lossyScale(), {2, 2, 2}, "child scale");
  // The way back undoes this in reverse order: (10,4,0) less the parent's position is (0,4,0), the
  // yaw leaves it alone, and dividing by 2 gives (0,2,0).
  c->SetPosition({10, 4, 0});
  ExpectNear(c->localPosition(), {0, 2, 0}, "local from world");
  ExpectNear(p->InverseTransformPoint(p->TransformPoint({1, 2, 3})), {1, 2, 3}, "round trip");
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseWhenAsked) {
  auto a = GameObject::Create("A");
  auto b = GameObject::Create("B");
  a->transform()->SetLocalPosition({5, 0, 0});
  a->transform()->SetLocalEulerAngles({0, 180, 0});
  b->transform()->SetLocalPosition({1, 1, 1});
  b->transform()->SetParent(a->transform());
  ExpectNear(b->transform()->position(), {1, 1, 1}, "kept");
  // The offset from A is (-4,1,1), and undoing the half turn about y flips x and z.
  ExpectNear(b->transform()->localPosition(), {4, 1, -1}, "local");
  // With false the local numbers are kept, so the object jumps in world space to what used to be
  // its local position.
  b->transform()->SetParent(nullptr, false);
  ExpectNear(b->transform()->position(), {4, 1, -1}, "local kept");
}

TEST_F(TransformTest, ChildrenStayOrderedAndCyclesAreRefused) {
  auto root = GameObject::Create("R");
  auto x = GameObject::Create("X", root);
  auto y = GameObject::Create("Y", root);
  auto z = GameObject::Create("Z", root);
  z->transform()->SetAsFirstSibling();
  ASSERT_EQ(root->transform()->childCount(), 3);
  EXPECT_EQ(root->transform()->GetChild(0), z->transform());
  EXPECT_EQ(root->transform()->GetChild(1), x->transform());
  EXPECT_EQ(y->transform()->GetSiblingIndex(), 2);
  // Y is a child of the root, so this would close a loop. The call is refused with one logged
  // error and the root stays without a parent.
  root->transform()->SetParent(y->transform());
  EXPECT_EQ(root->transform()->parent(), nullptr);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 1);
  // An index equal to the child count is out of range and gives null.
  EXPECT_EQ(root->transform()->GetChild(3), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivates) {
  struct Probe : engine::Component {
    int disabled = 0;
    void OnDisable() override { ++disabled; }
  };
  auto off = GameObject::Create("Off");
  off->SetActive(false);
  auto go = GameObject::Create("G");
  auto* p = go->AddComponent<Probe>();
  // The object is not switched off itself; it becomes inactive through its new parent, and its
  // components hear of that once.
  go->transform()->SetParent(off->transform());
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_EQ(p->disabled, 1);
}

TEST_F(TransformTest, LookAtTurnsForwardTowardsThePoint) {
  auto go = GameObject::Create("Cam");
  go->transform()->SetPosition({0, 0, 0});
  // Looks straight back, the case where a half turn could come out as a roll or a pitch; the
  // checks on up and on the angles demand a pure yaw.
  go->transform()->LookAt({0, 0, -5});
  ExpectNear(go->transform()->forward(), {0, 0, -1}, "forward");
  ExpectNear(go->transform()->up(), {0, 1, 0}, "up");
  ExpectNear(go->transform()->eulerAngles(), {0, 180, 0}, "euler");
}

TEST_F(TransformTest, RotateAroundTurnsPositionAndRotationAboutAWorldPoint) {
  auto parent = GameObject::Create("P");
  auto go = GameObject::Create("G", parent);
  // The parent is moved and turned so that mixing up local and world space would show in the
  // results.
  parent->transform()->SetPosition({5, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 45, 0});
  Transform* t = go->transform();
  t->SetPosition({2, 1, 0});
  t->SetRotation(glm::quat(1, 0, 0, 0));
  // Left-handed, y up: a quarter turn about +y takes +x to -z and forward (+z) to +x.
  t->RotateAround({1, 0, 0}, {0, 2, 0}, 90);
  // Relative to the pivot the point is (1,1,0); the quarter turn makes it (0,1,-1), and adding the
  // pivot back gives (1,1,-1). The axis has length 2, so its length must not affect the result.
  ExpectNear(t->position(), {1, 1, -1}, "position");
  ExpectNear(t->forward(), {1, 0, 0}, "forward");
  t->RotateAround({1, 0, 0}, {0, 0, 0}, 90);  // no axis: no turn
  ExpectNear(t->position(), {1, 1, -1}, "unchanged");
}

TEST_F(TransformTest, TransformVectorScalesAndRotatesWithoutMoving) {
  auto parent = GameObject::Create("P");
  auto go = GameObject::Create("G", parent);
  parent->transform()->SetPosition({100, 100, 100});
  parent->transform()->SetLocalScale({2, 1, 1});
  go->transform()->SetLocalEulerAngles({0, 90, 0});
  go->transform()->SetLocalScale({1, 1, 3});
  // Local +z scaled by 3, turned to +x, then scaled by the parent's 2 along x.
  ExpectNear(go->transform()->TransformVector({0, 0, 1}), {6, 0, 0}, "vector");
  // A direction is only rotated: neither scale nor the parent's offset of 100 changes it, and its
  // length stays 1.
  ExpectNear(go->transform()->TransformDirection({0, 0, 1}), {1, 0, 0}, "direction");
}

}  // namespace
