/*
 * Decides when a UI part must be built again and runs the build. The values a mesh depends on are
 * packed as raw bytes into a string, and NeedsRebuild compares that string with the one kept by
 * the last Rebuild, so a plain field write is noticed without a setter. Rebuild goes from the
 * populate step through the effects to the kept mesh, then to the material, then to the new state
 * string.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr; }

Canvas* Graphic::canvas() const {
  for (Transform* t = transform(); t; t = t->parent())
    for (auto* c : t->gameObject()->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

std::shared_ptr<Material> Graphic::defaultMaterial() const { return Material::defaultUI(); }

std::shared_ptr<Material> Graphic::materialForRendering() const { return material ? material : defaultMaterial(); }

void Graphic::OnEnable() {
  CanvasUpdate::Add(this);
  dirty_ = true;
}

void Graphic::OnDisable() { CanvasUpdate::Remove(this); }

void Graphic::WriteState(std::string& out) const {
  Put(out, color);
  Put(out, tintColor);
  // The material counts by address: another material changes the state, an edit inside the same
  // one does not.
  Put(out, material.get());
  if (auto* r = rectTransform()) {
    Put(out, r->size());
    Put(out, r->pivot);
  }
  if (Canvas* c = canvas()) {
    Put(out, c->scaleFactor());
    Put(out, c->pixelPerfect);
    Put(out, c->referencePixelsPerUnit);
  }
}

void Graphic::State(std::string& out) const {
  out.clear();
  WriteState(out);
  if (!gameObject()) return;
  for (auto& c : gameObject()->components())
    if (auto* e = dynamic_cast<const BaseMeshEffect*>(c.get()); e && !c->IsDestroyed()) {
      // The effect's address goes in first, so adding, removing or reordering effects changes the
      // bytes even when their own values are equal.
      Put(out, e);
      Put(out, e->IsActive());
      e->WriteState(out);
    }
}

bool Graphic::NeedsRebuild() const {
  if (dirty_) return true;
  // One buffer serves all graphics and keeps its capacity between calls, which relies on calls not
  // overlapping.
  static std::string scratch;
  State(scratch);
  return scratch != state_;
}

void Graphic::Rebuild() {
  static VertexHelper vh;
  vh.Clear();
  OnPopulateMesh(vh);
  if (gameObject()) {
    // Effects may add or remove components; walk a copy.
    std::vector<std::shared_ptr<Component>> comps = gameObject()->components();
    for (auto& c : comps)
      if (auto* e = dynamic_cast<BaseMeshEffect*>(c.get()); e && !c->IsDestroyed() && e->IsActive()) e->ModifyMesh(vh);
  }
  vh.FillMesh(drawn_);
  UpdateMaterial();
  // Taken after the build, so values that the populate step or an effect changed while building
  // count as already drawn.
  State(state_);
  dirty_ = false;
}

void Graphic::UpdateMaterial() {
  drawnMaterial_ = materialForRendering();
  drawnTexture_ = mainTexture();
  // Dropped on each build; an override has to set its alpha texture after calling this.
  drawnAlpha_.reset();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  vh.AddQuad(r.min(), r.max(), ToColor32(color), {0, 0}, {1, 1});
}

glm::vec2 Graphic::PixelAdjustPoint(glm::vec2 point) const {
  Canvas* c = canvas();
  if (!c || !c->pixelPerfect || c->renderMode == Canvas::RenderMode::WorldSpace || c->scaleFactor() == 0) return point;
  RectTransform* rt = rectTransform();
  if (!rt) return point;
  const Camera* cam = c->rootCanvas()->placingCamera();
  glm::vec2 screen = RectTransform::WorldToScreenPoint(cam, transform()->TransformPoint(glm::vec3(point, 0)));
  screen = glm::vec2(std::round(screen.x), std::round(screen.y));
  glm::vec2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(rt, screen, cam, local)) return point;
  return local;
}

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  Canvas* c = canvas();
  if (!c || !c->pixelPerfect || c->renderMode == Canvas::RenderMode::WorldSpace || c->scaleFactor() == 0) return r;
  // Each corner is rounded by itself, so the size can change: screen edges at 10.4 and 20.6 become
  // 10 and 21, a width of 11 instead of 10.2.
  glm::vec2 lo = PixelAdjustPoint(r.min());
  glm::vec2 hi = PixelAdjustPoint(r.max());
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Graphic* BaseMeshEffect::graphic() const { return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr; }

void BaseMeshEffect::OnEnable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine
