// Tabs: a Tab is a ToggleExt with a page it shows while on, a tag scripts find it by and a click
// event; a Page is the object a tab shows; a TabGroup is the toggle group of the tabs, which
// reports the selected index to Lua and lets it select, hide, lock, tag and register tabs.
// Calls into Lua are protected calls; a Lua error ends the operation that made the call.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_behaviour.h"
#include "lua/lua_ref.h"
#include "ui/toggle_ext.h"

namespace engine {
class PointerEvent;
}

namespace Davor::UI {

class TabGroup;

class Page : public engine::UIBehaviour {
 public:
  bool isOn = false;
  bool IsOn() const { return isOn; }
  // Stores the state and shows or hides the page's object to match.
  void SetIsOn(bool on);
};

class Tab : public ToggleExt {
 public:
  // A click handler: a program function or one made from a Lua function. Handlers made from the
  // same Lua function are the same handler, so removing finds the one added.
  class PointerTabFunc {
   public:
    PointerTabFunc(std::function<void(Tab*, engine::PointerEvent&)> fn, const void* identity)
        : fn_(std::move(fn)), identity_(identity) {}
    explicit PointerTabFunc(lua::LuaFunction f);
    void operator()(Tab* tab, engine::PointerEvent& e) const { fn_(tab, e); }
    const void* identity() const { return identity_; }

   private:
    std::function<void(Tab*, engine::PointerEvent&)> fn_;
    lua::LuaFunction lua_;
    const void* identity_;
  };
  using Handler = std::shared_ptr<PointerTabFunc>;

  engine::Handle<Page> m_Page;
  std::string m_Tag;
  engine::Handle<TabGroup> tabGroup;
  std::vector<Handler> onTabClick;

  void AddTabClickEvent(Handler h);
  // Removes the last handler added with the same identity.
  void RemoveTabClickEvent(const Handler& h);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(engine::PointerEvent& e) override;
  void AfterCopy(const engine::CopyMap& map) override;

 private:
  void ListenToPage();
  int pageListener_ = 0;  // while the tab listens to its toggle for its page
  bool started_ = false;
};

class TabGroup : public engine::ToggleGroup {
 public:
  // The index-change callback: a program function or one made from a Lua function.
  using TabEvent = std::function<void(int)>;

  engine::Handle<Tab> m_CurTab;
  // None until the layout, Lua or addTabBtn sets a list.
  std::optional<std::vector<engine::Handle<Tab>>> m_Tabs;
  TabEvent tabChange;
  int _index = 0;
  int defaultIndex = 0;  // kept for the scripts; nothing here reads it

  void AttachTabs();
  void RegisterTab(Tab* tab, bool registerToggle);
  void UnregisterTab(Tab* tab, bool unregisterToggle);
  void AddSingleTabClickEvent(Tab* tab, const Tab::Handler& onTabClick);
  void RemoveSingleTabClickEvent(Tab* tab, const Tab::Handler& onTabClick);
  void AddTabsClickEvent(const Tab::Handler& onTabClick);
  void RemoveTabsClickEvent(const Tab::Handler& onTabClick);
  void TurnTabOn(Tab* tab, const std::function<void(Tab*)>& onTurnOn = {});
  void TurnTabOn(const std::string& tabTag, const std::function<void(Tab*)>& onTurnOn = {});
  void SetTabTag(const std::string& tag, Tab* tab);
  void addTabBtn(Tab* btn);
  void addEvent(TabEvent function) { tabChange = std::move(function); }
  void setIndex(int index);
  void SetAllOff();
  int getIndex() const { return _index; }
  int getBtnLen() const { return m_Tabs ? static_cast<int>(m_Tabs->size()) : 0; }
  void SetEnable(int i, bool b);
  void SetTabEnable(int i, bool b);

  void Awake() override { AttachTabs(); }
  void AfterCopy(const engine::CopyMap& map) override;

 private:
  Tab* TabAt(int i) const;
  int IndexOf(const Tab* tab) const;
  int FirstActive(int except) const;
  void OnTabClick(Tab* tab);
  Tab::Handler clickHandler_;
};

// Registers the four components by name (layouts, templates, AddComponent).
void RegisterComponentTypes();

}  // namespace Davor::UI
