// The UI's drawable parts. Nothing is drawn here: each keeps what it would show (text, colour,
// picture, hit-test flag) for the terminal view and for tests. Main thread.
#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/component.h"

namespace engine {

class Texture;

class Graphic : public Component {
 public:
  glm::vec4 color{1, 1, 1, 1};
  // Whether pointer hits land on this part.
  bool raycastTarget = true;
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

}  // namespace engine
