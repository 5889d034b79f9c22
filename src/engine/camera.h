// A camera: projection settings, the viewport, an optional target image, and the conversions
// between world, screen (pixels, origin bottom-left) and viewport (0..1) points. Nothing is drawn;
// Render() is counted, and also by a render texture that is the target. The camera looks along its transform's forward axis; scale is ignored.
// Main thread.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ui/rect.h"

namespace engine {

class Texture;

class Camera : public Component {
 public:
  bool orthographic = false;
  float orthographicSize = 5;
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  Rect rect{0, 0, 1, 1};  // the viewport, normalised
  std::shared_ptr<Texture> targetTexture;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  // The viewport in pixels of the screen (or of the target image).
  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  float aspect() const;

  // z of a screen or viewport point is the distance along the camera's forward axis.
  glm::vec3 WorldToScreenPoint(const glm::vec3& p) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& p) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& p) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& p) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& p) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& p) const;
  // From the near plane through the screen point, away from the camera.
  Ray ScreenPointToRay(const glm::vec3& p) const;
  // World units of one pixel at a distance along the forward axis.
  float WorldUnitsPerPixel(float distance) const;

  void Render();
  int renderCount() const { return renderCount_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec3 ToView(const glm::vec3& world) const;
  glm::vec3 FromView(const glm::vec3& view) const;
  int renderCount_ = 0;
};

}  // namespace engine
