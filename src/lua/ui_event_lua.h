// The Lua face of the UI toolkit's events, shared by the UI and graphics faces: each event type is
// a class in the module table UI whose AddListener takes a Lua function and RemoveListener that
// same function; an event member of a component reaches Lua as a value that keeps the component.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/ui_event.h"
#include "lua/class_builder.h"
#include "lua/lua_ref.h"

namespace lua {

template <class... Args>
void RegisterEvent(LuaState& s, const std::string& name) {
  using Ev = engine::UIEvent<Args...>;
  ClassBuilder<Ev>(s, name, "UI")
      .Method("AddListener",
              [](Ev& ev, const LuaFunction& f) {
                if (!f.IsValid()) throw ArgError("AddListener: a function expected");
                ev.AddListener([f](Args... a) { f.Call(a...); }, f.Id());
              })
      .Method("RemoveListener", [](Ev& ev, const LuaFunction& f) { ev.RemoveListenerByIdentity(f.Id()); })
      .Method("RemoveAllListeners", &Ev::RemoveAllListeners)
      .Method("GetListenerCount", [](const Ev& ev) { return static_cast<int>(ev.ListenerCount()); })
      .Method("Invoke", [](const Ev& ev, Args... a) { ev.Invoke(a...); });
}

// An event member as a property getter: the event it gives keeps its component's memory while Lua
// holds it.
template <class C, class Ev>
auto EventOf(Ev C::*member) {
  return [member](C& c) { return std::shared_ptr<Ev>(std::static_pointer_cast<C>(c.shared_from_this()), &(c.*member)); };
}

}  // namespace lua
