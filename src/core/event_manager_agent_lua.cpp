#include "core/event_manager_agent.h"
#include "lua/class_builder.h"
#include "lua/registry.h"

namespace {

// dispatchEvent(eventId, ...): up to three arguments after the id go on the bus.
int DispatchFromLua(lua_State* L) {
  int id = lua::Stack<int>::Get(L, 1);
  std::vector<EventArg> args;
  int n = std::min(lua_gettop(L) - 1, 3);
  for (int i = 0; i < n; ++i) args.push_back(EventManagerAgent::ToArg(L, i + 2));
  EventManagerAgent::dispatchEvent(id, args);
  return 0;
}

void Register(lua::LuaState& s) {
  lua::ClassBuilder<EventManagerAgent>(s, "EventManagerAgent")
      .StaticFunction("addEventListener", &EventManagerAgent::addEventListener)
      .StaticFunction("removeEventListener", &EventManagerAgent::removeEventListener)
      .RawFunction("dispatchEvent", DispatchFromLua);
}

lua::Registrar registrar("EventManagerAgent", Register);

}  // namespace
