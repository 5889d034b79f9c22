#include "engine/ui/button.h"

#include "engine/game_object.h"

namespace engine {

bool Button::Press() {
  if (IsDestroyed() || !interactable || !isActiveAndEnabled()) return false;
  // Listeners may destroy the dialog this button belongs to.
  auto self = shared_from_this();
  onClick.Invoke();
  return true;
}

void Button::OnPointerClick(PointerEvent&) {
  if (!IsActive() || !IsInteractable()) return;
  auto self = shared_from_this();
  onClick.Invoke();
}

}  // namespace engine
