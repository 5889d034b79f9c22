/*
 * Adapts the standard image's size, material, corner coordinates and hit test. SetSprite derives
 * rotate from the sprite's name, and that flag then steers SetNativeSize, SimpleUVs and HitValue.
 * Drawing and hit testing both ask activeAlphaTexture for the alpha source, so they use the same
 * one.
 */
#include "ui/x_image.h"

#include "engine/log.h"
#include "engine/material.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace UI {

// "icon:1" gives true, "icon:0" and "icon" give false; "icon:" gives true as well, its second part
// being empty and not "0".
bool XImage::IsSetToRotate(const std::string& name) {
  size_t colon = name.find(':');
  if (colon == std::string::npos || name.find(':', colon + 1) != std::string::npos) return false;
  return name.compare(colon + 1, std::string::npos, "0") != 0;
}

void XImage::SetSprite(std::shared_ptr<engine::Sprite> s) {
  if (s == sprite()) return;
  // Set before the base call, so that whatever runs there already sees the new sprite's flag. A
  // null sprite gives false.
  rotate = IsSetToRotate(s ? s->GetName() : std::string());
  Image::SetSprite(std::move(s));
}

void XImage::SetSpritePivot() {
  const auto& s = sprite();
  engine::RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  glm::vec2 size = s->rect().size();
  if (size.x == 0 || size.y == 0) return;
  // Turns pixels into a fraction: a pivot of (32, 16) in a 64 by 64 sprite becomes (0.5, 0.25).
  rt->pivot = s->pivot() / size;
}

void XImage::ApplySpriteData() {
  SetSpritePivot();
  SetNativeSize();
}

void XImage::SetNativeSize() {
  Image::SetNativeSize();
  engine::RectTransform* rt = rectTransform();
  if (rotate && activeSprite() && rt) rt->sizeDelta = {rt->sizeDelta.y, rt->sizeDelta.x};
}

std::shared_ptr<engine::Material> XImage::materialForRendering() const {
  if (material) return material;
  if (useETCAlpha || (activeSprite() && activeSprite()->associatedAlphaTexture))
    return engine::Canvas::GetETC1SupportedCanvasMaterial();
  return defaultMaterial();
}

std::shared_ptr<engine::Texture> XImage::activeAlphaTexture() const {
  const auto& s = activeSprite();
  if (!s) return nullptr;
  if (useETCAlpha && alphaTex) return alphaTex;
  return s->associatedAlphaTexture;
}

void XImage::UpdateMaterial() {
  Image::UpdateMaterial();
  SetDrawnAlphaTexture(activeAlphaTexture());
}

std::array<glm::vec2, 4> XImage::SimpleUVs(glm::vec4 o) const {
  if (!rotate) return Image::SimpleUVs(o);
  // An outer of (0, 0, 1, 1) gives (1, 0), (0, 0), (0, 1), (1, 1).
  return {glm::vec2(o.z, o.y), glm::vec2(o.x, o.y), glm::vec2(o.x, o.w), glm::vec2(o.z, o.w)};
}

float XImage::HitValue(const engine::Sprite& s, glm::vec2 uv) const {
  if (rotate) uv.y = 1 - uv.y;
  std::shared_ptr<engine::Texture> alpha = activeAlphaTexture();
  const std::shared_ptr<engine::Texture>& tex = alpha ? alpha : s.texture();
  const auto& spriteTex = s.texture();
  if (!tex || !tex->isReadable() || !spriteTex || spriteTex->width() <= 0 || spriteTex->height() <= 0) {
    if (tex && !tex->unreadableLogged) {
      tex->unreadableLogged = true;
      engine::Log::Error("XImage: the texture '" + tex->GetName() + "' has no readable pixels; its alpha cannot be tested",
                         this);
    }
    // Lies above every real alpha, which ends at 1.
    return 2;
  }
  glm::vec2 texSize(static_cast<float>(spriteTex->width()), static_cast<float>(spriteTex->height()));
  // textureRect is in pixels of the sprite's own texture, so that size divides it even when a
  // separate alpha texture is sampled.
  glm::vec2 p = (s.textureRect().min() + uv * s.textureRect().size()) / texSize;
  glm::vec4 sample = tex->GetPixelBilinear(p.x, p.y);
  return useETCAlpha ? sample.r : sample.a;
}

void XImage::WriteState(std::string& out) const {
  Image::WriteState(out);
  Put(out, rotate);
  Put(out, useETCAlpha);
  Put(out, alphaTex.get());
}

}  // namespace UI
