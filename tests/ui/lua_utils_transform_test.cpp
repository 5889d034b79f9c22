// LuaUtils' transform operations through Lua: out values for placeholder arguments, the position
// mask, zeros and -1 for missing objects, errors where an object must exist, and the conversions
// through cameras and pointer events.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/ui/event_system.h"
#include "ui/lua_utils_fixture.h"

namespace {

using Assets::Code::_Manager::LuaUtils;
using engine::GameObject;

// n(...) gives its numbers rounded to 3 places, without "-0", joined by spaces.
constexpr const char* kPrelude = R"(
  function n(...)
    local t = {}
    for i, v in ipairs({...}) do
      local r = math.floor(v * 1000 + 0.5) / 1000
      if r == 0 then r = 0 end
      t[i] = string.format('%g', r)
    end
    return table.concat(t, ' ')
  end
)";

// Builds the text that n gives for a run of zeros, so Zeros(3) is "0 0 0"; a count of 0 or less
// gives an empty string.
std::string Zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? " 0" : "0";
  return s;
}

// Each test starts with the object C under P, both also held as Lua globals beside tr, the
// transform of C. The globals outlive a single Run, so later chunks of the same test can go on
// using them.
class LuaUtilsTransform : public qrva::test::LuaUtilsTest {
 protected:
  // The base SetUp comes first because the rest needs its Lua state. The prelude has to run before
  // any chunk that calls n.
  void SetUp() override {
    LuaUtilsTest::SetUp();
    lua.Run(kPrelude);
    parent = GameObject::Create("P").get();
    child = GameObject::Create("C", parent).get();
    // The lookup goes by name, so both objects must exist by now, and a test that made a second
    // "P" or "C" before this point would make it ambiguous.
    lua.Run("P = GameObject.Find('P') C = GameObject.Find('C') tr = C.transform");
  }
  // Gives back what the chunk passed to record, joined by spaces and with nil written as "nil".
  // Several record calls run together, so the expected strings below are one flat list.
  std::string Run(const std::string& code) { return lua.RunJoined(code); }
  // Not owners: the handles that Create returns are dropped in SetUp, and the objects live on in
  // the scene. After a test destroys one of them its pointer must not be used.
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

// Bit 4 selects x, bit 2 selects y and bit 1 selects z. Flag 5 is 4 + 1, so x and z are written
// and y keeps its 20.
TEST_F(LuaUtilsTransform, SetLocalPositionWritesTheMaskedComponents) {
  struct Row {
    int flag;
    const char* after;
  };
  // The last three rows write nothing. In -1 the three low bits are all set, and still no
  // component changes, so a flag outside 1 to 7 is not simply tested bit by bit.
  for (Row r : {Row{7, "1 2 3"}, Row{5, "1 20 3"}, Row{4, "1 20 30"}, Row{2, "10 2 30"}, Row{1, "10 20 3"},
                Row{6, "1 2 30"}, Row{0, "10 20 30"}, Row{8, "10 20 30"}, Row{-1, "10 20 30"}}) {
    // The position is put back to 10, 20, 30 for every row, which keeps the rows independent and
    // lets a component that was not written show its old value.
    EXPECT_EQ(Run("tr.localPosition = Vector3.New(10, 20, 30) U.SetLocalPosition(tr, 1, 2, 3, " +
                  std::to_string(r.flag) + ") record(n(U.GetLocalPosition(tr, 0, 0, 0)))"),
              r.after)
        << "flag " << r.flag;
  }
}

TEST_F(LuaUtilsTransform, ReadersReturnTheirOutValues) {
  // The parent's offset, turn and scale make local and world results differ. The child's local (0,
  // 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2, 0, 0) and moved to (12, 0, 0).
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  // GetTransformVector turns and scales but does not move, so (0, 0, 1) becomes (2, 0, 0).
  // Rotations come as x, y, z, w: for 90 degrees about y, y and w are the sine and cosine of 45
  // degrees, 0.707. The closing counts are needed because n stops at the first nil and would not
  // show an extra empty result.
  EXPECT_EQ(Run(R"(
    U.SetLocalPosition(tr, 0, 0, 1, 7)
    record(n(U.GetPosition(tr, 0, 0, 0)))
    record(n(U.GetLocalPosition(tr, 0, 0, 0)))
    record(n(U.GetEulerAngles(tr, 0, 0, 0)))
    record(n(U.GetObjTransformForward(tr, 0, 0, 0)))
    record(n(U.GetRotation(tr, 0, 0, 0, 0)))
    record(n(U.GetLocalRotation(tr, 0, 0, 0, 0)))
    record(n(U.GetTransformVector(tr, 0, 0, 1, 0, 0, 0)))
    record(select('#', U.GetPosition(tr, 0, 0, 0)), select('#', U.GetRotation(tr, 0, 0, 0, 0)))
  )"),
            "12 0 0 0 0 1 0 90 0 1 0 0 0 0.707 0 0.707 0 0 0 1 2 0 0 3 4");
}

TEST_F(LuaUtilsTransform, MissingObjectsGiveZerosOrMinusOneOrNothing) {
  GameObject* gone = GameObject::Create("Gone").get();
  // Lua must fetch both references while the object is alive; Find could not give them after the
  // destruction below.
  lua.Run("gone = GameObject.Find('Gone') goneTr = gone.transform");
  GameObject::DestroyImmediate(gone);
  // A nil argument and a reference to a destroyed object must be treated alike.
  EXPECT_EQ(Run(R"(
    record(n(U.GetPosition(nil, 0, 0, 0)), n(U.GetPosition(goneTr, 0, 0, 0)))
  )"), "0 0 0 0 0 0");
  // The 26 zeros are 3 + 4 + 4 for the local position and the two rotations, 3 + 3 for the angles
  // and the forward direction, 3 for the vector and 3 + 3 for the camera calls. A missing rotation
  // is thus four zeros, not the identity with w = 1, and a missing transform does not hand the
  // input 1, 2, 3 back. The writers record nothing; they only have to return without raising.
  EXPECT_EQ(Run(R"(
    local g = gone
    record(n(U.GetLocalPosition(nil, 0, 0, 0)), n(U.GetRotation(nil, 0, 0, 0, 0)), n(U.GetLocalRotation(nil, 0, 0, 0, 0)))
    record(n(U.GetEulerAngles(nil, 0, 0, 0)), n(U.GetObjTransformForward(nil, 0, 0, 0)))
    record(n(U.GetTransformVector(nil, 1, 2, 3, 0, 0, 0)))
    record(n(U.WorldToViewportPoint(nil, 1, 2, 3, 0, 0, 0)), n(U.ViewportToWorldPoint(nil, 1, 2, 3, 0, 0, 0)))
    record(U.GetSiblingIndex(nil), U.GetSiblingIndex(g), U.GetChild(nil, 'C', ''))
    -- null-safe writers
    U.SetLocalRotationQuatern(nil, 0, 0, 0, 1) U.SetRotationQuatern(nil, 0, 0, 0, 1) U.LookAt(nil, 1, 2, 3)
    U.SetObjSibling(nil, 0) U.SetSiblingIndex(g, 0)
  )"), Zeros(26) + " -1 -1 nil");
}

TEST_F(LuaUtilsTransform, MissingObjectsRaiseWhereTheyMustExist) {
  // The last call has a valid parent and fails on the child's name. FindTr gives nil for the same
  // missing name, as ChildrenAndSiblings checks, so the two finders are not interchangeable.
  for (const char* call : {"U.SetLocalPosition(nil, 1, 2, 3, 7)", "U.SetPosition(nil, 1, 2, 3)",
                           "U.SetLocalScale(nil, 1, 2, 3)", "U.SetLocalRotation(nil, 1, 2, 3)",
                           "U.SetRotation(nil, 1, 2, 3)", "U.RotationWithPoint(nil, Vector3.zero, Vector3.up, 90)",
                           "U.RotationWithPointByXYZ(nil, 0, 0, 0, Vector3.up, 90)", "U.FindGo(nil, 'C')",
                           "U.FindTr(nil, 'C')", "U.SetActive(nil, true)", "U.SetPop(nil)",
                           "U.FindGo(P, 'Nope')"}) {
    std::string err = lua.RunError(call);
    // Cuts the function's name out of the call: in "U.SetPop(nil)" the bracket is at 8, so 6
    // characters from position 2 give "SetPop". The error text must name the function that raised
    // it.
    std::string name = std::string(call).substr(2, std::string(call).find('(') - 2);
    EXPECT_NE(err.find("LuaUtils." + name), std::string::npos) << call << ": " << err;
  }
}

TEST_F(LuaUtilsTransform, RotationsAboutAPointAndTowardsOne) {
  // The first turn takes (1, 0, 0) to (0, 0, -1) and the object's forward from z to x, so position
  // and facing turn together. The second starts 2 behind the point (0, 0, 1) and ends 2 in front
  // of it, at z = 3. The quaternion (0, 0, 0, 2) reads back as (0, 0, 0, 1), which shows that
  // input is brought to unit length.
  EXPECT_EQ(Run(R"(
    P.transform.position = Vector3.New(0, 0, 0)
    tr.localPosition = Vector3.New(1, 0, 0)
    U.RotationWithPoint(C, Vector3.New(0, 0, 0), Vector3.New(0, 1, 0), 90)
    record(n(U.GetPosition(tr, 0, 0, 0)), n(U.GetObjTransformForward(tr, 0, 0, 0)))
    U.RotationWithPointByXYZ(C, 0, 0, 1, Vector3.New(0, 1, 0), 180)
    record(n(U.GetPosition(tr, 0, 0, 0)))
    -- a zero axis leaves the object as it is
    U.RotationWithPointByXYZ(C, 5, 5, 5, Vector3.New(0, 0, 0), 45)
    record(n(U.GetPosition(tr, 0, 0, 0)))
    U.SetPosition(tr, 0, 0, 0)
    U.LookAt(tr, 0, 10, 0)
    record(n(U.GetObjTransformForward(tr, 0, 0, 0)))
    U.SetRotation(tr, 0, 90, 0)
    record(n(U.GetEulerAngles(tr, 0, 0, 0)))
    U.SetLocalRotationQuatern(tr, 0, 0, 0, 2)
    record(n(U.GetLocalRotation(tr, 0, 0, 0, 0)))
    U.SetRotationQuatern(tr, 0, 0.7071068, 0, 0.7071068)
    record(n(U.GetObjTransformForward(tr, 0, 0, 0)))
    U.SetLocalScale(tr, 2, 3, 4)
    record(n(tr.localScale.x, tr.localScale.y, tr.localScale.z))
  )"),
            "0 0 -1 1 0 0 0 0 3 0 0 3 0 1 0 0 90 0 0 0 0 1 1 0 0 2 3 4");
}

// SetUp made C before B, so C starts at index 0 and B at 1.
TEST_F(LuaUtilsTransform, ChildrenAndSiblings) {
  GameObject* b = GameObject::Create("B", parent).get();
  GameObject* deep = GameObject::Create("Deep", b).get();
  deep->AddComponent<engine::Camera>();
  // A path with a slash reaches a grandchild, and a missing child, a missing component and an
  // unknown type name all give nil. SetPop moves C to the end, index 1. SetObjSibling with 5 also
  // ends at 1, as there are two children, and -1 leaves C at 1. SetActive is given the transform,
  // yet the object's own active flag changes.
  EXPECT_EQ(Run(R"(
    record(U.FindGo(P, 'B/Deep').name, U.FindTr(P, 'B/Deep').name, U.FindTr(P, 'Nope'))
    record(U.GetChild(P, 'B', '').name, U.GetChild(P, 'B/Deep', 'Camera').pixelWidth, U.GetChild(P, 'B', 'Camera'))
    record(U.GetChild(P, 'Nope', ''), U.GetChild(P, 'B', 'NoSuchType'))
    record(U.GetSiblingIndex(C), U.GetSiblingIndex(GameObject.Find('B')))
    U.SetPop(C)
    record(U.GetSiblingIndex(C))
    U.SetSiblingIndex(C, 0) record(U.GetSiblingIndex(C))
    U.SetObjSibling(C, 5) record(U.GetSiblingIndex(C))
    U.SetObjSibling(C, -1) record(U.GetSiblingIndex(C))
    U.SetActive(tr, false) record(C.activeSelf)
    U.SetActive(tr, true) record(C.activeSelf)
  )"),
            "Deep Deep nil B 1280 nil nil nil 0 1 1 0 1 1 false true");
}

TEST_F(LuaUtilsTransform, CameraConversionsAndTheUiFollower) {
  GameObject* mainGo = GameObject::Create("Main").get();
  // Camera.main finds its camera by this tag. The UI camera has no tag, so it cannot be taken for
  // the main one.
  mainGo->SetTag("MainCamera");
  mainGo->AddComponent<engine::Camera>();
  GameObject* uiGo = GameObject::Create("UI").get();
  auto* ui = uiGo->AddComponent<engine::Camera>();
  ui->orthographic = true;
  uiGo->transform()->SetPosition({100, 50, -10});
  lua.Run("target = GameObject.New('Target').transform label = GameObject.New('Label').transform");
  // Without the cameras the label stays where it is.
  EXPECT_EQ(Run(R"(
    target.position = Vector3.New(0, 0, 10)
    U.FollowTargetByUI(label, target, Vector3.New(0, 0, 0))
    record(n(U.GetPosition(label, 0, 0, 0)))
    record(n(U.WorldToViewportPoint(Camera.main, 0, 0, 10, 0, 0, 0)))
    record(n(U.ViewportToWorldPoint(Camera.main, 0.5, 0.5, 4, 0, 0, 0)))
  )"), "0 0 0 0.5 0.5 10 0 0 4");
  // Both handles are static and the first check above relies on them being empty, so they are set
  // only after it.
  LuaUtils::MainCamera = engine::HandleOf(engine::Camera::main());
  LuaUtils::UICamera = engine::HandleOf(ui);
  // The target at the centre of the main view lands at the centre of the UI view, at z 1.
  EXPECT_EQ(Run(R"(
    U.FollowTargetByUI(label, target, Vector3.New(0, 0, 0))
    record(n(U.GetPosition(label, 0, 0, 0)))
  )"), "100 50 1");
  // Both cameras are present by now, so the error can only come from the missing label.
  EXPECT_NE(lua.RunError("U.FollowTargetByUI(nil, target, Vector3.New(0, 0, 0))").find("FollowTargetByUI"),
            std::string::npos);
  // A destroyed main camera counts as missing.
  GameObject::DestroyImmediate(mainGo);
  // The label is moved to (7, 7, 7) first. It would otherwise still stand at (100, 50, 1), and a
  // label that stayed could not be told from one that was placed again. UICamera is still set, so
  // one missing camera is enough to stop the move.
  EXPECT_EQ(Run(R"(
    label.position = Vector3.New(7, 7, 7)
    U.FollowTargetByUI(label, target, Vector3.New(0, 0, 0))
    record(n(U.GetPosition(label, 0, 0, 0)))
  )"), "7 7 7");
}

TEST_F(LuaUtilsTransform, ObjFollowMouseMovesOntoTheAreaPlane) {
  GameObject* canvas = Canvas();
  GameObject* area = Rect("Area", canvas, {0, 0}, {400, 400}, false);
  Rect("Dragged", canvas, {0, 0}, {10, 10}, false);
  // The area lies in the plane z = 5. With no camera in the event the pointer's 300, 200 becomes x
  // and y, and z comes from the plane.
  area->transform()->SetPosition({640, 360, 5});
  EXPECT_EQ(Run(R"(
    local dragged = GameObject.Find('Dragged'):GetComponent('RectTransform')
    local area = GameObject.Find('Area'):GetComponent('RectTransform')
    local e = UI.PointerEvent.New(nil)
    e.position = Vector2.New(300, 200)
    U.ObjFollowMouse(dragged, area, e)
    record(n(U.GetPosition(dragged.transform, 0, 0, 0)))
  )"), "300 200 5");
  // Seen edge-on from a camera (the ray through the middle column runs along the plane), the
  // plane is never met: the rectangle stays.
  GameObject* cam = GameObject::Create("Cam").get();
  auto* c = cam->AddComponent<engine::Camera>();
  // The camera stands 105 in front of the plane z = 5 and, turned 90 degrees, looks along x,
  // parallel to it.
  cam->transform()->SetPosition({640, 360, -100});
  cam->transform()->SetEulerAngles({0, 90, 0});
  engine::PointerEvent e;
  // The view is 1280 wide, so x = 640 is its middle column. The y value tilts the ray up or down
  // only and gives it no part along z, the one direction that could reach the plane.
  e.position = {640, 300};
  e.pressEventCamera = engine::HandleOf(c);
  auto* dragged = RectOf(GameObject::Find("Dragged").get());
  glm::vec3 before = dragged->transform()->position();
  LuaUtils::ObjFollowMouse(dragged, RectOf(area), e);
  EXPECT_EQ(dragged->transform()->position(), before);
}

}  // namespace
