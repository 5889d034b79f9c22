// Lua's door to the event bus: adds Lua functions as listeners of a given argument count under a
// numeric handle, removes them by handle, and dispatches events. Called from Lua on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/event_dispatcher.h"
#include "lua/lua_ref.h"

class EventManagerAgent {
 public:
  static inline uint32_t callback_count = 0;
  static inline std::map<uint32_t, EventListener> g_callback_void_param;
  static inline std::map<uint32_t, EventListener> g_callback_one_param;
  static inline std::map<uint32_t, EventListener> g_callback_two_param;
  static inline std::map<uint32_t, EventListener> g_callback_three_param;

  // Wraps func as a listener of argCount (0-3) arguments under EventName = eventId; another count
  // makes no listener. Returns the handle, which grows by one on every call.
  static uint32_t addEventListener(int eventId, lua::LuaFunction func, int argCount);
  static void removeEventListener(int eventId, uint32_t handle, int argCount);
  // Dispatches on EventManager under EventName = eventId with 0-3 arguments.
  static void dispatchEvent(int eventId, const std::vector<EventArg>& args);

  // Lua values as bus arguments and back (numbers, texts, booleans, nil; other values by reference).
  static EventArg ToArg(lua_State* L, int idx);
  static void PushArg(lua_State* L, const EventArg& arg);

 private:
  static std::map<uint32_t, EventListener>* Table(int argCount);
};
