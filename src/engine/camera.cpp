/*
 * Converts points between world, viewport and screen, and keeps the shared list of enabled
 * cameras. World and screen points are converted by way of the viewport, using a camera space
 * whose z runs along the forward axis. The pixel size of the target or the screen gives the
 * aspect, so a resize changes the results.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/render_texture.h"
#include "engine/texture.h"
#include "engine/transform.h"

namespace engine {

namespace {
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera* Camera::main() {
  for (Camera* c : Enabled())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

void Camera::Render() {
  ++renderCount_;
  // The cast gives null both without a target and for a texture of another kind; the camera's own
  // count has gone up either way.
  if (auto* target = dynamic_cast<RenderTexture*>(targetTexture.get())) target->RecordRender(this);
}

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(), this); }

// With an 800 by 600 target and the viewport {0.5, 0, 0.5, 1}, the result is {400, 0, 400, 600}.
Rect Camera::pixelRect() const {
  float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
  float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1;
}

float Camera::WorldUnitsPerPixel(float distance) const {
  float h = pixelRect().height;
  if (h <= 0) return 0;
  // The perspective view grows with distance, the orthographic one does not: size 5 over 1000
  // pixels gives 0.01 units per pixel at any distance.
  float viewHeight = orthographic ? 2 * orthographicSize
                                  : 2 * distance * std::tan(glm::radians(fieldOfView) / 2);
  return viewHeight / h;
}

glm::vec3 Camera::ToView(const glm::vec3& world) const {
  const Transform* t = transform();
  // For a unit quaternion the conjugate is the inverse, so this undoes FromView.
  return glm::conjugate(t->rotation()) * (world - t->position());
}

glm::vec3 Camera::FromView(const glm::vec3& view) const {
  const Transform* t = transform();
  return t->position() + t->rotation() * view;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& p) const {
  glm::vec3 v = ToView(p);
  // Half the view's height at the point's own depth. Behind a perspective camera z is negative,
  // which flips x and y, so callers must check the sign of z.
  float halfH = orthographic ? orthographicSize : v.z * std::tan(glm::radians(fieldOfView) / 2);
  float halfW = halfH * aspect();
  // A perspective point level with the camera has no projection; the centre is returned instead of
  // dividing by zero.
  if (halfH == 0 || halfW == 0) return {0.5f, 0.5f, v.z};
  return {0.5f + v.x / (2 * halfW), 0.5f + v.y / (2 * halfH), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& p) const {
  float halfH = orthographic ? orthographicSize : p.z * std::tan(glm::radians(fieldOfView) / 2);
  float halfW = halfH * aspect();
  // Orthographic with size 5 and aspect 2, the point (1, 0.5, 3) becomes (10, 0, 3) in camera
  // space.
  return FromView({(p.x - 0.5f) * 2 * halfW, (p.y - 0.5f) * 2 * halfH, p.z});
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& p) const {
  Rect r = pixelRect();
  return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0, p.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& p) const {
  Rect r = pixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Ray Camera::ScreenPointToRay(const glm::vec3& p) const {
  glm::vec3 origin = ScreenToWorldPoint({p.x, p.y, nearClipPlane});
  // Orthographic rays are all parallel; perspective rays spread from the camera's position.
  glm::vec3 dir = orthographic ? transform()->forward() : origin - transform()->position();
  float len = glm::length(dir);
  return {origin, len > 0 ? dir / len : transform()->forward()};
}

}  // namespace engine
