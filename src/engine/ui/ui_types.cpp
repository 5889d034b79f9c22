/*
 * Fills the component registry with the type names and field names that JSON descriptions may use.
 * Each Register call names a type, and each Field call ties a JSON key to a member or to a setter
 * that converts the value. The templates above RegisterUiTypes build those setters and add the
 * fields that several types share. Camera and FPSMemoryCounter are registered here beside the UI
 * parts, and RegisterLayoutTypes is called at the end.
 */
#include "engine/ui/ui_types.h"

#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/fps_memory_counter.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/shadow.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

// Setters for members of T or of one of its bases.
template <class T, class B, class M>
std::function<void(T&, const nlohmann::json&)> Set(M B::*member) {
  // A pointer to an inherited member has the base's type, so B is deduced apart from T, which the
  // caller names. The JSON is converted to the member's own type; for a plain type such as float,
  // get throws when the value is a string.
  return [member](T& t, const nlohmann::json& j) { t.*member = j.get<M>(); };
}

// Enums are given as numbers in the JSON: alignment 4 is MiddleCenter, and verticalOverflow 1 is
// Overflow. The int is cast without a range check, so renumbering an enum changes what existing
// descriptions mean.
template <class T, class B, class E>
std::function<void(T&, const nlohmann::json&)> SetEnum(E B::*member) {
  return [member](T& t, const nlohmann::json& j) { t.*member = static_cast<E>(j.get<int>()); };
}

// Takes the registration by value and returns nothing, while callers go on with their own copy.
// This relies on copies of Type adding to the same registration.
template <class T>
void GraphicFields(ComponentRegistry::Type<T> type) {
  type.Field("color", Set<T>(&T::color)).Field("raycastTarget", Set<T>(&T::raycastTarget));
}

// Adds the graphic fields first and then the image's own, and returns the registration so that a
// caller can chain more fields onto it.
template <class T>
ComponentRegistry::Type<T> ImageFields(ComponentRegistry::Type<T> type) {
  GraphicFields(type);
  type.Field("type", SetEnum<T>(&T::type))
      .Field("preserveAspect", Set<T>(&T::preserveAspect))
      .Field("fillCenter", Set<T>(&T::fillCenter))
      .Field("fillMethod", SetEnum<T>(&T::fillMethod))
      .Field("fillAmount", Set<T>(&T::fillAmount))
      .Field("fillClockwise", Set<T>(&T::fillClockwise))
      .Field("fillOrigin", Set<T>(&T::fillOrigin))
      .Field("eventAlphaThreshold", Set<T>(&T::eventAlphaThreshold))
      .Field("grey", Set<T>(&T::grey));
  return type;
}

// The part shared by the input field, dropdown, button, slider and toggle. It returns the
// registration, so each of them chains its own fields behind these two.
template <class T>
ComponentRegistry::Type<T> SelectableFields(ComponentRegistry::Type<T> type) {
  type.Field("interactable", Set<T>(&T::interactable)).Field("transition", SetEnum<T>(&T::transition));
  return type;
}

}  // namespace

// A list of registrations, one entry a field: its length is the fields scenes and scripts set.
void RegisterUiTypes() {
  // Plain members can be handed to Field as they are; a setter is made only where the value needs
  // converting or a member function has to be called, or through Set.
  ComponentRegistry::Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
  {
    // Kept in a variable because GraphicFields returns nothing to chain on.
    auto t = ComponentRegistry::Register<Text>("Text");
    GraphicFields(t);
    // The setter writes the member directly and, unlike SetText, does not itself call
    // SetVerticesDirty.
    t.Field("text", Set<Text>(&Text::text))
        .Field("fontSize", Set<Text>(&Text::fontSize))
        .Field("fontStyle", SetEnum<Text>(&Text::fontStyle))
        .Field("lineSpacing", Set<Text>(&Text::lineSpacing))
        .Field("supportRichText", Set<Text>(&Text::supportRichText))
        .Field("alignment", SetEnum<Text>(&Text::alignment))
        .Field("horizontalOverflow", SetEnum<Text>(&Text::horizontalOverflow))
        .Field("verticalOverflow", SetEnum<Text>(&Text::verticalOverflow));
  }
  ImageFields(ComponentRegistry::Register<Image>("Image"));
  {
    auto r = ComponentRegistry::Register<RawImage>("RawImage");
    GraphicFields(r);
    // Set would ask the JSON for uvRect's own type. This reads four numbers as a vec4 and hands
    // them over in the order x, y, z, w.
    r.Field("uvRect", [](RawImage& i, const nlohmann::json& j) {
      auto v = j.get<glm::vec4>();
      i.uvRect = {v.x, v.y, v.z, v.w};
    });
  }
  ComponentRegistry::Register<Shadow>("Shadow")
      .Field("effectColor", Set<Shadow>(&Shadow::effectColor))
      .Field("effectDistance", Set<Shadow>(&Shadow::effectDistance))
      .Field("useGraphicAlpha", Set<Shadow>(&Shadow::useGraphicAlpha));
  // Nothing here carries Shadow's fields over to Outline, so the three are listed again; a new one
  // meant for both has to be added to both lists.
  ComponentRegistry::Register<Outline>("Outline")
      .Field("effectColor", Set<Outline>(&Outline::effectColor))
      .Field("effectDistance", Set<Outline>(&Outline::effectDistance))
      .Field("useGraphicAlpha", Set<Outline>(&Outline::useGraphicAlpha));
  // The text goes through SetTextWithoutNotify and not into a member, as a description sets a
  // starting state and is not a user's edit.
  SelectableFields(ComponentRegistry::Register<InputField>("InputField"))
      .Field("text", [](InputField& f, const nlohmann::json& j) { f.SetTextWithoutNotify(j.get<std::string>()); })
      .Field("characterLimit", Set<InputField>(&InputField::characterLimit))
      .Field("characterValidation", SetEnum<InputField>(&InputField::characterValidation));
  SelectableFields(ComponentRegistry::Register<Dropdown>("Dropdown"))
      .Field("options", [](Dropdown& d, const nlohmann::json& j) {
        // The old options are cleared first, so the list in the JSON replaces them instead of
        // being added to them.
        d.ClearOptions();
        d.AddOptions(j.get<std::vector<std::string>>());
      })
      .Field("value", [](Dropdown& d, const nlohmann::json& j) { d.SetValueWithoutNotify(j.get<int>()); });
  ComponentRegistry::Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
  // Registered without fields: the name alone lets a description carry the component.
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  SelectableFields(ComponentRegistry::Register<Button>("Button"));
  SelectableFields(ComponentRegistry::Register<Slider>("Slider"))
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", [](Slider& s, const nlohmann::json& j) { s.SetValue(j.get<float>()); });
  // isOn goes through Toggle::Set with notify off: the group's rule still applies when both are
  // active, but neither this toggle nor the ones it switches off send onValueChanged.
  SelectableFields(ComponentRegistry::Register<Toggle>("Toggle"))
      .Field("isOn", [](Toggle& t, const nlohmann::json& j) { t.SetIsOnWithoutNotify(j.get<bool>()); });
  ComponentRegistry::Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  ComponentRegistry::Register<ScrollRect>("ScrollRect")
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", SetEnum<ScrollRect>(&ScrollRect::movementType))
      .Field("elasticity", &ScrollRect::elasticity);
  ComponentRegistry::Register<EventTrigger>("EventTrigger");
  ComponentRegistry::Register<EventSystem>("EventSystem").Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  ComponentRegistry::Register<Canvas>("Canvas")
      .Field("renderMode", SetEnum<Canvas>(&Canvas::renderMode))
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("pixelPerfect", &Canvas::pixelPerfect)
      .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", SetEnum<CanvasScaler>(&CanvasScaler::uiScaleMode))
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("screenMatchMode", SetEnum<CanvasScaler>(&CanvasScaler::screenMatchMode))
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  // The name comes from the class's constant, so changing that constant changes the name
  // descriptions must use.
  ComponentRegistry::Register<FPSMemoryCounter>(FPSMemoryCounter::ObjectName)
      .Field("showMemory", &FPSMemoryCounter::showMemory)
      .Field("updateInterval", &FPSMemoryCounter::updateInterval);
  ComponentRegistry::Register<Camera>("Camera")
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth);
  RegisterLayoutTypes();
}

}  // namespace engine
