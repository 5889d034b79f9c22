// The Lua faces of the scene's render state and of the transform turns: fog, debug rays, static
// batching, the FPS overlay added by name, RotateAround and TransformVector.
#include <gtest/gtest.h>

#include "engine/debug.h"
#include "engine/render_settings.h"
#include "engine/static_batching.h"
#include "engine/ui/ui_fixture.h"
#include "support/lua_harness.h"

namespace {

class SceneRenderFacesTest : public qrva::test::UiTest {
 protected:
  qrva::test::LuaHarness lua{true};
};

// The 180 degree turn about the y axis moves the point from x = 2 to -2 and reverses the object's
// own x axis, which the scale of 3 then stretches to -3. Adding 0.5 before floor rounds away the
// small trigonometric error. The overlay still shows 0 and "FPS 0.0" because no frame has run.
TEST_F(SceneRenderFacesTest, FogRaysBatchesOverlayAndTurns) {
  EXPECT_EQ(lua.RunJoined(R"(
    RenderSettings.fog = true
    record(RenderSettings.fog)
    Debug.DrawRay(Vector3.New(0, 0, 0), Vector3.New(0, 1, 0), Color.New(0, 0, 1, 1), 2)
    local root = GameObject.New('Root')
    GameObject.New('Leaf').transform:SetParent(root.transform, false)
    StaticBatchingUtility.Combine(root)
    local fps = GameObject.New('FPSMemoryCounter'):AddComponent('FPSMemoryCounter')
    fps.showMemory = false
    record(fps.showMemory, fps.fps, fps.text)
    local t = GameObject.New('T').transform
    t.position = Vector3.New(2, 0, 0)
    t:RotateAround(Vector3.New(0, 0, 0), Vector3.New(0, 1, 0), 180)
    t.localScale = Vector3.New(3, 1, 1)
    local v = t:TransformVector(Vector3.New(1, 0, 0))
    record(math.floor(t.position.x + 0.5), math.floor(v.x + 0.5), Application.backgroundLoadingPriority)
  )"),
            "true false 0 FPS 0.0 -2 -3 1");
  // From here the C++ side is read, to show that the script changed the engine's own state.
  EXPECT_TRUE(engine::RenderSettings::fog());
  // Asserted because the next lines index the list; on an empty one they would read out of bounds.
  ASSERT_EQ(engine::Debug::rays().size(), 1u);
  EXPECT_EQ(engine::Debug::rays()[0].color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(engine::Debug::rays()[0].duration, 2.0f);
  ASSERT_EQ(engine::StaticBatchingUtility::batches().size(), 1u);
  // The batch holds one object although the hierarchy has two, the root and its leaf.
  EXPECT_EQ(engine::StaticBatchingUtility::batches()[0].objects.size(), 1u);
}

}  // namespace
