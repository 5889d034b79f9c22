/*
 * Wraps each Lua function in an EventListener, puts it on the EventManager bus and keeps a copy in
 * the table for its argument count, filed under a handle. Lua hands that handle back with the same
 * event id and count to remove the listener. Dispatch goes straight to the bus, so program
 * listeners and Lua listeners under one key are called alike. ToArg and PushArg convert values on
 * the way in and out.
 */
#include "core/event_manager_agent.h"

#include "core/event_manager.h"
#include <optional>

#include "engine/log.h"

namespace {

// Identity target shared by every listener the agent makes; the handle tells them apart.
const char kAgentTag = 0;

// The argument as a Lua value inside a call that Lua listeners get.
struct LuaArg {
  // Only a reference: it is valid for the length of the synchronous call, while the dispatcher
  // still holds the arguments.
  const EventArg& a;
};

}  // namespace

namespace lua {
// Must stand before the lambdas below that pass LuaArg to Call, because a specialization has to be
// declared before its first use.
template <>
struct Stack<LuaArg> {
  static constexpr bool kDefined = true;
  static void Push(lua_State* L, const LuaArg& v) { EventManagerAgent::PushArg(L, v.a); }
};
}  // namespace lua

std::map<uint32_t, EventListener>* EventManagerAgent::Table(int argCount) {
  switch (argCount) {
    case 0: return &g_callback_void_param;
    case 1: return &g_callback_one_param;
    case 2: return &g_callback_two_param;
    case 3: return &g_callback_three_param;
    default: return nullptr;
  }
}

uint32_t EventManagerAgent::addEventListener(int eventId, lua::LuaFunction func, int argCount) {
  uint32_t handle = callback_count;
  // The handle is part of the identity, so adding the same Lua function twice gives two
  // independent listeners, and both are called.
  auto id = EventListener::Identity::Token(&kAgentTag, handle);
  auto key = static_cast<EventName>(eventId);
  // A listener whose state has closed does nothing: no call ever reaches a closed state.
  std::optional<EventListener> listener;
  switch (argCount) {
    case 0:
      listener.emplace(id, EventListener::CallBack([func] {
        if (func.IsValid()) func.Call();
      }));
      break;
    case 1:
      listener.emplace(id, EventListener::CallBack1([func](const EventArg& a) {
        engine::Log::Info("1" + EventArgText(a));
        if (func.IsValid()) func.Call(LuaArg{a});
      }));
      break;
    case 2:
      listener.emplace(id, EventListener::CallBack2([func](const EventArg& a, const EventArg& b) {
        engine::Log::Info("2" + EventArgText(b));
        if (func.IsValid()) func.Call(LuaArg{a}, LuaArg{b});
      }));
      break;
    case 3:
      listener.emplace(id, EventListener::CallBack3([func](const EventArg& a, const EventArg& b, const EventArg& c) {
        if (func.IsValid()) func.Call(LuaArg{a}, LuaArg{b}, LuaArg{c});
      }));
      break;
    // No listener is made, yet the handle is still used up; removing it later finds nothing and
    // does no harm.
    default:
      break;
  }
  if (listener) {
    // The bus and the table get copies with the same identity, which is what lets removal find the
    // bus entry, as std::function itself cannot be compared.
    EventManager::Instance().AddEventListener(key, *listener);
    (*Table(argCount)).insert_or_assign(handle, *listener);
  }
  ++callback_count;
  return handle;
}

void EventManagerAgent::removeEventListener(int eventId, uint32_t handle, int argCount) {
  auto* table = Table(argCount);
  if (!table) return;
  auto it = table->find(handle);
  if (it == table->end()) return;
  // The bus goes first: it->second is passed by reference and dies with the table entry.
  EventManager::Instance().RemoveEventListener(static_cast<EventName>(eventId), it->second);
  table->erase(it);
}

void EventManagerAgent::dispatchEvent(int eventId, const std::vector<EventArg>& args) {
  auto key = static_cast<EventName>(eventId);
  auto& bus = EventManager::Instance();
  switch (args.size()) {
    case 0: bus.DispatchEvent(key); break;
    case 1: bus.DispatchEvent(key, args[0]); break;
    case 2: bus.DispatchEvent(key, args[0], args[1]); break;
    // Reads args[2], so the caller must pass at most three values; the Lua entry point throws on
    // more before it gets here.
    default: bus.DispatchEvent(key, args[0], args[1], args[2]); break;
  }
}

EventArg EventManagerAgent::ToArg(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    // The comparison makes this a bool. Without it the std::any would hold an int, and Lua would
    // get back a number instead of true or false.
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) != 0;
    // Every Lua number travels as a double, so a program listener must cast to double:
    // any_cast<int> on a 5 sent by Lua fails.
    case LUA_TNUMBER: return static_cast<double>(lua_tonumber(L, idx));
    case LUA_TSTRING: {
      size_t n;
      const char* s = lua_tolstring(L, idx, &n);
      return std::string(s, n);
    }
    default: return lua::LuaRef(L, idx);
  }
}

// Types are matched exactly, and one not listed, such as an enumeration, reaches Lua as nil. int
// and uint32_t fit a double exactly, but int64_t may not beyond 2^53, so it goes through
// PushInt64.
void EventManagerAgent::PushArg(lua_State* L, const EventArg& a) {
  if (!a.has_value()) lua_pushnil(L);
  else if (auto* s = std::any_cast<std::string>(&a)) lua_pushlstring(L, s->data(), s->size());
  else if (auto* c = std::any_cast<const char*>(&a)) lua_pushstring(L, *c);
  else if (auto* b = std::any_cast<bool>(&a)) lua_pushboolean(L, *b);
  else if (auto* d = std::any_cast<double>(&a)) lua_pushnumber(L, *d);
  else if (auto* f = std::any_cast<float>(&a)) lua_pushnumber(L, *f);
  else if (auto* i = std::any_cast<int>(&a)) lua_pushnumber(L, *i);
  else if (auto* u = std::any_cast<uint32_t>(&a)) lua_pushnumber(L, *u);
  else if (auto* l = std::any_cast<int64_t>(&a)) lua::PushInt64(L, *l);
  else if (auto* r = std::any_cast<lua::LuaRef>(&a)) r->Push(L);
  else lua_pushnil(L);
}
