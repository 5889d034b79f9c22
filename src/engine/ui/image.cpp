/*
 * Turns a sprite and a rectangle into quads or a triangle fan, and tests hits against the sprite's
 * alpha. OnPopulateMesh picks a generator by type; simple and filled images start from
 * DrawingDimensions, which can keep the aspect, while sliced and tiled ones share a grid of four
 * lines per axis. Sizes in sprite pixels are divided by pixelsPerUnit to get canvas units. Radial
 * fills are worked out in the unit square and then mapped to both positions and UVs, so the sprite
 * is cut and not squeezed.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/log.h"
#include "engine/material.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// At most this many quads for a tiled image; smaller tiles are drawn larger.
constexpr float kMaxTiles = 16000;

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, glm::vec2 t) { return a + (b - a) * t; }

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
  if (s == overrideSprite_) return;
  overrideSprite_ = std::move(s);
  SetAllDirty();
}

bool Image::hasBorder() const {
  const auto& s = activeSprite();
  return s && glm::length(s->border()) > 0;
}

// A sprite of 200 pixels per unit under a reference of 100 gives 2, so 64 sprite pixels span 32
// canvas units. With no canvas, or a reference of zero or less, 100 is used, which also avoids
// dividing by zero.
float Image::pixelsPerUnit() const {
  float spritePpu = activeSprite() ? activeSprite()->pixelsPerUnit() : 100;
  float reference = 100;
  if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit;
  return reference > 0 ? spritePpu / reference : spritePpu / 100;
}

std::shared_ptr<Texture> Image::mainTexture() const { return activeSprite() ? activeSprite()->texture() : nullptr; }

std::shared_ptr<Material> Image::defaultMaterial() const {
  return grey ? Material::defaultGrayUI() : Material::defaultUI();
}

void Image::SetNativeSize() {
  const auto& s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  float ppu = pixelsPerUnit();
  // With both anchors at one point the rectangle no longer stretches with its parent, so sizeDelta
  // is the size itself.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = s->rect().size() / ppu;
  SetAllDirty();
}

float Image::preferredWidth() const {
  const auto& s = activeSprite();
  if (!s) return 0;
  // The middle can shrink to nothing, so only the two borders count: 10 and 20 pixels at 2 pixels
  // per unit give 15.
  if (type == Type::Sliced || type == Type::Tiled) return (s->border().x + s->border().z) / pixelsPerUnit();
  return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
  const auto& s = activeSprite();
  if (!s) return 0;
  if (type == Type::Sliced || type == Type::Tiled) return (s->border().y + s->border().w) / pixelsPerUnit();
  return s->rect().height / pixelsPerUnit();
}

bool Image::Raycast(glm::vec2 screenPoint, const Camera* eventCamera) const {
  if (eventAlphaThreshold >= 1) return true;
  const auto& s = activeSprite();
  RectTransform* rt = rectTransform();
  // With no sprite or rectangle there is no alpha to sample, so the hit stands; a point that
  // cannot be brought into the rectangle's plane is a miss.
  if (!s || !rt) return true;
  glm::vec2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local)) return false;
  Rect r = GetPixelAdjustedRect();
  // Where the point falls across the sprite, borders kept at their size for sliced and tiled.
  glm::vec2 uv = (local - r.min()) / glm::max(r.size(), glm::vec2(1e-6f));
  if ((type == Type::Sliced || type == Type::Tiled) && hasBorder()) {
    glm::vec4 b = s->border() / pixelsPerUnit();
    glm::vec2 px = local - r.min();
    glm::vec2 size = s->rect().size();
    // Maps a position along one axis of the drawn rectangle to sprite pixels; all arguments are
    // already in sprite pixels. With length 200, borders of 10 and a sprite length of 64, p = 195
    // is 5 from the far end and gives 59, while p = 100 is halfway through the inner 180 and gives
    // 10 + 0.5 * 44 = 32. If the borders leave no inner part, the result is the low border's edge.
    auto axis = [](float p, float lo, float hi, float length, float spriteLength, float spriteLo, float spriteHi) {
      if (p < lo) return p;
      if (p > length - hi) return spriteLength - (length - p);
      float inner = length - lo - hi;
      float spriteInner = spriteLength - spriteLo - spriteHi;
      return spriteLo + (inner > 0 ? (p - lo) / inner * spriteInner : 0);
    };
    float ppu = pixelsPerUnit();
    uv.x = axis(px.x * ppu, b.x * ppu, b.z * ppu, r.width * ppu, size.x, s->border().x, s->border().z) / size.x;
    uv.y = axis(px.y * ppu, b.y * ppu, b.w * ppu, r.height * ppu, size.y, s->border().y, s->border().w) / size.y;
  }
  return HitValue(*s, uv) >= eventAlphaThreshold;
}

float Image::HitValue(const Sprite& s, glm::vec2 uv) const {
  const auto& tex = s.texture();
  if (!tex || !tex->isReadable()) {
    if (tex && !tex->unreadableLogged) {
      tex->unreadableLogged = true;
      Log::Error("Image: the texture '" + tex->GetName() + "' has no readable pixels; its alpha cannot be tested",
                 this);
    }
    // Any threshold that gets this far is below 1, so 2 always passes.
    return 2;
  }
  glm::vec2 texSize(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
  // From a fraction of the sprite to a fraction of the whole texture: with a texture rectangle
  // starting at 100 and 50 wide in a texture 200 wide, 0.5 becomes 125 / 200 = 0.625.
  glm::vec2 p = (s.textureRect().min() + uv * s.textureRect().size()) / texSize;
  return tex->GetPixelBilinear(p.x, p.y).a;
}

glm::vec4 Image::DrawingDimensions(bool shouldPreserveAspect) const {
  Rect r = GetPixelAdjustedRect();
  const auto& s = activeSprite();
  // All four sizes must be positive, as they are divided by here or below.
  if (s && shouldPreserveAspect && s->rect().width > 0 && s->rect().height > 0 && r.width > 0 && r.height > 0) {
    float spriteRatio = s->rect().width / s->rect().height;
    float rectRatio = r.width / r.height;
    glm::vec2 pivot = rectTransform() ? rectTransform()->pivot : glm::vec2(0.5f);
    // The sprite is relatively wider, so the width stays and the height shrinks; the pivot shares
    // out the freed space. A 2:1 sprite in a 100 x 100 rectangle gets height 50, and a pivot of
    // 0.5 moves it up by 25.
    if (spriteRatio > rectRatio) {
      float old = r.height;
      r.height = r.width / spriteRatio;
      r.y += (old - r.height) * pivot.y;
    } else {
      float old = r.width;
      r.width = r.height * spriteRatio;
      r.x += (old - r.width) * pivot.x;
    }
  }
  return {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
}

std::array<glm::vec2, 4> Image::SimpleUVs(glm::vec4 o) const {
  return {glm::vec2(o.x, o.y), glm::vec2(o.x, o.w), glm::vec2(o.z, o.w), glm::vec2(o.z, o.y)};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (!activeSprite()) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  switch (type) {
    case Type::Simple: GenerateSimple(vh, preserveAspect); break;
    case Type::Sliced: GenerateSliced(vh); break;
    case Type::Tiled: GenerateTiled(vh); break;
    case Type::Filled: GenerateFilled(vh, preserveAspect); break;
  }
}

void Image::GenerateSimple(VertexHelper& vh, bool shouldPreserveAspect) const {
  glm::vec4 v = DrawingDimensions(shouldPreserveAspect);
  glm::vec4 outer = activeSprite() ? activeSprite()->outerUV() : glm::vec4(0, 0, 1, 1);
  auto uv = SimpleUVs(outer);
  Color32 c = ToColor32(color);
  vh.AddVert({v.x, v.y, 0}, c, uv[0]);
  vh.AddVert({v.x, v.w, 0}, c, uv[1]);
  vh.AddVert({v.z, v.w, 0}, c, uv[2]);
  vh.AddVert({v.z, v.y, 0}, c, uv[3]);
  // Counted back from the end, so the indices hold even when the helper already has vertices.
  int start = vh.currentVertCount() - 4;
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

namespace {

// The border in canvas units, shrunk on each axis whose two borders exceed the rectangle's size.
glm::vec4 AdjustedBorders(glm::vec4 b, const Rect& r) {
  for (int axis = 0; axis < 2; ++axis) {
    float size = axis == 0 ? r.width : r.height;
    float& lo = axis == 0 ? b.x : b.y;
    float& hi = axis == 0 ? b.z : b.w;
    float sum = lo + hi;
    // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, so the inner lines meet
    // and never cross. A negative size counts as 0, and a zero sum is left alone to avoid the
    // division.
    if (sum != 0 && size < sum) {
      float scale = std::max(size, 0.0f) / sum;
      lo *= scale;
      hi *= scale;
    }
  }
  return b;
}

// The first index is the axis (0 for x, 1 for y), the second the line from low to high; cell n
// lies between lines n and n + 1.
struct Grid {
  float pos[2][4];
  float uv[2][4];
};

// The UV lines come straight from the sprite, even where the borders were shrunk, so a shrunk
// border shows its whole artwork squeezed.
Grid MakeGrid(const Rect& r, glm::vec4 b, glm::vec4 outer, glm::vec4 inner) {
  Grid g{};
  g.pos[0][0] = r.xMin();
  g.pos[0][1] = r.xMin() + b.x;
  g.pos[0][2] = r.xMax() - b.z;
  g.pos[0][3] = r.xMax();
  g.pos[1][0] = r.yMin();
  g.pos[1][1] = r.yMin() + b.y;
  g.pos[1][2] = r.yMax() - b.w;
  g.pos[1][3] = r.yMax();
  g.uv[0][0] = outer.x;
  g.uv[0][1] = inner.x;
  g.uv[0][2] = inner.z;
  g.uv[0][3] = outer.z;
  g.uv[1][0] = outer.y;
  g.uv[1][1] = inner.y;
  g.uv[1][2] = inner.w;
  g.uv[1][3] = outer.w;
  return g;
}

}  // namespace

void Image::GenerateSliced(VertexHelper& vh) const {
  // Without a border there are no separate cells, so one quad covers the rectangle; fillCenter and
  // preserveAspect have no effect on it.
  if (!hasBorder()) {
    GenerateSimple(vh, false);
    return;
  }
  const auto& s = activeSprite();
  Rect r = GetPixelAdjustedRect();
  glm::vec4 b = AdjustedBorders(s->border() / pixelsPerUnit(), r);
  Grid g = MakeGrid(r, b, s->outerUV(), s->innerUV());
  Color32 c = ToColor32(color);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter && x == 1 && y == 1) continue;
      vh.AddQuad({g.pos[0][x], g.pos[1][y]}, {g.pos[0][x + 1], g.pos[1][y + 1]}, c, {g.uv[0][x], g.uv[1][y]},
                 {g.uv[0][x + 1], g.uv[1][y + 1]});
    }
}

void Image::GenerateTiled(VertexHelper& vh) const {
  // Precondition: there is an active sprite. OnPopulateMesh sends images without one to the plain
  // rectangle before this is reached.
  const auto& s = activeSprite();
  Rect r = GetPixelAdjustedRect();
  float ppu = pixelsPerUnit();
  glm::vec4 b = hasBorder() ? AdjustedBorders(s->border() / ppu, r) : glm::vec4(0);
  glm::vec4 outer = s->outerUV();
  // With no border the inner UVs equal the outer ones and the border cells have zero size; the
  // size test in the loop drops them and the centre cell covers everything.
  glm::vec4 inner = hasBorder() ? s->innerUV() : outer;
  Grid g = MakeGrid(r, b, outer, inner);
  // The native size of the repeated part.
  glm::vec2 tile = (s->rect().size() - glm::vec2(s->border().x + s->border().z, s->border().y + s->border().w)) / ppu;
  glm::vec2 area(g.pos[0][2] - g.pos[0][1], g.pos[1][2] - g.pos[1][1]);
  for (int axis = 0; axis < 2; ++axis) {
    // A sprite whose borders take up all of it has no inner part to repeat, so one tile is
    // stretched over the area. The negated test also catches NaN.
    if (!(tile[axis] > 0) || !std::isfinite(tile[axis])) tile[axis] = std::max(area[axis], 1e-6f);
    // The root of 16000 less 1 is about 125.5, so an axis holds at most 126 tiles and the centre
    // at most 126 * 126 = 15876 quads.
    tile[axis] = std::max(tile[axis], area[axis] / (std::sqrt(kMaxTiles) - 1));
  }
  Color32 c = ToColor32(color);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter && x == 1 && y == 1) continue;
      glm::vec2 lo(g.pos[0][x], g.pos[1][y]), hi(g.pos[0][x + 1], g.pos[1][y + 1]);
      glm::vec2 uvLo(g.uv[0][x], g.uv[1][y]), uvHi(g.uv[0][x + 1], g.uv[1][y + 1]);
      if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) continue;
      // Edges repeat along their length, the centre along both axes, corners not at all.
      glm::vec2 step(x == 1 ? tile.x : hi.x - lo.x, y == 1 ? tile.y : hi.y - lo.y);
      // The small margin keeps rounding in the running sum from adding a sliver of a tile at the
      // end.
      for (float y0 = lo.y; y0 < hi.y - 1e-5f; y0 += step.y) {
        float y1 = std::min(y0 + step.y, hi.y);
        for (float x0 = lo.x; x0 < hi.x - 1e-5f; x0 += step.x) {
          float x1 = std::min(x0 + step.x, hi.x);
          // The last tile is cut, not squeezed: an area of 250 with tiles of 100 gives 100, 100
          // and 50, and the last one takes half of the UV range.
          glm::vec2 part((x1 - x0) / step.x, (y1 - y0) / step.y);
          vh.AddQuad({x0, y0}, {x1, y1}, c, uvLo, Lerp(uvLo, uvHi, part));
        }
      }
    }
}

namespace {

// Where a radial fill turns (in the unit square), the angle it starts from and the angle a full
// fill covers.
struct RadialSweep {
  glm::vec2 centre;
  // Both in radians; the start is measured counter-clockwise from the x axis.
  float start, span;
};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180;

// The origin indexes the tables directly, so it must be 0 to 3. dir is 1 for counter-clockwise and
// -1 for clockwise.
RadialSweep SweepOf(Image::FillMethod method, int origin, float dir) {
  if (method == Image::FillMethod::Radial360) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};
    return {{0.5f, 0.5f}, kStart[origin] * kDeg, 2 * kPi};
  }
  static constexpr glm::vec2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
  static constexpr float kEdgeNormal[4] = {90, 0, -90, 180};
  static constexpr glm::vec2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  static constexpr float kCornerNormal[4] = {45, -45, -135, 135};
  const bool half = method == Image::FillMethod::Radial180;
  const float span = (half ? 180 : 90) * kDeg;
  const float normal = (half ? kEdgeNormal[origin] : kCornerNormal[origin]) * kDeg;
  // The sweep is centred on the direction that points into the square. Radial90 from the bottom
  // left has 45 degrees; clockwise, it starts at 45 + 45 = 90, straight up, and ends at 0 along
  // the bottom edge.
  return {half ? kEdge[origin] : kCorner[origin], normal - dir * span / 2, span};
}

// The fan's outer points in order: where the start ray leaves the square, the square's corners
// the sweep passes, and where the end ray leaves it.
std::vector<glm::vec2> FanOutline(const RadialSweep& s, float dir, float sweep) {
  const glm::vec2 centre = s.centre;
  // Follows a ray from the centre to the nearest side it meets. Components close to zero are
  // skipped: for a centre on the left side, the cosine of 90 degrees can come out as a tiny
  // negative number, which would give t = 0 and collapse the point onto the centre.
  auto boundary = [&](float angle) {
    glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e9f;
    for (int a = 0; a < 2; ++a) {
      if (d[a] > 1e-6f) t = std::min(t, (1 - centre[a]) / d[a]);
      else if (d[a] < -1e-6f) t = std::min(t, -centre[a] / d[a]);
    }
    return centre + d * t;
  };
  std::vector<std::pair<float, glm::vec2>> corners;
  for (glm::vec2 k : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
    // A corner that is the centre itself has no direction.
    if (glm::length(k - centre) < 1e-6f) continue;
    // How far the sweep turns before it reaches this corner, wrapped to one full turn. For a
    // clockwise sweep from -90 degrees, the corner (0, 0) at -135 gives 45, and (1, 0) at -45
    // gives -45, which wraps to 315.
    float rel = dir * (std::atan2(k.y - centre.y, k.x - centre.x) - s.start);
    rel = std::fmod(rel, 2 * kPi);
    if (rel < 0) rel += 2 * kPi;
    // Corners on the start or end ray are left out, since the boundary points already stand there.
    if (rel > 1e-5f && rel < sweep - 1e-5f) corners.push_back({rel, k});
  }
  std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<glm::vec2> points{boundary(s.start)};
  for (auto& k : corners) points.push_back(k.second);
  // Half of a clockwise Radial360 from the bottom gives (0.5, 0), (0, 0), (0, 1), (0.5, 1): the
  // left half of the square.
  points.push_back(boundary(s.start + dir * sweep));
  return points;
}

}  // namespace

void Image::GenerateFilled(VertexHelper& vh, bool shouldPreserveAspect) const {
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  // Written as a negation so that a NaN amount also leaves the mesh empty.
  if (!(amount >= 0.001f)) return;
  glm::vec4 v = DrawingDimensions(shouldPreserveAspect);
  glm::vec4 o = activeSprite() ? activeSprite()->outerUV() : glm::vec4(0, 0, 1, 1);
  Color32 c = ToColor32(color);
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    int i = fillMethod == FillMethod::Horizontal ? 0 : 1;  // x or y
    if (fillOrigin == 1) {
      // Origin 1 keeps the high end and moves the low one: 0 to 200 at an amount of 0.25 becomes
      // 150 to 200. The UVs move by the same fraction. Any other origin fills from the low end.
      v[i] = v[i + 2] - (v[i + 2] - v[i]) * amount;
      o[i] = o[i + 2] - (o[i + 2] - o[i]) * amount;
    } else {
      v[i + 2] = v[i] + (v[i + 2] - v[i]) * amount;
      o[i + 2] = o[i] + (o[i + 2] - o[i]) * amount;
    }
    vh.AddQuad({v.x, v.y}, {v.z, v.w}, c, {o.x, o.y}, {o.z, o.w});
    return;
  }
  if (amount > 0.999f) {
    vh.AddQuad({v.x, v.y}, {v.z, v.w}, c, {o.x, o.y}, {o.z, o.w});
    return;
  }
  // The part of the unit square swept from the start direction around the centre, as a fan.
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const RadialSweep sweep = SweepOf(fillMethod, std::clamp(fillOrigin, 0, 3), dir);
  const std::vector<glm::vec2> points = FanOutline(sweep, dir, amount * sweep.span);
  const glm::vec2 centre = sweep.centre;
  glm::vec2 posMin(v.x, v.y), posMax(v.z, v.w), uvMin(o.x, o.y), uvMax(o.z, o.w);
  int first = vh.currentVertCount();
  vh.AddVert(glm::vec3(Lerp(posMin, posMax, centre), 0), c, Lerp(uvMin, uvMax, centre));
  for (glm::vec2 p : points) vh.AddVert(glm::vec3(Lerp(posMin, posMax, p), 0), c, Lerp(uvMin, uvMax, p));
  // Every triangle shares the centre vertex, so n outline points give n - 1 triangles.
  for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) vh.AddTriangle(first, first + 1 + i, first + 2 + i);
}

// A new field that affects the mesh or material belongs here, or a plain write to it goes unseen.
// eventAlphaThreshold is absent because it only affects hits.
void Image::WriteState(std::string& out) const {
  Graphic::WriteState(out);
  Put(out, grey);
  Put(out, type);
  Put(out, preserveAspect);
  Put(out, fillCenter);
  Put(out, fillMethod);
  Put(out, fillAmount);
  Put(out, fillClockwise);
  Put(out, fillOrigin);
  Put(out, activeSprite().get());
}

}  // namespace engine
