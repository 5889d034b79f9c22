#include "ui/tab_group.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/ui/event_system.h"

namespace Davor::UI {

void Page::SetIsOn(bool on) {
  isOn = on;
  gameObject()->SetActive(on);
}

Tab::PointerTabFunc::PointerTabFunc(lua::LuaFunction f)
    : fn_([f](Tab* tab, engine::PointerEvent& e) { f.Call(tab, &e); }), lua_(f), identity_(f.Id()) {}

void Tab::AddTabClickEvent(Handler h) {
  if (h) onTabClick.push_back(std::move(h));
}

void Tab::RemoveTabClickEvent(const Handler& h) {
  if (!h) return;
  for (auto it = onTabClick.rbegin(); it != onTabClick.rend(); ++it) {
    if ((*it)->identity() == h->identity()) {
      onTabClick.erase(std::next(it).base());
      return;
    }
  }
}

void Tab::ListenToPage() {
  pageListener_ = onValueChanged.AddListener([this](bool on) {
    if (Page* p = m_Page.get()) p->SetIsOn(on);
  });
}

void Tab::Start() {
  ToggleExt::Start();
  started_ = true;
  ListenToPage();
}

void Tab::OnEnable() {
  ToggleExt::OnEnable();
  tabGroup = engine::HandleOf(dynamic_cast<TabGroup*>(group()));
  // Listening again after a disable; the first time is the start's.
  if (started_ && !pageListener_) ListenToPage();
}

void Tab::OnDisable() {
  if (pageListener_) onValueChanged.RemoveListener(pageListener_);
  pageListener_ = 0;
  ToggleExt::OnDisable();
}

void Tab::OnPointerClick(engine::PointerEvent& e) {
  ToggleExt::OnPointerClick(e);
  if (!IsInteractable()) return;
  // Handlers added or removed by a handler take effect from the next click.
  auto handlers = onTabClick;
  for (auto& h : handlers) (*h)(this, e);
  if (TabGroup* g = tabGroup.get()) g->m_CurTab = engine::HandleOf(this);
}

void Tab::AfterCopy(const engine::CopyMap& map) {
  ToggleExt::AfterCopy(map);
  map.Remap(m_Page);
  map.Remap(tabGroup);
  onTabClick.clear();
  pageListener_ = 0;
  started_ = false;
}

Tab* TabGroup::TabAt(int i) const {
  if (!m_Tabs || i < 0 || i >= static_cast<int>(m_Tabs->size())) return nullptr;
  return (*m_Tabs)[i].get();
}

int TabGroup::IndexOf(const Tab* tab) const {
  for (int i = 0; i < getBtnLen(); ++i)
    if (tab && TabAt(i) == tab) return i;
  return -1;
}

int TabGroup::FirstActive(int except) const {
  for (int i = 0; i < getBtnLen(); ++i)
    if (i != except && TabAt(i) && TabAt(i)->gameObject()->activeSelf()) return i;
  return -1;
}

void TabGroup::OnTabClick(Tab* tab) {
  _index = IndexOf(tab);
  if (tabChange) tabChange(_index);
}

void TabGroup::AttachTabs() {
  if (!clickHandler_)
    clickHandler_ = std::make_shared<Tab::PointerTabFunc>(
        [this](Tab* tab, engine::PointerEvent&) { OnTabClick(tab); }, this);
  // Empty entries are skipped, as AddTabsClickEvent skips them.
  AddTabsClickEvent(clickHandler_);
}

void TabGroup::RegisterTab(Tab* tab, bool registerToggle) {
  if (!tab) return;
  if (registerToggle) RegisterToggle(tab);
  if (!m_Tabs) m_Tabs.emplace();
  if (IndexOf(tab) < 0) m_Tabs->push_back(engine::HandleOf(tab));
}

void TabGroup::UnregisterTab(Tab* tab, bool unregisterToggle) {
  if (!tab) return;
  if (unregisterToggle) UnregisterToggle(tab);
  if (m_Tabs) std::erase_if(*m_Tabs, [tab](const engine::Handle<Tab>& h) { return h.get() == tab; });
}

void TabGroup::AddSingleTabClickEvent(Tab* tab, const Tab::Handler& onTabClick) {
  if (tab) tab->AddTabClickEvent(onTabClick);
}

void TabGroup::RemoveSingleTabClickEvent(Tab* tab, const Tab::Handler& onTabClick) {
  if (tab) tab->RemoveTabClickEvent(onTabClick);
}

void TabGroup::AddTabsClickEvent(const Tab::Handler& onTabClick) {
  for (int i = 0; i < getBtnLen(); ++i)
    if (Tab* t = TabAt(i)) t->AddTabClickEvent(onTabClick);
}

void TabGroup::RemoveTabsClickEvent(const Tab::Handler& onTabClick) {
  for (int i = 0; i < getBtnLen(); ++i)
    if (Tab* t = TabAt(i)) t->RemoveTabClickEvent(onTabClick);
}

void TabGroup::TurnTabOn(Tab* tab, const std::function<void(Tab*)>& onTurnOn) {
  m_CurTab = engine::HandleOf(tab);
  if (tab) {
    tab->SetIsOn(true);
    NotifyToggleOn(tab);
  }
  if (onTurnOn) onTurnOn(tab);
}

void TabGroup::TurnTabOn(const std::string& tabTag, const std::function<void(Tab*)>& onTurnOn) {
  Tab* found = nullptr;
  for (int i = 0; i < getBtnLen() && !found; ++i)
    if (Tab* t = TabAt(i); t && t->m_Tag == tabTag) found = t;
  TurnTabOn(found, onTurnOn);
}

void TabGroup::SetTabTag(const std::string& tag, Tab* tab) {
  if (tab) tab->m_Tag = tag;
}

void TabGroup::addTabBtn(Tab* btn) {
  if (!btn) return;
  if (!m_Tabs) m_Tabs.emplace();
  btn->SetIsOn(false);
  btn->tabGroup = engine::HandleOf(this);
  RegisterTab(btn, true);
}

void TabGroup::setIndex(int index) {
  Tab* tab = TabAt(index);
  if (!tab) return;
  int chosen = index;
  if (!tab->gameObject()->activeSelf()) {
    if (int other = FirstActive(index); other >= 0) {
      if (tabChange) tabChange(index);
      chosen = other;
    }
  }
  TabAt(chosen)->SetIsOn(true);
  _index = chosen;
  if (tabChange) tabChange(_index);
  for (int i = 0; i < getBtnLen(); ++i)
    if (Tab* t = TabAt(i); t && i != chosen && t->isOn()) t->SetIsOn(false);
}

void TabGroup::SetAllOff() {
  // With switch-off not allowed the group keeps its last tab on, as it does for any toggle.
  for (int i = 0; i < getBtnLen(); ++i)
    if (Tab* t = TabAt(i)) t->SetIsOn(false);
}

void TabGroup::SetEnable(int i, bool b) {
  Tab* tab = TabAt(i);
  if (!tab) return;
  tab->gameObject()->SetActive(b);
  if (b || i != _index) return;
  if (int first = FirstActive(-1); first >= 0) setIndex(first);
}

void TabGroup::SetTabEnable(int i, bool b) {
  if (Tab* tab = TabAt(i)) tab->interactable = b;
}

void TabGroup::AfterCopy(const engine::CopyMap& map) {
  ToggleGroup::AfterCopy(map);
  map.Remap(m_CurTab);
  if (m_Tabs)
    for (auto& h : *m_Tabs) map.Remap(h);
  tabChange = {};
  clickHandler_.reset();
}

void RegisterComponentTypes() {
  engine::ComponentRegistry::Register<ToggleExt>("ToggleExt");
  engine::ComponentRegistry::Register<Page>("Page");
  engine::ComponentRegistry::Register<Tab>("Tab");
  engine::ComponentRegistry::Register<TabGroup>("TabGroup").Field(
      "allowSwitchOff", [](TabGroup& g, const nlohmann::json& j) { g.allowSwitchOff = j.get<bool>(); });
}

}  // namespace Davor::UI
