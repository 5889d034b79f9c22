#include "engine/ui/ui_types.h"

#include "engine/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace engine {

namespace {

template <class T>
void GraphicFields(ComponentRegistry::Type<T>& type) {
  type.Field("color", std::function<void(T&, const nlohmann::json&)>(
                          [](T& g, const nlohmann::json& j) { g.color = j.get<glm::vec4>(); }))
      .Field("raycastTarget", std::function<void(T&, const nlohmann::json&)>(
                                  [](T& g, const nlohmann::json& j) { g.raycastTarget = j.get<bool>(); }));
}

}  // namespace

void RegisterUiTypes() {
  ComponentRegistry::Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
  {
    auto t = ComponentRegistry::Register<Text>("Text");
    GraphicFields(t);
    t.Field("text", std::function<void(Text&, const nlohmann::json&)>(
                        [](Text& g, const nlohmann::json& j) { g.text = j.get<std::string>(); }))
        .Field("fontSize", std::function<void(Text&, const nlohmann::json&)>(
                               [](Text& g, const nlohmann::json& j) { g.fontSize = j.get<int>(); }));
  }
  {
    auto t = ComponentRegistry::Register<Image>("Image");
    GraphicFields(t);
  }
  {
    auto t = ComponentRegistry::Register<RawImage>("RawImage");
    GraphicFields(t);
  }
  ComponentRegistry::Register<Button>("Button").Field("interactable", &Button::interactable);
  ComponentRegistry::Register<Slider>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", std::function<void(Slider&, const nlohmann::json&)>(
                          [](Slider& s, const nlohmann::json& j) { s.SetValue(j.get<float>()); }));
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
      .Field("screenMatchMode", std::function<void(CanvasScaler&, const nlohmann::json&)>(
                                    [](CanvasScaler& c, const nlohmann::json& j) {
                                      c.screenMatchMode = static_cast<CanvasScaler::ScreenMatchMode>(j.get<int>());
                                    }))
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace engine
