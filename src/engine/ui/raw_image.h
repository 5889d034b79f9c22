// A UI picture of a whole texture, or the part of it that uvRect names. Main thread.
#pragma once

#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  // The part of the texture shown, in texture coordinates.
  Rect uvRect{0, 0, 1, 1};

  std::shared_ptr<Texture> mainTexture() const override { return texture; }
  // Sizes the rectangle to the shown part of the texture in pixels.
  void SetNativeSize();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void WriteState(std::string& out) const override;
};

}  // namespace engine
