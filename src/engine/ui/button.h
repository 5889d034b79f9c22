// A clickable UI button: click listeners run in the order they were added when the button is
// pressed while it is interactable and active. Tests and the terminal view press it by hand.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"

namespace engine {

class Button : public Component {
 public:
  using Listener = std::function<void()>;

  bool interactable = true;

  // Adds one more listener on every call; the id removes it again.
  int AddListener(Listener fn);
  void RemoveListener(int id);
  void RemoveAllListeners();
  size_t ListenerCount() const { return listeners_.size(); }

  // A click: runs the listeners when the button is interactable and its object active. False when
  // the click did not land. A listener that destroys the button ends the click safely.
  bool Press();

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
