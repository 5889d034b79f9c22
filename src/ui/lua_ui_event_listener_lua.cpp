// Lua face of LuaUIEventListener (module Assets.Code.Core.UIEvent) and its two delegate types
// (made from a Lua function with New(f)); the slider and toggle companions stay unexported.
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_ui_event_listener.h"

namespace {

using Assets::Code::Core::UIEvent::LuaUIEventListener;
using engine::GameObject;
using Listener = LuaUIEventListener;
using VoidDelegate = LuaUIEventListener::VoidDelegate;
using VoidFuncDelegate = LuaUIEventListener::VoidFuncDelegate;

// Also the prefix of the nested name under which the delegate types are registered, so both change
// together.
constexpr const char* kNs = "Assets.Code.Core.UIEvent";

// onDelegateClick takes a delegate, a Lua function (made into a delegate) or nil.
void SetDelegate(Listener& l, lua_State* L, const lua::LuaRef& value) {
  // nil clears the delegate, and OnPointerClick then skips it.
  if (!value.IsValid()) {
    l.onDelegateClick.reset();
    return;
  }
  value.Push(L);
  // Removes the pushed value on both the early return and the final one, so the Lua stack keeps
  // its height. The value at index -1 stays valid until then.
  struct Pop {
    lua_State* L;
    ~Pop() { lua_pop(L, 1); }
  } pop{L};
  if (lua_isfunction(L, -1)) {
    // A plain function is wrapped in a new delegate on each assignment. Reading the property
    // afterwards gives that delegate, not the function that was assigned.
    l.onDelegateClick = std::make_shared<VoidDelegate>(lua::LuaFunction(L, -1));
    return;
  }
  // Any other value is read as an existing delegate, whose ownership is then shared between the
  // script and the listener.
  l.onDelegateClick = lua::Stack<std::shared_ptr<VoidDelegate>>::Get(L, -1);
}

void Register(lua::LuaState& s) {
  // Component names come first, because the static functions bound below add components, and
  // scripts can call them once the class exists.
  Assets::Code::Core::UIEvent::RegisterComponentTypes();
  using F = lua::LuaFunction;
  // The static functions do the set-up and take the scene object first. The event methods are
  // bound as well, so a script can pass an event on to a listener by hand. Of the data members,
  // only shieldDoubleClick, dragReturnFigureId and onDelegateClick are exposed; the others are
  // reached through the setters.
  lua::ClassBuilder<Listener>(s, "LuaUIEventListener", kNs)
      .Inherits<engine::EventTrigger>()
      .StaticFunction("Get", &Listener::Get)
      .StaticFunction("SetOnClick", &Listener::SetOnClick)
      .StaticFunction("SetOnBigBtnClick", &Listener::SetOnBigBtnClick)
      .StaticFunction("SetOnDoubleClick", &Listener::SetOnDoubleClick)
      .StaticFunction("SetOnLongClick", &Listener::SetOnLongClick)
      .StaticFunction("SetOnClickPoint", &Listener::SetOnClickPoint)
      .StaticFunction("SetOnDown", &Listener::SetOnDown)
      .StaticFunction("SetOnUp", &Listener::SetOnUp)
      .StaticFunction("SetOnEnter", &Listener::SetOnEnter)
      .StaticFunction("SetOnExit", &Listener::SetOnExit)
      .StaticFunction("SetOnSelect", &Listener::SetOnSelect)
      .StaticFunction("SetOnDeselect", &Listener::SetOnDeselect)
      .StaticFunction("SetOnUpdateSelect", &Listener::SetOnUpdateSelect)
      .StaticFunction("SetOnDrag", &Listener::SetOnDrag)
      .StaticFunction("SetOnBeginDrag", &Listener::SetOnBeginDrag)
      .StaticFunction("SetOnEndDrag", &Listener::SetOnEndDrag)
      .StaticFunction("SetOnDrop", &Listener::SetOnDrop)
      .StaticFunction("SetOnShieldClickOnDrag", &Listener::SetOnShieldClickOnDrag)
      .StaticFunction("SetDragReturnFigureId", &Listener::SetDragReturnFigureId)
      .StaticFunction("SetParentScrollRect", &Listener::SetParentScrollRect)
      .StaticFunction("SetParentDragItem", &Listener::SetParentDragItem)
      .StaticFunction("SetOnValueChanged", &Listener::SetOnValueChanged)
      .StaticFunction("SetToggleOnValueChanged", &Listener::SetToggleOnValueChanged)
      .StaticFunction("ClickObjectBySystem", &Listener::ClickObjectBySystem)
      .StaticProperty("shieldDoubleClick", &Listener::shieldDoubleClick)
      .Property("dragReturnFigureId", &Listener::dragReturnFigureId)
      .Property("onDelegateClick", [](const Listener& l) { return l.onDelegateClick; }, SetDelegate)
      .Method("OnPointerEnter", &Listener::OnPointerEnter)
      .Method("OnPointerExit", &Listener::OnPointerExit)
      .Method("OnDrag", &Listener::OnDrag)
      .Method("OnDrop", &Listener::OnDrop)
      .Method("OnPointerDown", &Listener::OnPointerDown)
      .Method("OnPointerUp", &Listener::OnPointerUp)
      .Method("OnPointerClick", &Listener::OnPointerClick)
      .Method("OnSelect", &Listener::OnSelect)
      .Method("OnDeselect", &Listener::OnDeselect)
      .Method("OnUpdateSelected", &Listener::OnUpdateSelected)
      .Method("OnBeginDrag", &Listener::OnBeginDrag)
      .Method("OnEndDrag", &Listener::OnEndDrag);
  // Gives "Assets.Code.Core.UIEvent.LuaUIEventListener", which places both delegate types under
  // the listener class, as they are nested in C++.
  const std::string nested = std::string(kNs) + ".LuaUIEventListener";
  lua::ClassBuilder<VoidDelegate>(s, "VoidDelegate", nested)
      .Constructor([](F f) {
        // Checked at construction because the delegate calls its function without testing it. An
        // empty one is refused here, where the script made the mistake, and not at a later click.
        if (!f.IsValid()) throw lua::ArgError("VoidDelegate: a function expected");
        return std::make_shared<VoidDelegate>(std::move(f));
      })
      .Method("Invoke", [](const VoidDelegate& d, GameObject* go) { d(go); });
  lua::ClassBuilder<VoidFuncDelegate>(s, "VoidFuncDelegate", nested)
      .Constructor([](F f) {
        // The same check as for VoidDelegate; this type differs in passing a pointer event where
        // the other passes a scene object.
        if (!f.IsValid()) throw lua::ArgError("VoidFuncDelegate: a function expected");
        return std::make_shared<VoidFuncDelegate>(std::move(f));
      })
      .Method("Invoke", [](const VoidFuncDelegate& d, engine::PointerEvent& e) { d(e); });
}

// A namespace-scope object, so its constructor hands Register over during static initialisation;
// nothing in this source calls Register directly.
lua::Registrar registrar("LuaUIEventListener", Register);

}  // namespace
