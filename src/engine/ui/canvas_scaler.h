// The canvas scaler of a UI root: how the UI is scaled from its reference resolution to the screen.
#pragma once

#include <glm/vec2.hpp>

#include "engine/component.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  // Numbered as the engine numbers them.
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  glm::vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0;
};

}  // namespace engine
