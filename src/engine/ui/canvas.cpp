/*
 * Keeps the list of enabled canvases, finds the outermost one above an object, and works out the
 * size, camera and world pose a screen-space root gives its rectangle. RootPose builds on
 * RenderSize and placingCamera, so camera mode without a camera falls through to the overlay
 * results in both. The canvas group queries at the end share one upward walk and differ only in
 * the flag they test.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

const std::vector<Canvas*>& Canvas::enabledCanvases() { return Enabled(); }

void Canvas::OnEnable() {
  Enabled().push_back(this);
  auto* rect = gameObject()->GetComponent<RectTransform>();
  if (!rect) rect = gameObject()->AddComponent<RectTransform>();
  rect->canvas_ = this;
}

void Canvas::OnDisable() {
  std::erase(Enabled(), this);
  // Cleared only while it still points here, so a link since taken over by another canvas
  // survives.
  if (auto* rect = gameObject()->GetComponent<RectTransform>(); rect && rect->canvas_ == this) rect->canvas_ = nullptr;
}

void Canvas::AfterCopy(const CopyMap& map) { map.Remap(worldCamera); }

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  if (!transform()->parent()) return root;  // the common case, read on every move of the tree
  // Climbs to the top instead of stopping at the first hit, so the outermost enabled canvas wins;
  // disabled ones are passed over.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
  return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Camera* Canvas::placingCamera() const {
  return renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
}

Camera* Canvas::eventCamera() const {
  switch (renderMode) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return worldCamera.get();
    case RenderMode::WorldSpace: return worldCamera ? worldCamera.get() : Camera::main();
  }
  return nullptr;
}

glm::vec2 Canvas::RenderSize() const {
  if (Camera* cam = placingCamera()) return cam->pixelRect().size();
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::DrivesItsRect() const {
  return isActiveAndEnabled() && renderMode != RenderMode::WorldSpace && isRootCanvas();
}

// The position is where the rectangle's pivot lands, not its corner: in overlay a pivot of (0.5,
// 0.5) on 1920 x 1080 pixels gives (960, 540, 0).
void Canvas::RootPose(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const {
  glm::vec2 pixels = RenderSize();
  glm::vec2 pivot{0.5f, 0.5f};
  if (auto* rect = gameObject()->GetComponent<RectTransform>()) pivot = rect->pivot;
  if (Camera* cam = placingCamera()) {
    const Transform* ct = cam->transform();
    float unit = cam->WorldUnitsPerPixel(planeDistance);
    rotation = ct->rotation();
    glm::vec3 centre = ct->position() + ct->forward() * planeDistance;
    // The centre of the camera's view is the centre of its pixel rectangle.
    glm::vec2 fromCentre = (pivot - glm::vec2(0.5f)) * pixels * unit;
    position = centre + ct->right() * fromCentre.x + ct->up() * fromCentre.y;
    // Canvas units to world units: with a scale factor of 2 and 0.01 world units per pixel, the
    // scale is 0.02.
    scale = glm::vec3(scaleFactor_ * unit);
    return;
  }
  rotation = glm::quat(1, 0, 0, 0);
  position = glm::vec3(pivot * pixels, 0);
  scale = glm::vec3(scaleFactor_);
}

namespace {
template <class Pred>
bool GroupsAllow(const GameObject* go, Pred allows) {
  // A null object has no groups to refuse it, so the answer is true.
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      // Tested before ignoreParentGroups, so a group that cuts off its parents still has its own
      // say.
      if (!allows(*g)) return false;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  return GroupsAllow(go, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
  return GroupsAllow(go, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

}  // namespace engine
