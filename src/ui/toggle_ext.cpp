/*
 * Ties the target's active state to the toggle: Start adds its listener before the Invoke, so it
 * hears the initial state.
 */
#include "ui/toggle_ext.h"

#include "engine/game_object.h"

void ToggleExt::Start() {
  Toggle::Start();
  onValueChanged.AddListener([this](bool on) {
    if (engine::GameObject* go = targetGo.get()) go->SetActive(on);
  });
  onValueChanged.Invoke(isOn());
}

void ToggleExt::AfterCopy(const engine::CopyMap& map) {
  Toggle::AfterCopy(map);
  map.Remap(targetGo);
}
