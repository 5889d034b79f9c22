// Lua face of the tab widgets in Davor.UI: TabGroup, and Tab and Page as the group hands them out.
// Click handlers and the index callback are Lua functions or the delegate objects made from them
// (Davor.UI.Tab.PointerTabFunc.New(f), Davor.UI.TabGroup.TabEvent.New(f)); one Lua function is one
// handler, so removing it finds the one added.
#include <memory>

#include "engine/game_object.h"
#include "engine/ui/event_system.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/tab_group.h"

namespace {

using Davor::UI::Page;
using Davor::UI::Tab;
using Davor::UI::TabGroup;
using Handler = Tab::Handler;
using lua::LuaRef;

constexpr const char* kNs = "Davor.UI";

// The index callback as a Lua value.
struct TabEventBox {
  lua::LuaFunction f;
};

// Runs fn with the referenced value pushed, and pops it after.
template <class F>
auto WithValue(lua_State* L, const LuaRef& v, F fn) {
  v.Push(L);
  struct Pop {
    lua_State* L;
    ~Pop() { lua_pop(L, 1); }
  } pop{L};
  return fn(lua_gettop(L));
}

Handler HandlerOf(lua_State* L, const LuaRef& v) {
  if (!v.IsValid()) return nullptr;
  return WithValue(L, v, [L](int idx) -> Handler {
    if (lua_isfunction(L, idx)) return std::make_shared<Tab::PointerTabFunc>(lua::LuaFunction(L, idx));
    return lua::Stack<Handler>::Get(L, idx);
  });
}

TabGroup::TabEvent TabEventOf(lua_State* L, const LuaRef& v) {
  if (!v.IsValid()) return {};
  lua::LuaFunction f = WithValue(L, v, [L](int idx) {
    if (lua_isfunction(L, idx)) return lua::LuaFunction(L, idx);
    return lua::Stack<std::shared_ptr<TabEventBox>>::Get(L, idx)->f;
  });
  return [f](int index) { f.Call(index); };
}

std::function<void(Tab*)> OnTurnOn(const lua::LuaFunction& f) {
  if (!f) return {};
  return [f](Tab* tab) { f.Call(tab); };
}

LuaRef TabsOf(const TabGroup& g, lua_State* L) {
  if (!g.m_Tabs) return {};
  std::vector<Tab*> tabs;
  for (auto& h : *g.m_Tabs) tabs.push_back(h.get());
  lua_createtable(L, static_cast<int>(tabs.size()), 0);
  for (size_t i = 0; i < tabs.size(); ++i) {
    lua::Push(L, tabs[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  LuaRef r(L, -1);
  lua_pop(L, 1);
  return r;
}

void SetTabs(TabGroup& g, lua_State* L, const LuaRef& v) {
  if (!v.IsValid()) {
    g.m_Tabs.reset();
    return;
  }
  g.m_Tabs = WithValue(L, v, [L](int idx) { return lua::Stack<std::vector<engine::Handle<Tab>>>::Get(L, idx); });
}

// A list of bindings, one entry a member: its length is the surface the scripts use.
void Register(lua::LuaState& s) {
  Davor::UI::RegisterComponentTypes();
  using F = lua::LuaFunction;
  lua::ClassBuilder<Page>(s, "Page", kNs)
      .Inherits<engine::UIBehaviour>()
      .Property("IsOn", &Page::IsOn, &Page::SetIsOn);
  lua::ClassBuilder<Tab>(s, "Tab", kNs)
      .Inherits<ToggleExt>()
      .Property("page", &Tab::m_Page)
      .Property("tag", &Tab::m_Tag)
      .Property("tabGroup", [](const Tab& t) { return t.tabGroup.get(); })
      .Method("AddTabClickEvent", [](Tab& t, lua_State* L, const LuaRef& f) { t.AddTabClickEvent(HandlerOf(L, f)); })
      .Method("RemoveTabClickEvent",
              [](Tab& t, lua_State* L, const LuaRef& f) { t.RemoveTabClickEvent(HandlerOf(L, f)); });
  lua::ClassBuilder<Tab::PointerTabFunc>(s, "PointerTabFunc", std::string(kNs) + ".Tab")
      .Constructor([](F f) {
        if (!f.IsValid()) throw lua::ArgError("PointerTabFunc: a function expected");
        return std::make_shared<Tab::PointerTabFunc>(std::move(f));
      })
      .Method("Invoke", [](const Tab::PointerTabFunc& d, Tab* tab, engine::PointerEvent& e) { d(tab, e); });
  lua::ClassBuilder<TabEventBox>(s, "TabEvent", std::string(kNs) + ".TabGroup")
      .Constructor([](F f) {
        if (!f.IsValid()) throw lua::ArgError("TabEvent: a function expected");
        return std::make_shared<TabEventBox>(TabEventBox{std::move(f)});
      })
      .Method("Invoke", [](const TabEventBox& d, int index) { d.f.Call(index); });

  using TurnTab = void (TabGroup::*)(Tab*, const std::function<void(Tab*)>&);
  using TurnTag = void (TabGroup::*)(const std::string&, const std::function<void(Tab*)>&);
  lua::ClassBuilder<TabGroup>(s, "TabGroup", kNs)
      .Inherits<engine::ToggleGroup>()
      .Property("curTab", [](const TabGroup& g) { return g.m_CurTab.get(); },
                [](TabGroup& g, Tab* t) { g.m_CurTab = engine::HandleOf(t); })
      .Property("m_Tabs", TabsOf, SetTabs)
      .Property("defaultIndex", &TabGroup::defaultIndex)
      .Method("AttachTabs", &TabGroup::AttachTabs)
      .Method("RegisterTab", &TabGroup::RegisterTab)
      .Method("UnregisterTab", &TabGroup::UnregisterTab)
      .Method("AddSingleTabClickEvent", [](TabGroup& g, lua_State* L, Tab* tab,
                                           const LuaRef& f) { g.AddSingleTabClickEvent(tab, HandlerOf(L, f)); })
      .Method("RemoveSingleTabClickEvent", [](TabGroup& g, lua_State* L, Tab* tab,
                                              const LuaRef& f) { g.RemoveSingleTabClickEvent(tab, HandlerOf(L, f)); })
      .Method("AddTabsClickEvent", [](TabGroup& g, lua_State* L, const LuaRef& f) { g.AddTabsClickEvent(HandlerOf(L, f)); })
      .Method("RemoveTabsClickEvent",
              [](TabGroup& g, lua_State* L, const LuaRef& f) { g.RemoveTabsClickEvent(HandlerOf(L, f)); })
      .Method("TurnTabOn", [](TabGroup& g, Tab* tab) { (g.*static_cast<TurnTab>(&TabGroup::TurnTabOn))(tab, {}); })
      .Method("TurnTabOn", [](TabGroup& g, Tab* tab, const F& f) {
        (g.*static_cast<TurnTab>(&TabGroup::TurnTabOn))(tab, OnTurnOn(f));
      })
      .Method("TurnTabOn",
              [](TabGroup& g, const std::string& tag) { (g.*static_cast<TurnTag>(&TabGroup::TurnTabOn))(tag, {}); })
      .Method("TurnTabOn", [](TabGroup& g, const std::string& tag, const F& f) {
        (g.*static_cast<TurnTag>(&TabGroup::TurnTabOn))(tag, OnTurnOn(f));
      })
      .Method("SetTabTag", &TabGroup::SetTabTag)
      .Method("addTabBtn", &TabGroup::addTabBtn)
      .Method("addEvent", [](TabGroup& g, lua_State* L, const LuaRef& f) { g.addEvent(TabEventOf(L, f)); })
      .Method("setIndex", &TabGroup::setIndex)
      .Method("SetAllOff", &TabGroup::SetAllOff)
      .Method("getIndex", &TabGroup::getIndex)
      .Method("getBtnLen", &TabGroup::getBtnLen)
      .Method("SetEnable", &TabGroup::SetEnable)
      .Method("SetTabEnable", &TabGroup::SetTabEnable);
}

lua::Registrar registrar("TabGroup", Register);

}  // namespace
