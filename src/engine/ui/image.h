// A UI image: a sprite drawn simple (one quad), sliced (3 x 3 cells by the sprite's border; the
// borders shrink together when the rectangle is smaller than their sum; the centre only with
// fillCenter), tiled (the inner part repeated at its native size, edges and corners as sliced)
// or filled (horizontal, vertical, or radial over 90, 180 or 360 degrees from an origin, by an
// amount, clockwise or not), optionally keeping the sprite's aspect. Without a sprite it is a
// rectangle of its colour. Hits can be tested against the sprite's alpha: a point counts when
// the sampled alpha reaches eventAlphaThreshold (1 turns the test off; a texture without
// readable pixels counts as a hit, said once per texture). Main thread.
#pragma once

#include <array>
#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
 public:
  // Numbered as the engine numbers them.
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Origins: horizontal Left 0, Right 1; vertical Bottom 0, Top 1; radial 90 BottomLeft 0, TopLeft
  // 1, TopRight 2, BottomRight 3; radial 180 Bottom 0, Left 1, Top 2, Right 3; radial 360 Bottom 0,
  // Right 1, Top 2, Left 3.

  // Drawn in grey (a disabled look) instead of its colours.
  bool grey = false;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  bool fillClockwise = true;
  int fillOrigin = 0;
  float eventAlphaThreshold = 1;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  virtual void SetSprite(std::shared_ptr<Sprite> s);
  const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_; }
  void SetOverrideSprite(std::shared_ptr<Sprite> s);
  // The override sprite when set, else the sprite.
  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

  bool hasBorder() const;
  // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference.
  float pixelsPerUnit() const;
  std::shared_ptr<Texture> mainTexture() const override;
  std::shared_ptr<Material> defaultMaterial() const override;
  // Sizes the rectangle to the sprite's pixels at the canvas's reference pixels per unit.
  virtual void SetNativeSize();
  float preferredWidth() const;
  float preferredHeight() const;
  bool Raycast(glm::vec2 screenPoint, const Camera* eventCamera) const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void WriteState(std::string& out) const override;
  // The simple quad's UVs, corners bottom-left, top-left, top-right, bottom-right.
  virtual std::array<glm::vec2, 4> SimpleUVs(glm::vec4 outer) const;
  // The value compared with the threshold at (u, v) across the sprite (0-1); over 1 for a hit
  // that cannot be tested.
  virtual float HitValue(const Sprite& sprite, glm::vec2 uv) const;
  // The rectangle drawn by simple and filled images (xMin, yMin, xMax, yMax).
  glm::vec4 DrawingDimensions(bool shouldPreserveAspect) const;
  void GenerateSimple(VertexHelper& vh, bool shouldPreserveAspect) const;
  void GenerateSliced(VertexHelper& vh) const;
  void GenerateTiled(VertexHelper& vh) const;
  void GenerateFilled(VertexHelper& vh, bool shouldPreserveAspect) const;

 private:
  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Sprite> overrideSprite_;
};

}  // namespace engine
