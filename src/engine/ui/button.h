// A clickable UI button: a pointer click on it (or Press, by hand) runs onClick's listeners in
// the order they were added while it is interactable and active.
#pragma once

#include <functional>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  using Listener = std::function<void()>;

  UIEvent<> onClick;

  // onClick's listeners, by id (the program's own callers).
  int AddListener(Listener fn) { return onClick.AddListener(std::move(fn)); }
  void RemoveListener(int id) { onClick.RemoveListener(id); }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }
  size_t ListenerCount() const { return onClick.ListenerCount(); }

  // A click by hand: runs the listeners when the button is interactable and its object active.
  // False when the click did not land. A listener that destroys the button ends the click safely.
  bool Press();

  void OnPointerClick(PointerEvent& e) override;
};

}  // namespace engine
