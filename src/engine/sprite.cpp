/*
 * Builds sprites from a texture and a pixel rectangle, and turns that rectangle into texture
 * coordinates.
 */
#include "engine/sprite.h"

#include <cmath>

#include "engine/texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit, glm::vec4 border) {
  // Written as a negated comparison so that NaN is refused too; infinity would pass it, hence
  // isfinite.
  if (!texture || !(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return nullptr;
  if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
        rect.xMax() <= static_cast<float>(texture->width()) && rect.yMax() <= static_cast<float>(texture->height())))
    return nullptr;
  if (!(border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0)) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  // A pivot of (0.5, 0.5) on a 64 x 32 rectangle is stored as (32, 16).
  s->pivot_ = pivot * rect.size();
  s->pixelsPerUnit_ = pixelsPerUnit;
  s->border_ = border;
  return s;
}

glm::vec4 Sprite::outerUV() const {
  // An empty texture would mean dividing by zero, so the full 0-1 range is returned.
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {0, 0, 1, 1};
  glm::vec2 size(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
  return {rect_.xMin() / size.x, rect_.yMin() / size.y, rect_.xMax() / size.x, rect_.yMax() / size.y};
}

glm::vec4 Sprite::innerUV() const {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {0, 0, 1, 1};
  glm::vec2 size(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
  // The border moves each edge inwards: on a texture 100 wide, a rectangle from 10 to 50 with
  // borders of 5 gives u from 0.15 to 0.45.
  return {(rect_.xMin() + border_.x) / size.x, (rect_.yMin() + border_.y) / size.y,
          (rect_.xMax() - border_.z) / size.x, (rect_.yMax() - border_.w) / size.y};
}

}  // namespace engine
