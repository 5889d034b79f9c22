/*
 * Fits a graphic's rectangle to the texels uvRect selects and draws them as one quad.
 */
#include "engine/ui/raw_image.h"

#include "engine/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture || !rt) return;
  // Equal anchors cancel the parent's share in size(): a 256-pixel texture with uvRect.width 0.5
  // ends up 128 wide.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {static_cast<float>(texture->width()) * uvRect.width,
                   static_cast<float>(texture->height()) * uvRect.height};
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  vh.AddQuad(r.min(), r.max(), ToColor32(color), uvRect.min(), uvRect.max());
}

void RawImage::WriteState(std::string& out) const {
  Graphic::WriteState(out);
  Put(out, texture.get());
  Put(out, uvRect);
}

}  // namespace engine
