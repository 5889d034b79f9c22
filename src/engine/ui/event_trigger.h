// A component that receives every pointer, selection and drag event of its object: one virtual
// handler per event kind, each doing nothing here, for derived components to override.
#pragma once

#include "engine/ui/event_system.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

// Implements all seventeen handler interfaces with empty bodies. ExecuteEvents finds handlers by
// dynamic_cast, not by what a body does, so the mere presence of this component, active and
// enabled, makes its object a handler of every kind. Events that go to the nearest handler, such
// as presses, clicks and scrolls, therefore stop here when they come from the object or its
// children, and ancestors don't receive them, even where the override is left empty.
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IDragHandler,
                     public IDropHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IEndDragHandler,
                     public ISubmitHandler,
                     public ICancelHandler,
                     public IMoveHandler {
 public:
  void OnPointerEnter(PointerEvent&) override {}
  void OnPointerExit(PointerEvent&) override {}
  // Even when empty, this makes the object the pointerDrag of a press on it, so a draggable
  // ancestor gets no drag events.
  void OnDrag(PointerEvent&) override {}
  void OnDrop(PointerEvent&) override {}
  void OnPointerDown(PointerEvent&) override {}
  void OnPointerUp(PointerEvent&) override {}
  void OnPointerClick(PointerEvent&) override {}
  void OnSelect(BaseEventData&) override {}
  void OnDeselect(BaseEventData&) override {}
  void OnScroll(PointerEvent&) override {}
  void OnUpdateSelected(BaseEventData&) override {}
  void OnInitializePotentialDrag(PointerEvent&) override {}
  void OnBeginDrag(PointerEvent&) override {}
  void OnEndDrag(PointerEvent&) override {}
  void OnSubmit(BaseEventData&) override {}
  void OnCancel(BaseEventData&) override {}
  void OnMove(BaseEventData&) override {}
};

}  // namespace engine
