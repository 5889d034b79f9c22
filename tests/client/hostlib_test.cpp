/*
 * Checks the hostlib functions mostly from Lua: a script records values, and RunJoined gives them
 * back as one string with blanks between them, while RunError gives the message of a script that
 * is meant to fail. The fixture registers the library in a Lua harness of its own and clears the
 * navigation mesh and Hostlib's static defaults before and after each test. Scene objects are
 * built in C++ and handed to the scripts as globals.
 */
#include "client/hostlib.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/navmesh.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

class HostlibTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Keeps the preferences in the test's own directory, so no stored value from elsewhere can
    // answer a lookup.
    engine::Prefs::SetFilePath((dir / "prefs.json").string());
    Hostlib::Reset();
    engine::NavMesh::Clear();
    RegisterHostlib(lua.state());
  }
  void TearDown() override {
    engine::NavMesh::Clear();
    Hostlib::Reset();
    EngineTest::TearDown();
  }
  // A ground box on layer 15 whose top is at height `top`, covering x and z in [-50, 50].
  engine::BoxCollider* Ground(float top, int layer = 15) {
    auto go = engine::GameObject::Create("Ground");
    go->SetLayer(layer);
    // The box is 1 high and placed by its centre, so a top of 3 needs a centre at 2.5.
    go->transform()->SetPosition(glm::vec3(0, top - 0.5f, 0));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = glm::vec3(100, 1, 100);
    return box;
  }

  qrva::test::TempDir dir;
  qrva::test::LuaHarness lua{true};
};

TEST_F(HostlibTest, PrefsResultsAndResultCounts) {
  // select('#', ...) counts results: a getter called with no arguments or with three returns
  // nothing at all, not even nil. A missing key without a default gives 0 or an empty string,
  // which is why one expected text ends in a blank. Setters return true.
  struct Row {
    const char* code;
    const char* expect;
  } rows[] = {
      {"record(hostlib.Prefs.GetInt('never'))", "0"},
      {"record(select('#', hostlib.Prefs.GetInt('never', 1, 2)))", "0"},
      {"record(select('#', hostlib.Prefs.GetInt()))", "0"},
      {"record(select('#', hostlib.Prefs.GetFloat()), select('#', hostlib.Prefs.GetString('a', 'b', 'c')))", "0 0"},
      {"record(hostlib.Prefs.GetInt('never', 7), hostlib.Prefs.GetFloat('never', '1.5'), hostlib.Prefs.GetString('never'))", "7 1.5 "},
      {"record(hostlib.Prefs.GetString('never', 'dflt'), hostlib.Prefs.GetFloat('never'))", "dflt 0"},
      {"record(hostlib.Prefs.SetString('name', 'Ann'), hostlib.Prefs.GetString('name'))", "true Ann"},
      {"record(hostlib.Prefs.SetInt('level', 12), hostlib.Prefs.GetInt('level', 3))", "true 12"},
      {"record(hostlib.Prefs.SetFloat('vol', 0.5), hostlib.Prefs.GetFloat('vol', '1'))", "true 0.5"},
      {"record(hostlib.Prefs.Save())", "true"},
  };
  for (const auto& r : rows) EXPECT_EQ(lua.RunJoined(r.code), r.expect) << r.code;
  // Setters save the store.
  engine::Prefs::Reload();
  EXPECT_EQ(engine::Prefs::GetString("name"), "Ann");
}

TEST_F(HostlibTest, PrefsArgumentErrors) {
  // A nil key, a missing value and a default that is no number all raise an error. A numeric
  // string such as '1.5' is accepted as a default.
  for (const char* code : {"hostlib.Prefs.GetInt(nil)", "hostlib.Prefs.SetInt('k')", "hostlib.Prefs.SetString(nil, 'v')",
                           "hostlib.Prefs.GetFloat('k', 'abc')"}) {
    EXPECT_FALSE(lua.RunError(code).empty()) << code;
  }
}

TEST_F(HostlibTest, RaycastSamplePosFindsLayer15Ground) {
  Ground(3.0f);
  EXPECT_EQ(lua.RunJoined("record(hostlib.RaycastSamplePos(5, 50, 7))"), "5 3 7");
  // The ground is found from 40 below as well as from 50 above, so the ray does not start at the
  // given height. Only x and z of the input matter here.
  EXPECT_EQ(lua.RunJoined("record(hostlib.RaycastSamplePos(5, -40, 7, 'ignored'))"), "5 3 7");
}

TEST_F(HostlibTest, RaycastSamplePosIgnoresOtherLayers) {
  Ground(3.0f, 14);
  // Layer 14 is outside the default mask and there is no navigation mesh, so the point comes back
  // unchanged.
  EXPECT_EQ(lua.RunJoined("record(hostlib.RaycastSamplePos(5, 50, 7))"), "5 50 7");
}

TEST_F(HostlibTest, ForcedSampleUsesTheNavigationMesh) {
  Ground(3.0f);
  engine::NavMesh::AddRectangle(0, 0, 10, 10, 1.0f);
  // The last argument forces the mesh, so the ground at height 3 is passed over. The rectangle
  // spans 0 to 10 in x and z, and its nearest point to x 5, z 20 is 5, 10 at height 1.
  EXPECT_EQ(lua.RunJoined("hostlib.SetDefaultValue(10000, -1, 200, 1); record(hostlib.RaycastSamplePos(5, 50, 20))"),
            "5 1 10");
}

TEST_F(HostlibTest, NothingFoundGivesThePointBack) {
  EXPECT_EQ(lua.RunJoined("record(hostlib.RaycastSamplePos(1.5, 2, -3))"), "1.5 2 -3");
  // Arguments that are not numbers count as 0, here x and y.
  EXPECT_EQ(lua.RunJoined("record(hostlib.RaycastSamplePos('x', nil, 4))"), "0 0 4");
}

TEST_F(HostlibTest, SetDefaultValueKeepsIntegersExactAndRefusesWhatDoesNotFit) {
  // The mask must not pass through a float, which would round 0x7FFFFFFF up to 2^31.
  lua.Run("hostlib.SetDefaultValue(1, 0x7FFFFFFF, 2, 1.9)");
  EXPECT_EQ(Hostlib::_default_layer_mask, 0x7FFFFFFF);
  EXPECT_EQ(Hostlib::_forceSample, 1);  // cut to an integer
  // 2^31 is one more than a signed 32-bit integer holds, 0/0 is not a number, and 1e300 is beyond
  // the range of a float.
  for (const char* call : {"hostlib.SetDefaultValue(1, 2^31)", "hostlib.SetDefaultValue(1, 0/0)", "hostlib.SetDefaultValue(1e300)"})
    EXPECT_NE(lua.RunError(call).find("bad argument #"), std::string::npos) << call;
}

TEST_F(HostlibTest, SetDefaultValueWithOneArgument) {
  Ground(3.0f);
  engine::NavMesh::AddRectangle(-10, -10, 10, 10, 0.0f);
  // Arguments left out are set to 0; they do not keep their former values.
  lua.Run("hostlib.SetDefaultValue(500)");
  EXPECT_FLOAT_EQ(Hostlib::_sample_radius, 500.0f);
  EXPECT_FLOAT_EQ(Hostlib::_raycastH, 0.0f);
  EXPECT_EQ(Hostlib::_default_layer_mask, 0);
  EXPECT_EQ(Hostlib::_forceSample, 0);
  // The zero-length ray finds nothing: the navigation mesh answers.
  EXPECT_EQ(lua.RunJoined("record(hostlib.RaycastSamplePos(2, 5, 3))"), "2 0 3");
}

TEST_F(HostlibTest, PhysicsRaycast) {
  Ground(3.0f);
  // The mask 32768 is 1 << 15, the ground's layer. From height 10 down to 3 the distance is 7. The
  // other two calls miss, one because mask 1 selects layer 0, the other because its reach of 5 is
  // too short. Their extra parentheses keep only the first result.
  EXPECT_EQ(lua.RunJoined(R"(
    local ok, hit = hostlib.Physics.Raycast(Ray.New(Vector3.New(1, 10, 2), Vector3.New(0, -1, 0)), 100, 32768)
    record(ok, hit.point.y, hit.distance, hit.collider.layer, getmetatable(hit) == RaycastHit)
    record((hostlib.Physics.Raycast(Ray.New(Vector3.New(1, 10, 2), Vector3.New(0, -1, 0)), 100, 1)))
    record((hostlib.Physics.Raycast(Ray.New(Vector3.New(1, 10, 2), Vector3.New(0, -1, 0)), 5, 32768)))
  )"),
            "true 3 7 15 true false false");
  EXPECT_NE(lua.RunError("hostlib.Physics.Raycast(Ray.New(Vector3.zero, Vector3.up), 1)").find("Raycast takes"),
            std::string::npos);
}

TEST_F(HostlibTest, ObjectPositions) {
  auto go = engine::GameObject::Create("Hero");
  auto child = engine::GameObject::Create("Hand", go);
  go->transform()->SetPosition(glm::vec3(10, 0, 0));
  lua.state().SetGlobal("hero", go);
  // The hand is passed as a Transform and the hero as a GameObject, because the position functions
  // accept either.
  lua.state().SetGlobal("hand", engine::Handle<engine::Transform>(engine::HandleOf(child->transform())));
  // The hero stands at x 10, so local x 1 puts the hand at 11 in the world. Adding 1 to the local
  // x makes it 2, and 12 in the world. Moving the hero through its transform also changes what the
  // GameObject reports.
  EXPECT_EQ(lua.RunJoined(R"(
    hostlib.SetObjLocalPos(hand, 1, 2, 3)
    local p = hostlib.GetObjPos(hand)
    record(p.x, p.y, p.z, getmetatable(p) == Vector3)
    hostlib.AddObjPos(hero, 0, 1, 0)
    hostlib.AddObjLocalPos(hand, 1, 0, 0)
    local q = hostlib.GetObjLocalPos(hand)
    record(hostlib.GetObjPos(hero).y, q.x, hostlib.GetObjPos(hand).x)
    hostlib.SetObjPos(hero.transform, 0, 0, 0)
    record(hostlib.GetObjPos(hero).x)
  )"),
            "11 2 3 true 1 2 12 0");
}

TEST_F(HostlibTest, ObjectPositionEdgeCases) {
  // A nil object is tolerated: the setter does nothing and the getter gives a zero vector. A
  // destroyed object, tested below, raises an error instead.
  EXPECT_EQ(lua.RunJoined("hostlib.SetObjPos(nil, 1, 2, 3); local v = hostlib.GetObjPos(nil); record(v.x, v.y, v.z)"),
            "0 0 0");
  auto go = engine::GameObject::Create("Gone");
  lua.state().SetGlobal("gone", go);
  EXPECT_NE(lua.RunError("hostlib.SetObjPos(gone, 1, 2)").find("number expected"), std::string::npos);
  EXPECT_NE(lua.RunError("hostlib.SetObjPos({}, 1, 2, 3)").find("GameObject or Component expected"), std::string::npos);
  engine::GameObject::DestroyImmediate(go);
  EXPECT_NE(lua.RunError("hostlib.GetObjPos(gone)").find("destroyed"), std::string::npos);
}

TEST_F(HostlibTest, IsTypeofAndPlatform) {
  auto go = engine::GameObject::Create("T");
  lua.state().SetGlobal("go", go);
  // isTypeof compares the exact type, so a Transform is not reported as a Component, although it
  // is one by inheritance.
  EXPECT_EQ(lua.RunJoined(R"(
    record(hostlib.isTypeof(go.transform, Component), hostlib.isTypeof(go.transform, Transform))
    record(hostlib.isTypeof(go, GameObject), hostlib.isTypeof(go, hostlib.typeof(go)), hostlib.platform())
  )"),
            "false true true true 4");
  EXPECT_FALSE(lua.RunError("hostlib.isTypeof(go)").empty());
}

TEST_F(HostlibTest, ReadFileTextDecodesByteOrderMarks) {
  struct Row {
    const char* name;
    // Samples with zero bytes are built with an explicit length, since a plain literal would end
    // at the first zero. The UTF-32 mark begins with the same two bytes as the UTF-16 one and has
    // to be recognised first. An invalid byte becomes U+FFFD, which is EF BF BD in UTF-8.
    std::string bytes;
    std::string text;
  } rows[] = {
      {"plain.txt", "h\xC3\xA9llo", "h\xC3\xA9llo"},
      {"bom8.txt", "\xEF\xBB\xBFh\xC3\xA9llo", "h\xC3\xA9llo"},
      {"bom16le.txt", std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
      {"bom16be.txt", std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9"},
      {"bom32le.txt", std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
      {"bad8.txt", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"empty.txt", "", ""},
  };
  for (const auto& r : rows) {
    auto p = dir.Write(r.name, r.bytes);
    EXPECT_EQ(Hostlib::ReadFileText(p.string()), r.text) << r.name;
  }
  lua.state().SetGlobal("path", (dir / "bom8.txt").string());
  lua.state().SetGlobal("missing", (dir / "missing.txt").string());
  // A missing file reads as an empty string, while a path that exists but is a directory raises an
  // error.
  EXPECT_EQ(lua.RunJoined("record(hostlib.ReadFileText(path), hostlib.ReadFileText(missing) == '')"), "h\xC3\xA9llo true");
  lua.state().SetGlobal("folder", dir.str());
  EXPECT_NE(lua.RunError("hostlib.ReadFileText(folder)").find("cannot read"), std::string::npos);
}

TEST_F(HostlibTest, SmallServicesAndBindingMembers) {
  // toarray gives one element per byte, so "abc" has 3, and tolstring goes the other way: 104 and
  // 105 are the codes of "h" and "i".
  EXPECT_EQ(lua.RunJoined(R"(
    hostlib.pLuaObject(); hostlib.ClearLuaRef(); hostlib.UnloadUnusedAssets()
    record(hostlib.isnull(hostlib.null), type(hostlib.tolstring), #hostlib.toarray("abc"), hostlib.tolstring({104, 105}))
  )"),
            "true function 3 hi");
  Frames(2);
}

}  // namespace
