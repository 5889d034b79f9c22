// A toggle that shows its target object while it is on and hides it while it is off; from its
// start every value-changed listener, the target included, hears the initial state once.
// Main thread.
#pragma once

#include "engine/object.h"
#include "engine/ui/toggle.h"

namespace engine {
class GameObject;
}

class ToggleExt : public engine::Toggle {
 public:
  engine::Handle<engine::GameObject> targetGo;

  void Start() override;
  void AfterCopy(const engine::CopyMap& map) override;
};
