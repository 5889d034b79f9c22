#include "platform/callback_slot_lua.h"

#include <new>

#include "lua/class_builder.h"

namespace platform_lua {

namespace {

struct LuaText {
  lua::LuaFunction fn;
  void operator()(const std::optional<std::string>& s) const {
    if (s) fn.Call(*s);
    else fn.Call();
  }
};

struct LuaString {
  lua::LuaFunction fn;
  void operator()(const std::string& s) const { fn.Call(s); }
};

struct LuaStrings {
  lua::LuaFunction fn;
  void operator()(const std::vector<std::string>& v) const { fn.Call(v); }
};

using Event = PlatformSdkManager::CallBackEvent;
const char* const kSlotMeta = "PlatformSdkManager.CallBackEvent";

// The userdata behind a C++ slot handed to Lua. Its copy of the slot is released by the state at
// the next frame tick, not inside the garbage collector.
struct SlotBox {
  std::shared_ptr<Event> slot;
};

int CollectSlot(lua_State* L) {
  auto* box = static_cast<SlotBox*>(lua_touserdata(L, 1));
  std::shared_ptr<void> slot = std::move(box->slot);
  box->~SlotBox();
  if (slot) {
    try {
      lua::LuaState::From(L)->DeferRelease(std::move(slot));
    } catch (...) {
      // No memory for the list: released here instead.
    }
  }
  return 0;
}

// A C++ slot called from Lua: slot(text) or slot() for no text.
int CallSlot(lua_State* L) {
  return lua::Guarded(L, "PlatformSdkManager.CallBackEvent", [L] {
    std::shared_ptr<Event> slot = static_cast<SlotBox*>(lua_touserdata(L, lua_upvalueindex(1)))->slot;
    std::optional<std::string> text;
    if (!lua_isnoneornil(L, 1)) text = lua::Stack<std::string>::Get(L, 1);
    (*slot)(text);
    return 0;
  });
}

}  // namespace

Event TextSlot(lua::LuaFunction fn) {
  if (!fn.IsValid()) return nullptr;
  return LuaText{std::move(fn)};
}

std::function<void(const std::string&)> StringSlot(lua::LuaFunction fn) {
  if (!fn.IsValid()) return nullptr;
  return LuaString{std::move(fn)};
}

std::function<void(const std::vector<std::string>&)> StringsSlot(lua::LuaFunction fn) {
  if (!fn.IsValid()) return nullptr;
  return LuaStrings{std::move(fn)};
}

lua::LuaRef SlotValue(lua_State* L, const Event& slot) {
  if (!slot) return {};
  if (auto* lua = slot.target<LuaText>()) return lua->fn;
  auto copy = std::make_shared<Event>(slot);
  void* mem = lua_newuserdata(L, sizeof(SlotBox));
  new (mem) SlotBox{std::move(copy)};
  if (luaL_newmetatable(L, kSlotMeta)) {
    lua_pushcfunction(L, CollectSlot);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, CallSlot, 1);
  lua::LuaRef ref(L, -1);
  lua_pop(L, 1);
  return ref;
}

template <>
lua::LuaRef LuaFunctionOf(lua_State*, const std::function<void(const std::string&)>& slot) {
  if (auto* lua = slot.target<LuaString>()) return lua->fn;
  return {};
}

template <>
lua::LuaRef LuaFunctionOf(lua_State*, const std::function<void(const std::vector<std::string>&)>& slot) {
  if (auto* lua = slot.target<LuaStrings>()) return lua->fn;
  return {};
}

}  // namespace platform_lua
