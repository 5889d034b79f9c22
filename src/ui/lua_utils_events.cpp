// LuaUtils: UI event hookups. Each add operation makes one small record holding the Lua function
// (and what it is called with) and registers it on the engine event, which alone keeps it.
#include <stdexcept>
#include <string>

#include "engine/game_object.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "lua/lua_ref.h"
#include "lua/value_types.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

namespace {

using engine::GameObject;
using engine::Handle;

template <class T>
T* Require(T* object, const char* what) {
  if (!object || object->IsDestroyed()) throw std::invalid_argument(std::string(what) + " expected");
  return object;
}

const lua::LuaFunction& RequireFunction(const lua::LuaFunction& func) {
  if (!func.IsValid()) throw std::invalid_argument("a function expected");
  return func;
}

// A click hands over the scene object the record names.
struct ClickRecord {
  Handle<GameObject> target;
  lua::LuaFunction func;
  void OnClick() const { func(target.get()); }
};

// The button form: the button's own scene object, read at the click.
struct ButtonClickRecord {
  Handle<engine::Button> button;
  lua::LuaFunction func;
  void OnClick() const {
    engine::Button* b = button.get();
    func(b ? b->gameObject() : nullptr);
  }
};

template <class T>
struct ValueRecord {
  lua::LuaFunction func;
  void OnValue(T value) const { func(value); }
};

template <class T, class Event>
void AddValueListener(Event& event, const lua::LuaFunction& func) {
  auto record = std::make_shared<ValueRecord<T>>(ValueRecord<T>{RequireFunction(func)});
  event.AddListener([record](T value) { record->OnValue(value); });
}

}  // namespace

void LuaUtils::SetDropDownOptions(engine::Dropdown* dp, std::string_view str) {
  if (!dp || dp->IsDestroyed() || str.empty()) return;
  dp->AddOptions(engine::text::Split(str, '#'));
}

void LuaUtils::SetDropDownValueChange(engine::Dropdown* dp, const lua::LuaFunction& func) {
  AddValueListener<int>(Require(dp, "a dropdown")->onValueChanged, func);
}

void LuaUtils::AddButtonListener(engine::Button* button, const lua::LuaFunction& func) {
  Require(button, "a button");
  auto record = std::make_shared<ButtonClickRecord>(ButtonClickRecord{engine::HandleOf(button), RequireFunction(func)});
  button->onClick.AddListener([record] { record->OnClick(); });
}

void LuaUtils::RemoveButtonListener(engine::Button* button) { Require(button, "a button")->onClick.RemoveAllListeners(); }

void LuaUtils::AddOnClickListener(GameObject* go, const lua::LuaFunction& func) {
  Require(go, "a scene object");
  RequireFunction(func);
  auto* button = go->GetComponent<engine::Button>();
  if (!button) {
    button = go->AddComponent<engine::Button>();
    button->transition = engine::Selectable::Transition::None;
  }
  auto record = std::make_shared<ClickRecord>(ClickRecord{engine::HandleOf(go), func});
  button->onClick.AddListener([record] { record->OnClick(); });
}

void LuaUtils::RemoveOnClickListener(GameObject* go) {
  if (auto* button = Require(go, "a scene object")->GetComponent<engine::Button>()) button->onClick.RemoveAllListeners();
}

void LuaUtils::AddSliderValueChange(engine::Slider* slider, const lua::LuaFunction& func) {
  AddValueListener<float>(Require(slider, "a slider")->onValueChanged, func);
}

void LuaUtils::AddScrollRectValueChange(engine::ScrollRect* scrollRect, const lua::LuaFunction& func) {
  AddValueListener<glm::vec2>(Require(scrollRect, "a scroll view")->onValueChanged, func);
}

void LuaUtils::AddInputFieldValueChange(engine::InputField* inputField, const lua::LuaFunction& func) {
  AddValueListener<std::string>(Require(inputField, "an input field")->onValueChanged, func);
}

}  // namespace Assets::Code::_Manager
