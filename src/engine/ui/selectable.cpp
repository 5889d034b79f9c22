/*
 * Reduces pointer and selection events to three flags, and those to one state and one tint. A
 * handler changes its flag first and then calls UpdateState, which works the state out afresh, as
 * no state is stored. interactable is a plain field, so the tint follows a write to it only at the
 * next UpdateState.
 */
#include "engine/ui/selectable.h"

#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the precedence: a selected control under the pointer shows Selected,
  // and a held press that slides off the control stops showing Pressed.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (IsActive() && isPointerInside_ && isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (IsActive() && isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateState() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (currentSelectionState()) {
    case SelectionState::Normal: g->tintColor = colors.normalColor; break;
    case SelectionState::Highlighted: g->tintColor = colors.highlightedColor; break;
    case SelectionState::Pressed: g->tintColor = colors.pressedColor; break;
    case SelectionState::Selected: g->tintColor = colors.selectedColor; break;
    case SelectionState::Disabled: g->tintColor = colors.disabledColor; break;
  }
}

void Selectable::OnPointerDown(PointerEvent& e) {
  if (IsInteractable()) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), &e);
  }
  // Recorded even when interaction is not allowed, since currentSelectionState tests that first.
  isPointerDown_ = true;
  UpdateState();
}

void Selectable::OnPointerUp(PointerEvent&) {
  isPointerDown_ = false;
  UpdateState();
}

void Selectable::OnPointerEnter(PointerEvent&) {
  isPointerInside_ = true;
  UpdateState();
}

void Selectable::OnPointerExit(PointerEvent&) {
  isPointerInside_ = false;
  UpdateState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  UpdateState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  UpdateState();
}

void Selectable::AfterCopy(const CopyMap& map) {
  map.Remap(targetGraphic);
  // A copy has had no events of its own, so it must not inherit a press or selection.
  isPointerInside_ = isPointerDown_ = hasSelection_ = false;
}

void Selectable::OnDisable() {
  isPointerInside_ = isPointerDown_ = hasSelection_ = false;
  UpdateState();
}

}  // namespace engine
