// Helpers for the graphics tests: a canvas on the 1280 x 720 screen, graphics on rectangles under
// it, textures of known pixels and the drawn mesh read back.
#pragma once

#include <vector>

#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "ui_fixture.h"

namespace qrva::test {

class GraphicsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = Canvas();
  }
  template <class T>
  T* Add(glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}, glm::vec2 position = {0, 0}) {
    engine::GameObject* go = Rect("G", canvas_, position, size, false);
    RectOf(go)->pivot = pivot;
    return go->AddComponent<T>();
  }
  static const std::vector<engine::UIVertex>& Drawn(engine::Graphic* g) {
    engine::Canvas::ForceUpdateCanvases();
    return g->drawnMesh().vertices;
  }
  // A texture of w x h pixels whose alpha is given per pixel (rows bottom first).
  static std::shared_ptr<engine::Texture> AlphaTexture(int w, int h, const std::vector<uint8_t>& alpha) {
    auto t = std::make_shared<engine::Texture>();
    std::vector<glm::u8vec4> px;
    for (uint8_t a : alpha) px.emplace_back(255, 255, 255, a);
    t->SetPixels(w, h, px);
    return t;
  }
  static std::shared_ptr<engine::Sprite> SpriteOf(int w, int h, float ppu = 100, glm::vec4 border = {}) {
    auto t = std::make_shared<engine::Texture>(w, h);
    return engine::Sprite::Create(t, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f}, ppu, border);
  }
  // The area the triangles cover.
  static float Area(const engine::UIMesh& m) {
    float a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      glm::vec2 p0(m.vertices[m.indices[i]].position), p1(m.vertices[m.indices[i + 1]].position),
          p2(m.vertices[m.indices[i + 2]].position);
      a += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) / 2;
    }
    return a;
  }

  engine::GameObject* canvas_ = nullptr;
};

}  // namespace qrva::test
