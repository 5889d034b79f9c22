#include "engine/ui/rect_transform.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace engine {

void RectTransform::SetOffsetMin(glm::vec2 value) {
  glm::vec2 delta = value - offsetMin();
  sizeDelta -= delta;
  anchoredPosition += delta * (glm::vec2(1) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  glm::vec2 delta = value - offsetMax();
  sizeDelta += delta;
  anchoredPosition += delta * pivot;
}

RectTransform* RectTransform::parentRect() const {
  Transform* t = transform();
  for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
    if (auto* r = p->gameObject()->GetComponent<RectTransform>()) return r;
  }
  return nullptr;
}

glm::vec2 RectTransform::size() const {
  RectTransform* parent = parentRect();
  if (!parent) return sizeDelta;
  return parent->size() * (anchorMax - anchorMin) + sizeDelta;
}

}  // namespace engine
