// Images: simple corners and UVs, preserve aspect, sliced cells and shrunk borders, tiles,
// horizontal, vertical and radial fills, native and preferred sizes, alpha hit tests; raw images.
#include <gtest/gtest.h>

#include "engine/material.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "graphics_fixture.h"
#include "support/log_capture.h"

namespace qrva::test {
namespace {

class ImageTest : public GraphicsTest {
 protected:
  // A 100 x 100 sprite at the right half of a 200 x 100 texture.
  std::shared_ptr<engine::Sprite> HalfSprite(glm::vec4 border = {}) {
    auto t = std::make_shared<engine::Texture>(200, 100);
    return engine::Sprite::Create(t, {100, 0, 100, 100}, {0.5f, 0.5f}, 100, border);
  }
};

TEST_F(ImageTest, SimpleCornersAndUVs) {
  auto* img = Add<engine::Image>({100, 50}, {0, 0});
  img->SetSprite(HalfSprite());
  const auto& v = Drawn(img);
  ASSERT_EQ(v.size(), 4u);
  // Bottom-left, top-left, top-right, bottom-right.
  const glm::vec3 pos[4] = {{0, 0, 0}, {0, 50, 0}, {100, 50, 0}, {100, 0, 0}};
  const glm::vec2 uv[4] = {{0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].position, pos[i]) << i;
    EXPECT_EQ(v[i].uv0, uv[i]) << i;
  }
  EXPECT_EQ(img->drawnMesh().indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(img->drawnTexture(), img->sprite()->texture());
  // Preserve aspect: the square sprite in the 100 x 50 rectangle, placed by the pivot.
  img->preserveAspect = true;
  EXPECT_EQ(Drawn(img)[2].position, glm::vec3(50, 50, 0));
  RectOf(img->gameObject())->pivot = {0.5f, 0.5f};
  EXPECT_EQ(Drawn(img)[0].position, glm::vec3(-25, -25, 0));
  img->grey = true;
  Drawn(img);
  EXPECT_EQ(img->drawnMaterial(), engine::Material::defaultGrayUI());
}

TEST_F(ImageTest, SlicedCellsCentreAndShrunkBorders) {
  auto* img = Add<engine::Image>({100, 100}, {0, 0});
  img->type = engine::Image::Type::Sliced;
  img->SetSprite(HalfSprite({20, 20, 20, 20}));
  EXPECT_EQ(Drawn(img).size(), 36u);
  // Cell (0, 0) spans the bottom-left border; its UVs reach the inner corner.
  EXPECT_EQ(Drawn(img)[2].position, glm::vec3(20, 20, 0));
  EXPECT_EQ(Drawn(img)[2].uv0, glm::vec2(0.6f, 0.2f));
  img->fillCenter = false;
  EXPECT_EQ(Drawn(img).size(), 32u);
  // A rectangle of half the borders' sum halves them; zero-size cells stay.
  img->fillCenter = true;
  RectOf(img->gameObject())->sizeDelta = {20, 20};
  const auto& v = Drawn(img);
  ASSERT_EQ(v.size(), 36u);
  EXPECT_EQ(v[2].position, glm::vec3(10, 10, 0));
  EXPECT_EQ(v[4 * 4].position, glm::vec3(10, 10, 0));  // the centre cell, empty
  EXPECT_EQ(v[4 * 4 + 2].position, glm::vec3(10, 10, 0));
  // Without a border a sliced image is simple.
  img->SetSprite(HalfSprite());
  EXPECT_EQ(Drawn(img).size(), 4u);
}

TEST_F(ImageTest, TiledRepeatsAtNativeSize) {
  auto* img = Add<engine::Image>({250, 100}, {0, 0});
  img->type = engine::Image::Type::Tiled;
  img->SetSprite(HalfSprite());  // 100 x 100 at 100 pixels per unit over reference 100
  const auto& v = Drawn(img);
  ASSERT_EQ(v.size(), 12u);  // 2.5 tiles
  EXPECT_EQ(v[8].position, glm::vec3(200, 0, 0));
  EXPECT_EQ(v[10].position, glm::vec3(250, 100, 0));
  EXPECT_EQ(v[10].uv0, glm::vec2(0.75f, 1));
  // Tiny tiles are capped.
  img->SetSprite(SpriteOf(1, 1, 100000));
  EXPECT_LE(Drawn(img).size(), 4u * 16000);
}

TEST_F(ImageTest, HorizontalAndVerticalFills) {
  auto* img = Add<engine::Image>({100, 100}, {0, 0});
  img->type = engine::Image::Type::Filled;
  img->SetSprite(HalfSprite());
  struct Case {
    engine::Image::FillMethod method;
    int origin;
    glm::vec2 lo, hi, uvLo, uvHi;
  } cases[] = {
      {engine::Image::FillMethod::Horizontal, 0, {0, 0}, {25, 100}, {0.5f, 0}, {0.625f, 1}},
      {engine::Image::FillMethod::Horizontal, 1, {75, 0}, {100, 100}, {0.875f, 0}, {1, 1}},
      {engine::Image::FillMethod::Vertical, 0, {0, 0}, {100, 25}, {0.5f, 0}, {1, 0.25f}},
      {engine::Image::FillMethod::Vertical, 1, {0, 75}, {100, 100}, {0.5f, 0.75f}, {1, 1}},
  };
  img->fillAmount = 0.25f;
  for (const auto& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    const auto& v = Drawn(img);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(glm::vec2(v[0].position), c.lo);
    EXPECT_EQ(glm::vec2(v[2].position), c.hi);
    EXPECT_EQ(v[0].uv0, c.uvLo);
    EXPECT_EQ(v[2].uv0, c.uvHi);
  }
  img->fillAmount = 0;
  EXPECT_TRUE(Drawn(img).empty());
}

TEST_F(ImageTest, RadialFillsCoverTheirShare) {
  auto* img = Add<engine::Image>({200, 100}, {0, 0});
  img->type = engine::Image::Type::Filled;
  img->SetSprite(HalfSprite());
  struct Case {
    engine::Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount, area;
    glm::vec2 inside, outside;
  } cases[] = {
      // From the bottom, clockwise: the left half first.
      {engine::Image::FillMethod::Radial360, 0, true, 0.5f, 10000, {20, 50}, {180, 50}},
      {engine::Image::FillMethod::Radial360, 0, false, 0.5f, 10000, {180, 50}, {20, 50}},
      {engine::Image::FillMethod::Radial360, 1, true, 0.25f, 5000, {150, 20}, {150, 80}},
      {engine::Image::FillMethod::Radial360, 2, true, 0.75f, 15000, {20, 20}, {20, 80}},
      {engine::Image::FillMethod::Radial180, 0, true, 0.5f, 10000, {20, 50}, {180, 50}},
      {engine::Image::FillMethod::Radial90, 0, true, 0.5f, 10000, {20, 80}, {180, 20}},
      {engine::Image::FillMethod::Radial90, 2, false, 0.5f, 10000, {20, 80}, {180, 20}},
      {engine::Image::FillMethod::Radial360, 3, true, 1, 20000, {1, 1}, {-1, -1}},
  };
  for (const auto& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    Drawn(img);
    const auto& m = img->drawnMesh();
    EXPECT_NEAR(Area(m), c.area, 1) << static_cast<int>(c.method) << " " << c.origin;
    // Whether a point lies in some triangle.
    auto covered = [&](glm::vec2 p) {
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::vec2 a(m.vertices[m.indices[i]].position), b(m.vertices[m.indices[i + 1]].position),
            d(m.vertices[m.indices[i + 2]].position);
        auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) {
          return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        float s1 = side(a, b, p), s2 = side(b, d, p), s3 = side(d, a, p);
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
      }
      return false;
    };
    EXPECT_TRUE(covered(c.inside)) << static_cast<int>(c.method) << " " << c.origin;
    EXPECT_FALSE(covered(c.outside)) << static_cast<int>(c.method) << " " << c.origin;
  }
}

TEST_F(ImageTest, NativeAndPreferredSizes) {
  auto* img = Add<engine::Image>({10, 10});
  auto* rt = RectOf(img->gameObject());
  rt->anchorMax = {1, 1};
  img->SetSprite(SpriteOf(64, 32, 100));
  img->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta, glm::vec2(64, 32));
  EXPECT_EQ(rt->anchorMax, rt->anchorMin);
  // pixels x reference pixels per unit / sprite pixels per unit
  canvas_->GetComponent<engine::Canvas>()->referencePixelsPerUnit = 50;
  img->SetSprite(SpriteOf(64, 32, 200));
  img->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta, glm::vec2(16, 8));
  EXPECT_FLOAT_EQ(img->preferredWidth(), 16);
  EXPECT_FLOAT_EQ(img->preferredHeight(), 8);
  img->type = engine::Image::Type::Sliced;
  img->SetSprite(SpriteOf(64, 32, 200, {8, 4, 8, 4}));
  EXPECT_FLOAT_EQ(img->preferredWidth(), 4);
  img->SetSprite(nullptr);
  EXPECT_EQ(img->preferredWidth(), 0);
  img->SetNativeSize();  // no sprite: unchanged
  EXPECT_EQ(rt->sizeDelta, glm::vec2(16, 8));
}

TEST_F(ImageTest, AlphaHitTest) {
  // 2 x 1 pixels: transparent left, opaque right, on a 100 x 100 rectangle at the screen centre.
  auto* img = Add<engine::Image>({100, 100});
  auto tex = AlphaTexture(2, 1, {0, 255});
  img->SetSprite(engine::Sprite::Create(tex, {0, 0, 2, 1}, {0.5f, 0.5f}));
  const glm::vec2 left(600, 360), right(680, 360);
  EXPECT_TRUE(img->Raycast(left, nullptr));  // threshold 1: off
  img->eventAlphaThreshold = 0.5f;
  EXPECT_FALSE(img->Raycast(left, nullptr));
  EXPECT_TRUE(img->Raycast(right, nullptr));
  // A texture without pixels counts as a hit, said once.
  LogCapture log;
  img->SetSprite(SpriteOf(2, 1));
  EXPECT_TRUE(img->Raycast(left, nullptr));
  EXPECT_TRUE(img->Raycast(right, nullptr));
  EXPECT_EQ(log.Count("no readable pixels"), 1);
}

TEST_F(ImageTest, RawImageShowsItsUvRect) {
  auto* raw = Add<engine::RawImage>({100, 50}, {0, 0});
  raw->texture = std::make_shared<engine::Texture>(64, 32);
  raw->uvRect = {0.5f, 0, 0.5f, 1};
  const auto& v = Drawn(raw);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].uv0, glm::vec2(0.5f, 0));
  EXPECT_EQ(v[2].uv0, glm::vec2(1, 1));
  EXPECT_EQ(raw->drawnTexture(), raw->texture);
  raw->SetNativeSize();
  EXPECT_EQ(RectOf(raw->gameObject())->sizeDelta, glm::vec2(32, 32));
}

}  // namespace
}  // namespace qrva::test
