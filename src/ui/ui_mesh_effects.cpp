/*
 * Alters UI meshes that are already built: Gradient recolours vertices in place, TextSpacing
 * shifts quads along x, and Mirror squeezes the mesh towards the lower left and appends reflected
 * copies. The last two work on a triangle stream from the VertexHelper; TextSpacing copies its
 * result back into the four-vertex quads, while Mirror passes the whole stream on. An inactive
 * effect leaves the mesh alone. WriteState appends the raw bytes of the settings that shape the
 * result.
 */
#include "ui/ui_mesh_effects.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using engine::UIVertex;

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  auto& verts = vh.vertices();
  // Both ends start at the first vertex, so the else-if below suffices: a y above top cannot also
  // lie under bottom.
  float top = verts[0].position.y;
  float bottom = top;
  for (size_t i = 1; i < verts.size(); ++i) {
    float y = verts[i].position.y;
    if (y > top) top = y;
    else if (y < bottom) bottom = y;
  }
  const float height = top - bottom;
  for (auto& v : verts) {
    // One height for all: every vertex at the bottom.
    float t = height != 0 ? (v.position.y - bottom) / height : 0;
    for (int c = 0; c < 4; ++c) {
      float b = bottomColor[c], u = topColor[c];
      // Replaces the vertex's own colour, alpha included, instead of tinting it. From 0 to 255 at
      // t 0.5 the result is 127.5, cut to 127.
      v.color[c] = static_cast<uint8_t>(b + (u - b) * t);
    }
  }
}

void Gradient::WriteState(std::string& out) const {
  out.append(reinterpret_cast<const char*>(&topColor), sizeof topColor);
  out.append(reinterpret_cast<const char*>(&bottomColor), sizeof bottomColor);
}

void TextSpacing::ModifyMesh(engine::VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  // Static to reuse its storage between calls; all TextSpacing objects share it, which holds only
  // on one thread.
  static std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  // Quad 0 stays, hence the start at 6. Entry 13 lies in quad 2 (13 / 6), so a spacing of 1.5
  // moves it by 3.
  for (size_t i = 6; i < stream.size(); ++i) stream[i].position.x += _textSpacing * static_cast<float>(i / 6);
  for (size_t i = 0; i < stream.size(); ++i) {
    size_t corner;
    switch (i % 6) {
      case 0: case 1: case 2: corner = i % 6; break;
      case 4: corner = 3; break;
      default: continue;  // entries 3 and 5 repeat corners 2 and 0
    }
    // Six stream entries map to four vertices: entry 10 is in quad 1 with 10 % 6 = 4, so corner 3
    // and vertex 7.
    size_t index = (i / 6) * 4 + corner;
    if (index < vh.vertices().size()) vh.vertices()[index] = stream[i];
  }
}

void TextSpacing::WriteState(std::string& out) const {
  out.append(reinterpret_cast<const char*>(&_textSpacing), sizeof _textSpacing);
}

namespace UiEffects {

namespace {
std::vector<std::unique_ptr<std::vector<UIVertex>>>& Pool() {
  static std::vector<std::unique_ptr<std::vector<UIVertex>>> pool;
  return pool;
}
}  // namespace

// The caller owns the list and hands it to Return when done. The result is never null, since
// Return keeps null lists out of the pool.
std::unique_ptr<std::vector<UIVertex>> Mirror::Borrow() {
  auto& p = Pool();
  if (p.empty()) return std::make_unique<std::vector<UIVertex>>();
  auto list = std::move(p.back());
  p.pop_back();
  return list;
}

void Mirror::Return(std::unique_ptr<std::vector<UIVertex>> list) {
  if (!list) return;
  // clear() keeps the capacity, which is what makes pooling worthwhile.
  list->clear();
  Pool().push_back(std::move(list));
}

size_t Mirror::pooled() { return Pool().size(); }

engine::RectTransform* Mirror::rectTransform() {
  if (!rect_) rect_ = engine::HandleOf(gameObject()->GetComponent<engine::RectTransform>());
  return rect_.get();
}

void Mirror::SetMirrorType(MirrorType t) {
  if (t == m_MirrorType) return;
  m_MirrorType = t;
  if (engine::Graphic* g = graphic()) g->SetVerticesDirty();
}

void Mirror::SetNativeSize() {
  auto* img = dynamic_cast<engine::Image*>(graphic());
  engine::RectTransform* rt = rectTransform();
  if (!img || !img->activeSprite() || !rt) return;
  const auto& s = img->activeSprite();
  float w = s->rect().width / img->pixelsPerUnit();
  float h = s->rect().height / img->pixelsPerUnit();
  // With both anchors at one point, sizeDelta is the size itself and no longer relative to the
  // parent.
  rt->anchorMax = rt->anchorMin;
  switch (m_MirrorType) {
    case MirrorType::Horizontal: rt->sizeDelta = {2 * w, h}; break;
    case MirrorType::Vertical: rt->sizeDelta = {w, 2 * h}; break;
    case MirrorType::Quarter: rt->sizeDelta = {2 * w, 2 * h}; break;
  }
  img->SetVerticesDirty();
}

void Mirror::ModifyMesh(engine::VertexHelper& vh) {
  if (!IsActive()) return;
  auto list = Borrow();
  vh.GetUIVertexStream(*list);
  auto* img = dynamic_cast<engine::Image*>(graphic());
  // Image types other than Sliced and Simple get no mirroring; a graphic that is not an image is
  // treated as Simple.
  if (img && img->type == engine::Image::Type::Sliced) DrawSliced(*list, list->size());
  else if (!img || img->type == engine::Image::Type::Simple) DrawSimple(*list, list->size());
  vh.AddUIVertexTriangleStream(*list);
  Return(std::move(list));
}

// Appends mirrored copies of the first count entries: with the centre at 50, x 10 becomes 90. The
// copies keep their order, so their triangles wind the other way.
void Mirror::Reflect(std::vector<UIVertex>& out, size_t count, bool horizontal) {
  engine::Graphic* g = graphic();
  glm::vec2 c = g ? g->GetPixelAdjustedRect().center() : glm::vec2(0);
  for (size_t i = 0; i < count; ++i) {
    UIVertex v = out[i];
    if (horizontal) v.position.x = 2 * c.x - v.position.x;
    else v.position.y = 2 * c.y - v.position.y;
    out.push_back(v);
  }
}

void Mirror::DrawSimple(std::vector<UIVertex>& out, size_t count) {
  engine::Graphic* g = graphic();
  if (!g) return;
  engine::Rect r = g->GetPixelAdjustedRect();
  const bool h = m_MirrorType != MirrorType::Vertical;
  const bool v = m_MirrorType != MirrorType::Horizontal;
  for (size_t i = 0; i < count; ++i) {
    // Halves the distance to the left edge: with xMin 0 and width 100, x 100 becomes 50, leaving
    // the right half to the reflection.
    if (h) out[i].position.x = (out[i].position.x + r.xMin()) * 0.5f;
    if (v) out[i].position.y = (out[i].position.y + r.yMin()) * 0.5f;
  }
  switch (m_MirrorType) {
    case MirrorType::Horizontal:
      out.reserve(out.size() + count);
      Reflect(out, count, true);
      break;
    case MirrorType::Vertical:
      out.reserve(out.size() + count);
      Reflect(out, count, false);
      break;
    case MirrorType::Quarter:
      out.reserve(out.size() + 3 * count);
      Reflect(out, count, true);
      // Takes 2 * count to include the copies just made; 6 entries grow to 12, then 24, hence the
      // reserve of 3 * count above.
      Reflect(out, 2 * count, false);
      break;
  }
}

void Mirror::DrawSliced(std::vector<UIVertex>& out, size_t count) {
  auto* img = dynamic_cast<engine::Image*>(graphic());
  if (!img || !img->hasBorder()) {
    DrawSimple(out, count);
    return;
  }
  engine::Rect r = img->GetPixelAdjustedRect();
  glm::vec4 b = img->activeSprite()->border() / img->pixelsPerUnit();
  for (int axis = 0; axis < 2; ++axis) {
    float size = axis == 0 ? r.width : r.height;
    float& lo = axis == 0 ? b.x : b.y;
    float& hi = axis == 0 ? b.z : b.w;
    float sum = lo + hi;
    // Borders too wide for the rectangle shrink in proportion: 30 + 30 in a width of 40 become 20
    // each.
    if (sum != 0 && sum > size) {
      lo *= size / sum;
      hi *= size / sum;
    }
  }
  const glm::vec2 c = r.center();
  const bool h = m_MirrorType != MirrorType::Vertical;
  const bool v = m_MirrorType != MirrorType::Horizontal;
  // With size 40, border 30 and centre 20, the points 30 and 40 both land on 20, flattening the
  // triangles between them. Otherwise a point at least border away from min moves halfway to it.
  auto squeeze = [](float& p, float border, float size, float centre, float min) {
    if (border > size / 2 && p >= centre) p = centre;
    else if (p - min >= border) p = (p + min) * 0.5f;
  };
  for (size_t i = 0; i < count; ++i) {
    if (h) squeeze(out[i].position.x, b.x, r.width, c.x, r.xMin());
    if (v) squeeze(out[i].position.y, b.y, r.height, c.y, r.yMin());
  }
  // Triangles that collapsed give way to the last remaining one.
  size_t n = count - count % 3;
  // i stays put after a removal because the triangle moved into its place is still unchecked.
  for (size_t i = 0; i < n;) {
    const glm::vec3 &p0 = out[i].position, &p1 = out[i + 1].position, &p2 = out[i + 2].position;
    if (p0 == p1 || p1 == p2 || p2 == p0) {
      n -= 3;
      for (size_t k = 0; k < 3; ++k) out[i + k] = out[n + k];
    } else {
      i += 3;
    }
  }
  // The tail has to go before Reflect appends, or the leftover triangles would stay in the mesh.
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(n), out.begin() + static_cast<std::ptrdiff_t>(count));
  switch (m_MirrorType) {
    case MirrorType::Horizontal: Reflect(out, n, true); break;
    case MirrorType::Vertical: Reflect(out, n, false); break;
    case MirrorType::Quarter:
      Reflect(out, n, true);
      Reflect(out, 2 * n, false);
      break;
  }
}

void Mirror::WriteState(std::string& out) const {
  out.append(reinterpret_cast<const char*>(&m_MirrorType), sizeof m_MirrorType);
}

}  // namespace UiEffects
