// The UI's drawable parts. Nothing is drawn here: each keeps what it would show (text, colour,
// picture, hit-test flag) for the terminal view and for tests. A graphic under a canvas with
// raycastTarget on is what pointer hits land on; Raycast lets a kind of graphic refine the
// rectangle test. Masks limit the hits of the graphics below them to their own rectangle.
// Main thread.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/ui_behaviour.h"

namespace engine {

class Camera;
class Texture;

class Graphic : public UIBehaviour {
 public:
  glm::vec4 color{1, 1, 1, 1};
  // Whether pointer hits land on this part.
  bool raycastTarget = true;
  // The colour a tint transition of a selectable multiplies in (white when none).
  glm::vec4 tintColor{1, 1, 1, 1};

  // Called for a screen point already inside the rectangle; true keeps the hit.
  virtual bool Raycast(glm::vec2 /*screenPoint*/, const Camera* /*eventCamera*/) const { return true; }
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 24;
};

class Image : public Graphic {
 public:
  // Drawn in grey (a disabled look) instead of its colours.
  bool grey = false;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
};

// Hits of the graphics below pass only inside the rectangle of this object.
class Mask : public UIBehaviour {
 public:
  bool showMaskGraphic = true;
};

class RectMask2D : public UIBehaviour {};

}  // namespace engine
