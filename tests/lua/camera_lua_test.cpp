// The render texture from Lua: a camera drawing into it (its viewport becomes the texture's
// pixels, each render is counted on both), the active texture, and sizes that are refused.
#include <gtest/gtest.h>

#include "engine/player.h"
#include "engine/render_texture.h"
#include "engine/ui/ui_types.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"

namespace {

class CameraLuaTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
  }
  qrva::test::LuaHarness lua{true};
};

TEST_F(CameraLuaTest, RenderTextureAsACameraTarget) {
  EXPECT_EQ(lua.RunJoined(R"(
    Screen.SetResolution(1280, 720)
    local rt = RenderTexture.New(64, 32, 0)
    rt.depth = 24
    local cam = GameObject.New('Cam'):AddComponent('Camera')
    cam.targetTexture = rt
    record(rt.width, rt.height, rt.depth, cam.pixelWidth, cam.pixelHeight)
    cam:Render() cam:Render()
    record(rt.renderCount, cam.renderCount)
    cam.targetTexture = nil
    cam:Render()
    record(rt.renderCount, cam.pixelWidth, RenderTexture.active == nil)
    RenderTexture.active = rt
    record(RenderTexture.active == rt)
  )"),
            "64 32 24 64 32 2 2 2 1280 true true");
  ASSERT_NE(engine::RenderTexture::active(), nullptr);
  engine::Player::Reset();
  EXPECT_EQ(engine::RenderTexture::active(), nullptr);
  for (const char* size : {"0, 10", "10, -1", "100000, 100000"})
    EXPECT_NE(lua.RunError(std::string("RenderTexture.New(") + size + ", 0)").find("bad size"), std::string::npos) << size;
}

}  // namespace
