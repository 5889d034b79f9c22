#include "engine/ui/canvas_update.h"

#include <algorithm>
#include <cstdint>

#include "engine/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rebuilder.h"

namespace engine {

namespace {
std::vector<Graphic*>& List() {
  static std::vector<Graphic*> graphics;
  return graphics;
}
uint64_t removals = 0;
}  // namespace

void CanvasUpdate::Add(Graphic* g) {
  auto& l = List();
  if (std::find(l.begin(), l.end(), g) == l.end()) l.push_back(g);
}

void CanvasUpdate::Remove(Graphic* g) {
  if (std::erase(List(), g)) ++removals;
  LayoutRebuilder::Forget(g);
}

const std::vector<Graphic*>& CanvasUpdate::graphics() { return List(); }

void CanvasUpdate::Perform() {
  // Layout first: it sizes the rectangles the meshes are built in.
  LayoutRebuilder::RebuildMarked(List());
  // A build may enable or disable graphics (a text's populate step creating objects): walk a copy
  // and skip what left the list.
  static std::vector<Graphic*> now;
  now = List();
  const uint64_t before = removals;
  for (Graphic* g : now) {
    if (removals != before && std::find(List().begin(), List().end(), g) == List().end()) continue;
    if (g->canvas() && g->NeedsRebuild()) g->Rebuild();
  }
}

void Canvas::ForceUpdateCanvases() { CanvasUpdate::Perform(); }

std::shared_ptr<Material> Canvas::GetETC1SupportedCanvasMaterial() { return Material::etc1UI(); }

}  // namespace engine
