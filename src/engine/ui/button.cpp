#include "engine/ui/button.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {

int Button::AddListener(Listener fn) {
  listeners_.push_back({nextId_, std::move(fn)});
  return nextId_++;
}

void Button::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::Press() {
  if (IsDestroyed() || !interactable || !isActiveAndEnabled()) return false;
  // Listeners may add or remove listeners, or destroy the dialog this button belongs to.
  auto self = std::static_pointer_cast<Button>(shared_from_this());
  std::vector<Entry> snapshot = listeners_;
  for (auto& e : snapshot) {
    if (e.fn) e.fn();
  }
  return true;
}

}  // namespace engine
