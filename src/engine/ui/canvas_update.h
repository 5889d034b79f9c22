// The graphics that the canvas update looks at: every enabled graphic, in the order they were
// enabled. Canvas::ForceUpdateCanvases rebuilds those under a canvas that changed. Main thread.
#pragma once

#include <vector>

namespace engine {

class Graphic;

class CanvasUpdate {
 public:
  static void Add(Graphic* g);
  static void Remove(Graphic* g);
  static const std::vector<Graphic*>& graphics();
  // Rebuilds the marked layouts, then the changed graphics under a canvas.
  static void Perform();
};

}  // namespace engine
