// Meshes, the canvas update and the graphics assets: the vertex helper's quads and triangle
// stream, rebuilds marked by changes and run by the frame loop, pixel adjustment, textures,
// sprites, materials, shaders and the built-in font.
#include <gtest/gtest.h>

#include "engine/font.h"
#include "engine/material.h"
#include "engine/player.h"
#include "engine/shader.h"
#include "engine/ui/mesh.h"
#include "engine/ui/shadow.h"
#include "graphics_fixture.h"

namespace qrva::test {
namespace {

using engine::UIVertex;

// Each vertex carries its own origin: x is the corner number and y the quad number. The stream can
// then be checked by value, six vertices to a quad in the order 0, 1, 2, 2, 3, 0, which is two
// triangles sharing the edge from corner 0 to corner 2.
TEST(VertexHelperTest, QuadsMakeTheStreamInCornerOrderAndBack) {
  engine::VertexHelper vh;
  std::array<UIVertex, 4> q;
  for (int i = 0; i < 4; ++i) q[static_cast<size_t>(i)].position = {static_cast<float>(i), 0, 0};
  vh.AddUIVertexQuad(q);
  for (auto& v : q) v.position.y = 1;
  vh.AddUIVertexQuad(q);
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 12u);
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(stream[i].position.x, order[i % 6]) << i;
    EXPECT_EQ(stream[i].position.y, i < 6 ? 0 : 1) << i;
  }
  // Feeding the stream back replaces the content instead of adding to it: the helper held 8
  // vertices before and holds 12 after. Shared corners are not merged again, so index i simply
  // names vertex i.
  vh.AddUIVertexTriangleStream(stream);
  EXPECT_EQ(vh.currentVertCount(), 12);
  EXPECT_EQ(vh.currentIndexCount(), 12);
  EXPECT_EQ(vh.indices()[11], 11);
  // A stream cut short keeps its whole triangles only.
  stream.resize(8);
  vh.AddUIVertexTriangleStream(stream);
  // Of 8 stream vertices, 6 make two whole triangles and the last 2 are dropped.
  EXPECT_EQ(vh.currentVertCount(), 6);
}

TEST(ColorTest, ChannelsRoundAndClamp) {
  // Halves round up: 0.5 * 255 = 127.5 gives 128. The channel of 2 is held at 255, and the -1
  // below at 0.
  EXPECT_EQ(engine::ToColor32({0, 0.5f, 1, 2}), engine::Color32(0, 128, 255, 255));
  EXPECT_EQ(engine::ToColor32({-1, 0.2f, 0, 0}), engine::Color32(0, 51, 0, 0));
}

// The tests take canvas_, Add and Drawn from the base fixture.
class CanvasUpdateTest : public GraphicsTest {};

TEST_F(CanvasUpdateTest, ChangesAreRebuiltAtTheCanvasUpdateOfTheFrame) {
  auto* img = Add<engine::Image>({100, 50});
  const auto& v = Drawn(img);
  ASSERT_EQ(v.size(), 4u);
  // The vertices are relative to the pivot, here the centre, so a 100 by 50 image runs from -50,
  // -25 to 50, 25. Vertex 0 is the bottom-left corner and vertex 2 the top-right one.
  EXPECT_EQ(v[0].position, glm::vec3(-50, -25, 0));
  EXPECT_EQ(v[2].position, glm::vec3(50, 25, 0));
  EXPECT_EQ(v[0].color, engine::Color32(255, 255, 255, 255));

  // A change of a field or of the rectangle shows after the next frame's late callbacks.
  img->color = {1, 0, 0, 1};
  RectOf(img->gameObject())->sizeDelta = {200, 50};
  // Samples the drawn mesh from inside LateUpdate, to show which phase still sees the old one.
  struct Late : engine::Component {
    const engine::Graphic* g = nullptr;
    float seenX = 0;
    void LateUpdate() override { seenX = g->drawnMesh().vertices[0].position.x; }
  };
  auto* late = img->gameObject()->AddComponent<Late>();
  // Has to be set before the frame runs, since LateUpdate uses g without a null check.
  late->g = img;
  glm::vec3 atRender{};
  // The hook captures atRender by reference, so it is removed right after the step, while that
  // local still exists.
  int hook = engine::Player::AddHook(engine::FramePhase::LateUpdate, [&] { atRender = img->drawnMesh().vertices[0].position; });
  engine::Player::Step(0.02);
  engine::Player::RemoveHook(hook);
  EXPECT_EQ(late->seenX, -50);   // not yet during LateUpdate
  EXPECT_EQ(atRender.x, -50);    // nor in the late hooks
  // Only after the whole step is the mesh new: half of the width 200 puts the left edge at -100.
  EXPECT_EQ(img->drawnMesh().vertices[0].position.x, -100);
  EXPECT_EQ(img->drawnMesh().vertices[0].color, engine::Color32(255, 0, 0, 255));
  EXPECT_EQ(img->drawnMaterial(), engine::Material::defaultUI());
}

TEST_F(CanvasUpdateTest, OnlyGraphicsUnderACanvasAreBuilt) {
  engine::GameObject* loose = Rect("Loose", nullptr, {0, 0}, {10, 10});
  auto* img = loose->GetComponent<engine::Image>();
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_TRUE(img->drawnMesh().vertices.empty());
  // Moving the object under the canvas is enough to get it built at the next update; nothing on
  // the image itself is touched.
  loose->transform()->SetParent(canvas_->transform(), false);
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(img->drawnMesh().vertices.size(), 4u);
}

TEST_F(CanvasUpdateTest, PixelAdjustmentOnlyOnAPixelPerfectScreenCanvas) {
  auto* img = Add<engine::Image>({10.4f, 10.4f}, {0, 0}, {0.3f, 0.3f});
  auto* c = canvas_->GetComponent<engine::Canvas>();
  // Rounding needs both the flag and a screen-space mode, so each of the other two rows lacks one
  // of them.
  struct Case {
    bool pixelPerfect;
    engine::Canvas::RenderMode mode;
    bool rounded;
  } cases[] = {{false, engine::Canvas::RenderMode::ScreenSpaceOverlay, false},
               {true, engine::Canvas::RenderMode::ScreenSpaceOverlay, true},
               {true, engine::Canvas::RenderMode::WorldSpace, false}};
  for (const auto& k : cases) {
    c->pixelPerfect = k.pixelPerfect;
    c->renderMode = k.mode;
    engine::Rect r = img->GetPixelAdjustedRect();
    glm::vec2 p = img->PixelAdjustPoint({0.3f, 0.3f});
    if (k.rounded) {
      // The canvas centre is at (640, 360): the rectangle spans 640.3 to 650.7 on screen.
      EXPECT_NEAR(r.x, -0.3f, 1e-3f);
      // The two edges round separately, 640.3 to 640 and 650.7 to 651, which gives 11. Rounding
      // the width 10.4 by itself would give 10.
      EXPECT_NEAR(r.width, 11, 1e-3f);
      // The point lies at 640.3 + 0.3 = 640.6 on screen and rounds to 641, which is 0.7 from the
      // pivot.
      EXPECT_NEAR(p.x, 0.7f, 1e-3f);
      EXPECT_NEAR(p.y, 0.7f, 1e-3f);
    } else {
      EXPECT_FLOAT_EQ(r.x, 0);
      EXPECT_FLOAT_EQ(r.width, 10.4f);
      EXPECT_FLOAT_EQ(p.x, 0.3f);
      EXPECT_FLOAT_EQ(p.y, 0.3f);
    }
  }
}

TEST_F(CanvasUpdateTest, EffectsRunInComponentOrderOnlyWhileActive) {
  auto* img = Add<engine::Image>({10, 10});
  auto* shadow = img->gameObject()->AddComponent<engine::Shadow>();
  auto* outline = img->gameObject()->AddComponent<engine::Outline>();
  // The shadow adds one copy to the 4 vertices, making 8, and the outline turns each of those into
  // 5, making 40.
  EXPECT_EQ(Drawn(img).size(), 4u * 2 * 5);
  outline->SetEnabled(false);
  EXPECT_EQ(Drawn(img).size(), 8u);
  shadow->effectDistance = {3, 3};  // a field change is seen too
  // The shifted copy comes first in the mesh, so it is drawn beneath the original: corner -5 plus
  // distance 3 is -2.
  EXPECT_EQ(Drawn(img)[0].position, glm::vec3(-2, -2, 0));
  img->gameObject()->SetActive(false);
  // Disabled while its object is inactive, the shadow must stay out when the object comes back.
  shadow->SetEnabled(false);
  img->gameObject()->SetActive(true);
  EXPECT_EQ(Drawn(img).size(), 4u);
}

TEST(TextureTest, PixelsSampleBilinearlyAndEncodedOnesHaveNone) {
  engine::Texture t;
  // A 2 by 2 texture needs four pixels, so a single one is refused.
  EXPECT_FALSE(t.SetPixels(2, 2, {{0, 0, 0, 0}}));
  ASSERT_TRUE(t.SetPixels(2, 1, {{0, 0, 0, 0}, {255, 255, 255, 255}}));
  EXPECT_TRUE(t.isReadable());
  EXPECT_EQ(t.width(), 2);
  // Texel centres of a width of 2 lie at u 0.25 and 0.75. The first sample hits the black texel
  // exactly, and u 0.5 is halfway between both.
  EXPECT_FLOAT_EQ(t.GetPixelBilinear(0.25f, 0.5f).a, 0);
  EXPECT_FLOAT_EQ(t.GetPixelBilinear(0.5f, 0.5f).a, 0.5f);
  EXPECT_FLOAT_EQ(t.GetPixelBilinear(2, -1).r, 1);  // clamped
  EXPECT_EQ(t.GetPixel(9, 9), glm::u8vec4(255));
  // A PNG header only: a size and no pixels.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x04\0\0\0\x02", 24);
  ASSERT_TRUE(t.LoadImage(png));
  // Loading the image also drops the pixels set earlier, so sampling falls back to zero while the
  // size comes from the header.
  EXPECT_FALSE(t.isReadable());
  EXPECT_EQ(t.height(), 2);
  EXPECT_EQ(t.GetPixelBilinear(0.5f, 0.5f), glm::vec4(0));
}

TEST(SpriteTest, CreateKeepsPivotInPixelsAndGivesUVs) {
  auto tex = std::make_shared<engine::Texture>(200, 100);
  auto s = engine::Sprite::Create(tex, {50, 0, 100, 50}, {0.25f, 0.5f}, 50, {10, 5, 20, 15});
  ASSERT_TRUE(s);
  // The pivot is given as a fraction of the sprite's rectangle and kept in pixels: 0.25 * 100 and
  // 0.5 * 50 are both 25.
  EXPECT_EQ(s->pivot(), glm::vec2(25, 25));
  EXPECT_EQ(s->outerUV(), glm::vec4(0.25f, 0, 0.75f, 0.5f));
  // The border is ordered left, bottom, right, top and is taken inward from the rectangle: (50 +
  // 10) / 200 = 0.3, 5 / 100 = 0.05, (150 - 20) / 200 = 0.65, (50 - 15) / 100 = 0.35.
  EXPECT_EQ(s->innerUV(), glm::vec4(0.3f, 0.05f, 0.65f, 0.35f));
  EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 50);
  // Refused: no texture, a rectangle outside it, a pixels per unit of 0, a negative border.
  EXPECT_FALSE(engine::Sprite::Create(nullptr, {0, 0, 1, 1}, {}));
  EXPECT_FALSE(engine::Sprite::Create(tex, {150, 0, 100, 10}, {}));
  EXPECT_FALSE(engine::Sprite::Create(tex, {0, 0, 10, 10}, {}, 0));
  EXPECT_FALSE(engine::Sprite::Create(tex, {0, 0, 10, 10}, {}, 1, {-1, 0, 0, 0}));
}

TEST(MaterialTest, ShadersByNamePropertiesAndCopies) {
  for (const char* name : {"UI/Default", "UI/DefaultGray", "UI/DefaultETC1"}) {
    auto s = engine::Shader::Find(name);
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(s->name(), name);
    // Repeated lookups give the same shader object, so shaders can be compared by identity.
    EXPECT_EQ(s, engine::Shader::Find(name));
  }
  EXPECT_FALSE(engine::Shader::Find("Standard"));
  engine::Material m(engine::Shader::Find("UI/Default"));
  m.SetFloat("_Cutoff", 0.5f);
  m.SetVector("_Offset", {1, 2, 3, 4});
  m.SetColor("_TintColor", {1, 0, 0, 1});
  auto tex = std::make_shared<engine::Texture>(1, 1);
  m.SetTexture("_AlphaTex", tex);
  m.SetFloatArray("_Weights", {1, 2});
  m.color = {0, 1, 0, 1};
  engine::Material copy(m);
  // Changed after the copy was made; the copy must keep 0.5, so the two do not share their
  // property values. The texture itself is shared, as the check by pointer below shows.
  m.SetFloat("_Cutoff", 1);
  EXPECT_EQ(copy.GetFloat("_Cutoff"), 0.5f);
  EXPECT_EQ(copy.GetVector("_Offset"), glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(copy.GetColor("_TintColor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(copy.GetTexture("_AlphaTex"), tex);
  EXPECT_EQ(copy.GetFloatArray("_Weights"), (std::vector<float>{1, 2}));
  EXPECT_EQ(copy.color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(copy.shader, m.shader);
  EXPECT_FALSE(copy.HasProperty("_Missing"));
  // Reading a property that was never set gives 0 and is no error.
  EXPECT_EQ(copy.GetFloat("_Missing"), 0);
  EXPECT_EQ(engine::Canvas::GetETC1SupportedCanvasMaterial(), engine::Canvas::GetETC1SupportedCanvasMaterial());
  EXPECT_EQ(engine::Canvas::GetETC1SupportedCanvasMaterial()->shader->name(), "UI/DefaultETC1");
}

TEST(FontTest, AdvancesByCodeUnit) {
  // At size 20 a narrow unit advances half the size and a wide one the full size, with wide units
  // starting at 0x2E80. A tab counts as four narrow units. Of a surrogate pair the first half
  // advances 20 and the second 0, so the pair takes one wide cell although both halves draw.
  struct Case {
    char16_t unit;
    float advance;
    bool draws;
  } cases[] = {{u'a', 10, true}, {u' ', 10, false}, {u'\t', 40, false}, {u'\n', 10, false}, {u'\r', 10, false},
               {0x2E7F, 10, true}, {0x2E80, 20, true}, {u'你', 20, true}, {0xD83D, 20, true}, {0xDE00, 0, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(engine::Font::Advance(c.unit, 20), c.advance) << int(c.unit);
    EXPECT_EQ(engine::Font::Draws(c.unit), c.draws) << int(c.unit);
  }
  EXPECT_TRUE(engine::Font::builtIn());
  EXPECT_EQ(engine::Text().font, engine::Font::builtIn());
}

}  // namespace
}  // namespace qrva::test
