// The base of the UI toolkit's components.
#pragma once

#include "engine/component.h"

namespace engine {

class UIBehaviour : public Component {
 public:
  // Enabled on an active object.
  bool IsActive() const { return isActiveAndEnabled(); }
};

}  // namespace engine
