/*
 * Keeps one immutable listener list per key: adding and removing copy the list, edit the copy and
 * swap it in, while dispatch holds on to the list it found. The first listener under a key fixes
 * the argument count that later adds, removals and dispatches must match. The rest turns an
 * argument of unknown type into text.
 */
#include "core/event_dispatcher.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "lua/lua_ref.h"

namespace {

// A Lua value as Lua's own tostring shows it without metamethods: "table: 0x...".
std::string LuaValueText(const lua::LuaRef& ref) {
  lua_State* L = ref.L();
  if (!ref.IsValid() || !L) return "nil";
  ref.Push(L);
  std::string text;
  int type = lua_type(L, -1);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    size_t n = 0;
    // lua_tolstring turns a number into a string in place, which here touches only the pushed
    // copy. The text must be copied out before the pop, since the pointer is good only while the
    // value is on the stack.
    const char* s = lua_tolstring(L, -1, &n);
    text.assign(s, n);
  } else if (type == LUA_TBOOLEAN) {
    text = lua_toboolean(L, -1) ? "true" : "false";
  } else if (type == LUA_TNIL) {
    text = "nil";
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s: %p", lua_typename(L, type), lua_topointer(L, -1));
    text = buf;
  }
  lua_pop(L, 1);
  return text;
}

// A program object's text form is its type's readable name.
std::string TypeText(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
  // fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

// any_cast matches the exact type without conversion, so a type not listed here gives its name,
// not its value: a uint8_t of 5 reads "unsigned char".
std::string EventArgText(const EventArg& a) {
  if (!a.has_value()) return {};
  if (auto* s = std::any_cast<std::string>(&a)) return *s;
  if (auto* s = std::any_cast<const char*>(&a)) return *s ? *s : "";
  if (auto* b = std::any_cast<bool>(&a)) return *b ? "True" : "False";
  if (auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
  if (auto* i = std::any_cast<int64_t>(&a)) return std::to_string(*i);
  if (auto* i = std::any_cast<uint32_t>(&a)) return std::to_string(*i);
  if (auto* d = std::any_cast<double>(&a)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (auto* f = std::any_cast<float>(&a)) {
    char buf[32];
    // Seven digits hide the noise of widening: 0.1f prints as "0.1", where %.15g would give
    // "0.100000001490116".
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(*f));
    return buf;
  }
  if (auto* r = std::any_cast<lua::LuaRef>(&a)) return LuaValueText(*r);
  return TypeText(a.type());
}

void EventListener::Invoke(const EventArg* args) const {
  // The variant's index is the argument count, so the order of its alternatives must stay 0 to 3.
  // With index 0, args may be null.
  switch (fn_.index()) {
    case 0: std::get<0>(fn_)(); break;
    case 1: std::get<1>(fn_)(args[0]); break;
    case 2: std::get<2>(fn_)(args[0], args[1]); break;
    case 3: std::get<3>(fn_)(args[0], args[1], args[2]); break;
  }
}

void EventDispatcher::RecordEvent(const EventKey& key, EventListener listener) {
  if (!m_EventList) m_EventList = std::make_unique<std::map<EventKey, Entry>>();
  auto [it, added] = m_EventList->try_emplace(key, std::make_shared<const std::vector<EventListener>>());
  const auto& list = *it->second;
  if (!list.empty() && list.front().arity() != listener.arity()) return;
  auto next = std::make_shared<std::vector<EventListener>>(list);
  // Dropping an equal listener first prevents double calls: adding A to A, B, C gives B, C, A.
  next->erase(std::remove(next->begin(), next->end(), listener), next->end());
  next->push_back(std::move(listener));
  it->second = std::move(next);
}

void EventDispatcher::RemoveEvent(const EventKey& key, const EventListener& listener) {
  if (!m_EventList) return;
  auto it = m_EventList->find(key);
  if (it == m_EventList->end() || it->second->empty() || it->second->front().arity() != listener.arity()) return;
  auto next = std::make_shared<std::vector<EventListener>>(*it->second);
  next->erase(std::remove(next->begin(), next->end(), listener), next->end());
  it->second = std::move(next);
  // Erasing the key also frees it for listeners with another argument count.
  if (it->second->empty()) RemoveType(key);
}

void EventDispatcher::RemoveType(const EventKey& key) {
  if (m_EventList) m_EventList->erase(key);
}

void EventDispatcher::Dispatch(const EventKey& key, const EventArg* args, int count) {
  if (!m_EventList) return;
  auto it = m_EventList->find(key);
  if (it == m_EventList->end() || it->second->empty() || it->second->front().arity() != count) return;
  // A listener may add or remove under this key during the loop and so invalidate the iterator;
  // only the snapshot is used from here. A listener removed meanwhile is still called this time.
  Entry snapshot = it->second;
  for (const auto& l : *snapshot) l.Invoke(args);
}
