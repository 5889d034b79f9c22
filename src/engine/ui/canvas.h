// A canvas: the root of a tree of UI rectangles and how it meets the screen. Overlay: world units
// are screen pixels, no camera. Camera: the canvas stands planeDistance in front of worldCamera,
// scaled so that one canvas unit times the scale factor is one pixel (overlay when there is no
// camera). World: the rectangle stays where its transform puts it. A root canvas in a screen mode
// sizes its rectangle to the screen (or the camera's pixels) divided by the scale factor and
// covers it. A canvas group switches the alpha, interaction and hits of the tree below it.
// Main thread.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Camera;
class Material;

class Canvas : public Component {
 public:
  // Numbered as the engine numbers them.
  enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Handle<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;
  bool pixelPerfect = false;
  float referencePixelsPerUnit = 100;

  float scaleFactor() const { return scaleFactor_; }
  // Ignored unless above zero.
  void SetScaleFactor(float f) {
    if (f > 0) scaleFactor_ = f;
  }

  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The camera hits are tested through: none in overlay (and camera mode without a camera);
  // worldCamera, else the main camera, in world mode.
  Camera* eventCamera() const;
  // Pixels the root covers: the screen, or the camera's pixel rectangle in camera mode.
  glm::vec2 RenderSize() const;
  // Enabled, root and in a screen mode: it sizes and places its rectangle.
  bool DrivesItsRect() const;
  // The world pose a driving root gives its transform.
  void RootPose(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const;
  // The camera a screen-space canvas is placed by (null in overlay).
  Camera* placingCamera() const;

  // Rebuilds every changed graphic under a canvas now (the frame loop does it after the late
  // callbacks, before the render callbacks).
  static void ForceUpdateCanvases();
  // The shared material for ETC1 atlases with a separate alpha texture (made on first use).
  static std::shared_ptr<Material> GetETC1SupportedCanvasMaterial();

  // Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& enabledCanvases();

  void OnEnable() override;
  void OnDisable() override;
  void AfterCopy(const CopyMap& map) override;

 private:
  float scaleFactor_ = 1;
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether the groups from `go` upward allow interaction / hits (enabled groups only, up to the
  // first that ignores its parents).
  static bool AllowsInteraction(const class GameObject* go);
  static bool AllowsRaycasts(const class GameObject* go);
};

}  // namespace engine
