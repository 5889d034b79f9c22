#include "core/event_manager_agent.h"
#include "lua/class_builder.h"
#include "lua/registry.h"

namespace {

// dispatchEvent(eventId, ...): up to three arguments after the id go on the bus; more is an error
// rather than a silent cut.
int DispatchFromLua(lua_State* L) {
  int id = lua::Stack<int>::Get(L, 1);
  std::vector<EventArg> args;
  int n = std::max(lua_gettop(L) - 1, 0);
  if (n > 3)
    throw lua::ArgError("EventManagerAgent.dispatchEvent: at most 3 arguments after the event id, got " +
                        std::to_string(n));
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
