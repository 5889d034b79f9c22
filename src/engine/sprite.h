// A sprite: a rectangle of a texture in its pixels, a pivot, a pixels-per-unit scale and a border
// (left, bottom, right, top, in pixels) for sliced drawing, with an optional associated alpha
// texture for atlases whose colour texture carries no alpha. Main thread.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ui/rect.h"

namespace engine {

class Texture;

class Sprite : public Object {
 public:
  // `pivot` is given relative to the rectangle (0-1) and kept in pixels. Null without a texture
  // or with a rectangle that leaves the texture, a non-positive pixels per unit or a negative border.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot,
                                        float pixelsPerUnit = 100, glm::vec4 border = glm::vec4(0));

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  const Rect& textureRect() const { return rect_; }
  // In pixels from the rectangle's lower-left corner.
  glm::vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  glm::vec4 border() const { return border_; }
  // The rectangle in texture coordinates (uMin, vMin, uMax, vMax), and inside the border.
  glm::vec4 outerUV() const;
  glm::vec4 innerUV() const;

  std::shared_ptr<Texture> associatedAlphaTexture;

  Sprite() = default;

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  glm::vec2 pivot_{0};
  float pixelsPerUnit_ = 100;
  glm::vec4 border_{0};
};

}  // namespace engine
