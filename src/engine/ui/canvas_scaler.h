// The canvas scaler of a UI root: sets its canvas's scale factor every frame (and when enabled),
// either a constant or from the screen against a reference resolution.
#pragma once

#include <glm/vec2.hpp>

#include "engine/component.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  // Numbered as the engine numbers them.
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // the constant factor
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  glm::vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;

  // The factor for a screen of that size: 2^lerp(log2(w / refW), log2(h / refH), match) when
  // matching, the smaller ratio to expand, the larger to shrink.
  float FactorFor(glm::vec2 screen) const;
  // Sets the factor on the canvas of this object now.
  void Handle();

  void OnEnable() override { Handle(); }
  void Update() override { Handle(); }
};

}  // namespace engine
