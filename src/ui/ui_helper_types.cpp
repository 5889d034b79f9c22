/*
 * Gives the component registry a name for each helper type and a way to apply JSON values to its
 * fields. Plain members are bound by pointer, while colours, enumerations and inherited members go
 * through lambdas that convert and assign. The strings are the keys of the data, so renaming one
 * cuts off the descriptions that use it.
 */
#include "ui/ui_helper_types.h"

#include "engine/component_registry.h"
#include "ui/input_field_checker.h"
#include "ui/ui_bridge.h"
#include "ui/ui_mesh_effects.h"
#include "ui/x_image.h"

namespace {

// at() throws when an entry is missing, so a colour of three numbers fails instead of taking a
// default alpha. Entries past the fourth are ignored.
engine::Color32 ColorOf(const nlohmann::json& j) {
  // [r, g, b, a] in 0-255.
  return {j.at(0).get<uint8_t>(), j.at(1).get<uint8_t>(), j.at(2).get<uint8_t>(), j.at(3).get<uint8_t>()};
}

}  // namespace

void RegisterUiHelperTypes() {
  using engine::ComponentRegistry;
  // TextComponent is not among the fields; it is set in code, for instance through the Lua
  // property of that name.
  ComponentRegistry::Register<Assets::Code::_UI::UiBridge>("UiBridge")
      .Field("IsUpdate", &Assets::Code::_UI::UiBridge::IsUpdate);
  ComponentRegistry::Register<InputFieldChecker>("InputFieldChecker");
  // This color is read as a glm::vec4, unlike the byte colours of Gradient below.
  ComponentRegistry::Register<Empty4Raycast>("Empty4Raycast")
      .Field("color", [](Empty4Raycast& e, const nlohmann::json& j) { e.color = j.get<glm::vec4>(); })
      .Field("raycastTarget", [](Empty4Raycast& e, const nlohmann::json& j) { e.raycastTarget = j.get<bool>(); });
  ComponentRegistry::Register<Gradient>("Gradient")
      .Field("topColor", [](Gradient& g, const nlohmann::json& j) { g.topColor = ColorOf(j); })
      .Field("bottomColor", [](Gradient& g, const nlohmann::json& j) { g.bottomColor = ColorOf(j); });
  ComponentRegistry::Register<TextSpacing>("TextSpacing").Field("_textSpacing", &TextSpacing::_textSpacing);
  ComponentRegistry::Register<UiEffects::Mirror>("Mirror")
      .Field("m_MirrorType", [](UiEffects::Mirror& m, const nlohmann::json& j) {
        // Uses the setter, not the member, so that a change also marks the graphic's vertices. The
        // data holds the enumerator's number: 2 gives Quarter.
        m.SetMirrorType(static_cast<UiEffects::Mirror::MirrorType>(j.get<int>()));
      });
  using UI::XImage;
  // type and fillMethod arrive as numbers too, so renumbering those engine enumerations would
  // change the meaning of existing data.
  ComponentRegistry::Register<XImage>("XImage")
      .Field("rotate", &XImage::rotate)
      .Field("useETCAlpha", &XImage::useETCAlpha)
      .Field("color", [](XImage& x, const nlohmann::json& j) { x.color = j.get<glm::vec4>(); })
      .Field("raycastTarget", [](XImage& x, const nlohmann::json& j) { x.raycastTarget = j.get<bool>(); })
      .Field("type", [](XImage& x, const nlohmann::json& j) { x.type = static_cast<engine::Image::Type>(j.get<int>()); })
      .Field("preserveAspect", [](XImage& x, const nlohmann::json& j) { x.preserveAspect = j.get<bool>(); })
      .Field("fillCenter", [](XImage& x, const nlohmann::json& j) { x.fillCenter = j.get<bool>(); })
      .Field("fillMethod",
             [](XImage& x, const nlohmann::json& j) { x.fillMethod = static_cast<engine::Image::FillMethod>(j.get<int>()); })
      .Field("fillAmount", [](XImage& x, const nlohmann::json& j) { x.fillAmount = j.get<float>(); })
      .Field("fillClockwise", [](XImage& x, const nlohmann::json& j) { x.fillClockwise = j.get<bool>(); })
      .Field("fillOrigin", [](XImage& x, const nlohmann::json& j) { x.fillOrigin = j.get<int>(); })
      .Field("eventAlphaThreshold", [](XImage& x, const nlohmann::json& j) { x.eventAlphaThreshold = j.get<float>(); });
}
