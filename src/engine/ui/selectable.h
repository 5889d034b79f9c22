// A UI control the pointer can press and the event system can select: interactable (also through
// the canvas groups above it), a transition (none, or a colour tint on the target graphic) and the
// selection state it is in. It selects itself on pointer down. Main thread.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Graphic;

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  // Numbered as the engine numbers them.
  enum class Transition { None = 0, ColorTint = 1 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
  struct ColorBlock {
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Handle<Graphic> targetGraphic;

  // interactable, and every canvas group above allows interaction.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  // Applies the state's tint to the target graphic (with a tint transition); called on changes.
  void UpdateState();

  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;
  void OnPointerEnter(PointerEvent& e) override;
  void OnPointerExit(PointerEvent& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnEnable() override { UpdateState(); }
  void AfterCopy(const CopyMap& map) override;
  void OnDisable() override;

 protected:
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;
};

}  // namespace engine
