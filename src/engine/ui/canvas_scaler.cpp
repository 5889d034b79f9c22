/*
 * Derives a scale factor from the canvas's pixel size and writes it to root canvases only, leaving
 * nested ones untouched.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

float CanvasScaler::FactorFor(glm::vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float wr = screen.x / referenceResolution.x;
  float hr = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(wr, hr);
    case ScreenMatchMode::Shrink: return std::max(wr, hr);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blends the ratios as logarithms, so doubling and halving cancel out: ratios 2 and 0.5 at match
  // 0.5 give 2^0 = 1, where a plain average would give 1.25.
  return std::exp2(std::log2(wr) * (1 - m) + std::log2(hr) * m);
}

void CanvasScaler::Handle() {
  auto* canvas = gameObject()->GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas()) return;
  canvas->SetScaleFactor(FactorFor(canvas->RenderSize()));
  canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

}  // namespace engine
