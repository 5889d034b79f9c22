// Lua face of the UI toolkit, in the module table UI: the event system and its pointer events
// (UI.PointerEvent.New(es)), hits, the widgets, masks, graphics and the widgets' events. An
// event's AddListener takes a Lua function, and RemoveListener that same function.
#include <memory>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"
#include "lua/ui_event_lua.h"

namespace lua {

namespace {

// Passed to each ClassBuilder in this file, so the classes land in one module table. The
// RegisterEvent calls below take no module argument.
constexpr const char* kUi = "UI";

using engine::GameObject;
using engine::PointerEvent;
using engine::RaycastResult;
using engine::EventSystem;
using engine::EventTrigger;
using engine::Graphic;
using engine::Selectable;
using engine::Button;
using engine::Slider;
using engine::Toggle;
using engine::ToggleGroup;
using engine::ScrollRect;

// The widgets' event types, the event system, its events and hits. A list of bindings, one entry a
// member: its length is the classes' surface.
void RegisterEventClasses(LuaState& s) {

  // The template arguments are the values an event carries: none for a click, a float for a
  // slider, a bool for a toggle, a 2D vector for a scroll position. They match the widget events
  // handed out through EventOf in RegisterWidgetClasses, so a change of an event's signature in
  // the engine needs the same change here.
  RegisterEvent<>(s, "ButtonClickedEvent");
  RegisterEvent<float>(s, "SliderEvent");
  RegisterEvent<bool>(s, "ToggleEvent");
  RegisterEvent<glm::vec2>(s, "ScrollRectEvent");

  // Registered ahead of PointerEvent, which names it as its base. The file keeps that order
  // throughout: where a base class is registered here, it comes before the classes that inherit
  // it.
  ClassBuilder<engine::BaseEventData>(s, "BaseEventData", kUi)
      .Property("selectedObject", &engine::BaseEventData::selectedObject)
      .Property("used", &engine::BaseEventData::used)
      .Method("Use", &engine::BaseEventData::Use);
  // The gameObject field is a handle, so its getter unwraps it and gives Lua the object itself.
  // The other entries are bound straight to the C++ members.
  ClassBuilder<RaycastResult>(s, "RaycastResult", kUi)
      .Property("gameObject", [](const RaycastResult& r) { return r.gameObject.get(); })
      .Property("distance", &RaycastResult::distance)
      .Property("sortingOrder", &RaycastResult::sortingOrder)
      .Property("depth", &RaycastResult::depth)
      .Property("index", &RaycastResult::index)
      .Property("worldPosition", &RaycastResult::worldPosition)
      .Property("screenPosition", &RaycastResult::screenPosition)
      .Property("isValid", &RaycastResult::isValid);
  // Copies a hit into an object of its own with shared ownership. A script can keep it after the
  // event or the hit list it came from is gone, and writing to the copy leaves the source
  // untouched.
  auto result = [](const RaycastResult& r) { return std::make_shared<RaycastResult>(r); };
  // Makes the getter and setter for a GameObject handle field of PointerEvent, chosen by member
  // pointer. The getter unwraps the handle and the setter wraps the incoming pointer with
  // HandleOf, so Lua never sees the handle type. Both lambdas capture m by value, since they are
  // called long after this function has returned.
  auto object = [](engine::Handle<GameObject> PointerEvent::*m) {
    return std::make_pair([m](const PointerEvent& e) { return (e.*m).get(); },
                          [m](PointerEvent& e, GameObject* go) { e.*m = engine::HandleOf(go); });
  };
  auto press = object(&PointerEvent::pointerPress);
  auto drag = object(&PointerEvent::pointerDrag);
  auto enter = object(&PointerEvent::pointerEnter);
  // New without an argument asks for the current event system at the moment of the call, not at
  // registration. The two raycast properties go through the copying helper, so two reads of
  // pointerCurrentRaycast give two separate objects, and neither is a way to change the hit stored
  // in the event.
  ClassBuilder<PointerEvent>(s, "PointerEvent", kUi)
      .Inherits<engine::BaseEventData>()
      .Constructor([](engine::EventSystem* es) { return std::make_shared<PointerEvent>(es); })
      .Constructor([]() { return std::make_shared<PointerEvent>(engine::EventSystem::current()); })
      .Property("pointerId", &PointerEvent::pointerId)
      .Property("position", &PointerEvent::position)
      .Property("delta", &PointerEvent::delta)
      .Property("pressPosition", &PointerEvent::pressPosition)
      .Property("pressEventCamera", [](const PointerEvent& e) { return e.pressEventCamera.get(); })
      .Property("enterEventCamera", &PointerEvent::enterEventCamera)
      .Property("pointerPress", press.first, press.second)
      .Property("pointerDrag", drag.first, drag.second)
      .Property("pointerEnter", enter.first, enter.second)
      .Property("dragging", &PointerEvent::dragging)
      .Property("eligibleForClick", &PointerEvent::eligibleForClick)
      .Property("pointerCurrentRaycast", [result](const PointerEvent& e) { return result(e.pointerCurrentRaycast); })
      .Property("pointerPressRaycast", [result](const PointerEvent& e) { return result(e.pointerPressRaycast); })
      .Method("IsPointerMoving", &PointerEvent::IsPointerMoving);

  // Base of the event system and trigger below and of the graphics, masks, selectables, toggle
  // groups and scroll rects in RegisterWidgetClasses, which is one reason this function has to run
  // first.
  ClassBuilder<engine::UIBehaviour>(s, "UIBehaviour", kUi)
      .Inherits<engine::Component>()
      .Method("IsActive", &engine::UIBehaviour::IsActive);
  // current is a static property, read on the class itself as UI.EventSystem.current. The lambda
  // around SetSelectedGameObject fixes its Lua signature at one GameObject.
  ClassBuilder<EventSystem>(s, "EventSystem", kUi)
      .Inherits<engine::UIBehaviour>()
      .StaticProperty("current", &EventSystem::current)
      .Property("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
      .Property("alreadySelecting", &EventSystem::alreadySelecting)
      .Method("SetSelectedGameObject", [](EventSystem& es, GameObject* go) { es.SetSelectedGameObject(go); })
      .Method("RaycastAll", [result](EventSystem& es, const PointerEvent& e) {
        // Lua gets a list of copied hits in the order RaycastAll returned them, or an empty list
        // when nothing was hit. The copies do not refer to the engine's result, which ends with
        // the loop.
        std::vector<std::shared_ptr<RaycastResult>> out;
        for (auto& r : es.RaycastAll(e)) out.push_back(result(r));
        return out;
      });

  // The handlers are bound directly, with no adapter, so a call from Lua enters the same member
  // function the C++ side has and needs the argument that function declares.
  ClassBuilder<EventTrigger>(s, "EventTrigger", kUi)
      .Inherits<engine::UIBehaviour>()
      .Method("OnPointerEnter", &EventTrigger::OnPointerEnter)
      .Method("OnPointerExit", &EventTrigger::OnPointerExit)
      .Method("OnDrag", &EventTrigger::OnDrag)
      .Method("OnDrop", &EventTrigger::OnDrop)
      .Method("OnPointerDown", &EventTrigger::OnPointerDown)
      .Method("OnPointerUp", &EventTrigger::OnPointerUp)
      .Method("OnPointerClick", &EventTrigger::OnPointerClick)
      .Method("OnSelect", &EventTrigger::OnSelect)
      .Method("OnDeselect", &EventTrigger::OnDeselect)
      .Method("OnUpdateSelected", &EventTrigger::OnUpdateSelected)
      .Method("OnBeginDrag", &EventTrigger::OnBeginDrag)
      .Method("OnEndDrag", &EventTrigger::OnEndDrag);
}

// The widgets and masks. A list of bindings, one entry a member: its length is the classes'
// surface.
void RegisterWidgetClasses(LuaState& s) {
  // Registered before Selectable, whose targetGraphic property passes Graphic objects in both
  // directions.
  ClassBuilder<Graphic>(s, "Graphic", kUi)
      .Inherits<engine::UIBehaviour>()
      .Property("color", &Graphic::color)
      .Property("raycastTarget", &Graphic::raycastTarget);
  // The kinds of graphic, the graphics assets and the widgets over them: graphics_lua.cpp.
  ClassBuilder<engine::Mask>(s, "Mask", kUi)
      .Inherits<engine::UIBehaviour>()
      .Property("showMaskGraphic", &engine::Mask::showMaskGraphic);
  // Adds no members of its own: scripts get what it inherits, such as IsActive.
  ClassBuilder<engine::RectMask2D>(s, "RectMask2D", kUi).Inherits<engine::UIBehaviour>();

  // Enums cross to Lua as plain integers through the casts here. Scripts therefore depend on the
  // numeric values of Selectable::Transition and of the selection state, and reordering those
  // enumerators changes what existing script numbers mean. targetGraphic is a handle and is
  // unwrapped and wrapped as in the pointer events. currentSelectionState has a getter and no
  // setter.
  ClassBuilder<Selectable>(s, "Selectable", kUi)
      .Inherits<engine::UIBehaviour>()
      .Property("interactable", &Selectable::interactable)
      .Property("transition", [](const Selectable& x) { return static_cast<int>(x.transition); },
                [](Selectable& x, int t) { x.transition = static_cast<Selectable::Transition>(t); })
      .Property("targetGraphic", [](const Selectable& x) { return x.targetGraphic.get(); },
                [](Selectable& x, Graphic* g) { x.targetGraphic = engine::HandleOf(g); })
      .Property("currentSelectionState", [](const Selectable& x) { return static_cast<int>(x.currentSelectionState()); })
      .Method("IsInteractable", &Selectable::IsInteractable);
  ClassBuilder<Button>(s, "Button", kUi)
      .Inherits<Selectable>()
      .Property("onClick", EventOf(&Button::onClick))
      .Method("Press", &Button::Press)
      .Method("OnPointerClick", &Button::OnPointerClick);
  // Assigning value from Lua runs Slider::SetValue instead of storing a number, so the slider's
  // own logic applies. SetValueWithoutNotify is bound separately as the other way to set it.
  ClassBuilder<Slider>(s, "Slider", kUi)
      .Inherits<Selectable>()
      .Property("value", &Slider::value, &Slider::SetValue)
      .Property("minValue", &Slider::minValue)
      .Property("maxValue", &Slider::maxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers)
      .Property("normalizedValue", &Slider::normalizedValue)
      .Property("onValueChanged", EventOf(&Slider::onValueChanged))
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
  // Writes to isOn and group go through SetIsOn and SetGroup, so a script assignment takes the
  // same path as a C++ caller of those setters.
  ClassBuilder<Toggle>(s, "Toggle", kUi)
      .Inherits<Selectable>()
      .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
      .Property("group", &Toggle::group, &Toggle::SetGroup)
      .Property("onValueChanged", EventOf(&Toggle::onValueChanged))
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
      .Method("OnPointerClick", &Toggle::OnPointerClick);
  // The lambdas around NotifyToggleOn and SetAllTogglesOff fix the Lua signatures at one toggle
  // and at no argument.
  ClassBuilder<ToggleGroup>(s, "ToggleGroup", kUi)
      .Inherits<engine::UIBehaviour>()
      .Property("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Method("RegisterToggle", &ToggleGroup::RegisterToggle)
      .Method("UnregisterToggle", &ToggleGroup::UnregisterToggle)
      .Method("NotifyToggleOn", [](ToggleGroup& g, Toggle* t) { g.NotifyToggleOn(t); })
      .Method("SetAllTogglesOff", [](ToggleGroup& g) { g.SetAllTogglesOff(); })
      .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
      .Method("ActiveToggles", [](const ToggleGroup& g) {
        // The raw toggle pointers are turned into handles before they leave C++. The list is a
        // snapshot in the group's order: toggles switched later do not alter a list already
        // returned.
        std::vector<engine::Handle<Toggle>> out;
        for (Toggle* t : g.ActiveToggles()) out.push_back(engine::HandleOf(t));
        return out;
      });
  // content and viewport are handles behind get and HandleOf, and movementType crosses as an
  // integer, with the same dependence on enumerator values as Selectable's transition. The
  // normalized positions are written through their setter functions, both axes at once or one at a
  // time.
  ClassBuilder<ScrollRect>(s, "ScrollRect", kUi)
      .Inherits<engine::UIBehaviour>()
      .Property("content", [](const ScrollRect& r) { return r.content.get(); },
                [](ScrollRect& r, engine::RectTransform* c) { r.content = engine::HandleOf(c); })
      .Property("viewport", [](const ScrollRect& r) { return r.viewport.get(); },
                [](ScrollRect& r, engine::RectTransform* v) { r.viewport = engine::HandleOf(v); })
      .Property("horizontal", &ScrollRect::horizontal)
      .Property("vertical", &ScrollRect::vertical)
      .Property("movementType", [](const ScrollRect& r) { return static_cast<int>(r.movementType); },
                [](ScrollRect& r, int m) { r.movementType = static_cast<ScrollRect::MovementType>(m); })
      .Property("elasticity", &ScrollRect::elasticity)
      .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                [](ScrollRect& r, const glm::vec2& p) { r.SetNormalizedPosition(p); })
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::SetHorizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::SetVerticalNormalizedPosition)
      .Property("velocity", &ScrollRect::velocity)
      .Property("onValueChanged", EventOf(&ScrollRect::onValueChanged))
      .Method("StopMovement", &ScrollRect::StopMovement)
      .Method("OnBeginDrag", &ScrollRect::OnBeginDrag)
      .Method("OnDrag", &ScrollRect::OnDrag)
      .Method("OnEndDrag", &ScrollRect::OnEndDrag);
}

}  // namespace

// Registers the whole UI module in a Lua state. The event classes come first because the widgets
// inherit from UIBehaviour and expose event types that are both registered there.
void RegisterUiClasses(LuaState& s) {
  RegisterEventClasses(s);
  RegisterWidgetClasses(s);
}


}  // namespace lua
