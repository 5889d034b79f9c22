// The game screens' image: a standard image that draws sprites stored a quarter turn anticlockwise
// in their atlas upright (their names mark them, see IsSetToRotate), takes the object's pivot from
// the sprite, and can take its alpha from a separate texture for ETC1 atlases. Main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/image.h"

namespace UI {

class XImage : public engine::Image {
 public:
  bool rotate = true;
  std::shared_ptr<engine::Texture> alphaTex;
  bool useETCAlpha = false;

  // True when the name, split at every ':', has exactly two parts and the second is not "0".
  static bool IsSetToRotate(const std::string& spriteName);

  // A different sprite sets rotate from its name.
  void SetSprite(std::shared_ptr<engine::Sprite> s) override;
  // The object's pivot from the sprite's pivot; a sprite of no width or height leaves it.
  void SetSpritePivot();
  void ApplySpriteData();
  // As the standard image, width and height swapped when rotated.
  void SetNativeSize() override;
  std::shared_ptr<engine::Material> materialForRendering() const override;
  // The alpha texture drawn with: alphaTex with useETCAlpha when set, else the sprite's own.
  std::shared_ptr<engine::Texture> activeAlphaTexture() const;

 protected:
  void UpdateMaterial() override;
  std::array<glm::vec2, 4> SimpleUVs(glm::vec4 outer) const override;
  float HitValue(const engine::Sprite& sprite, glm::vec2 uv) const override;
  void WriteState(std::string& out) const override;
};

}  // namespace UI
