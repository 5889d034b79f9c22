// The UI rectangle of a scene object: anchors in the parent's rectangle, position, size and pivot,
// with the offsets derived from them. A root rectangle (no UI rectangle above it) takes its size
// delta as its size. Sits beside the object's Transform. Main thread.
#pragma once

#include <glm/vec2.hpp>

#include "engine/component.h"

namespace engine {

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 pivot{0.5f, 0.5f};

  // Lower-left and upper-right corners relative to the anchors.
  glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1) - pivot); }
  void SetOffsetMin(glm::vec2 value);
  void SetOffsetMax(glm::vec2 value);

  // The rectangle's size: the parent's size spanned by the anchors plus the size delta.
  glm::vec2 size() const;
  // The nearest UI rectangle above this one, or null.
  RectTransform* parentRect() const;
};

}  // namespace engine
