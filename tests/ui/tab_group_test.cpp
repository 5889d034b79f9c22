/*
 * Checks that a tab group keeps its toggles, its pages, its current tab and the index it reports
 * in step, whether a tab is chosen by index, by click or by tag. The fixture builds three tabs
 * with pages, hooks them up once and notes reported indices in a list that tests clear before the
 * step they look at. Hidden, locked and absent tabs are covered, as is a group without a list. One
 * test checks the toggle that drives a target object, and the last one runs the group from Lua.
 */
#include "ui/tab_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/event_system.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"
#include "ui/toggle_ext.h"

namespace {

using Davor::UI::Page;
using Davor::UI::Tab;
using Davor::UI::TabGroup;
using engine::GameObject;

// A group of three tabs, each with its page, as a layout gives them (tabs in the group's toggle
// group); the index changes it reports are noted.
class TabGroupTest : public qrva::test::EngineTest {
 protected:
  // The tabs have to be in the list before AttachTabs, which hooks a handler on each listed tab.
  // One frame then lets them start before the first index is set. Every test begins with tab 0 on
  // and no change noted.
  void SetUp() override {
    EngineTest::SetUp();
    auto root = GameObject::Create("tabs");
    group = root->AddComponent<TabGroup>();
    for (int i = 0; i < 3; ++i) {
      auto go = GameObject::Create("tab" + std::to_string(i), root);
      Tab* tab = go->AddComponent<Tab>();
      auto page = GameObject::Create("page" + std::to_string(i), root);
      tab->m_Page = engine::HandleOf(page->AddComponent<Page>());
      tab->SetGroup(group);
      group->addTabBtn(tab);
      tabs.push_back(tab);
    }
    group->AttachTabs();
    group->addEvent([this](int i) { changes.push_back(i); });
    Frames(1);  // the tabs start
    group->setIndex(0);
    changes.clear();
  }
  bool PageShown(int i) const { return tabs[i]->m_Page->gameObject()->activeSelf(); }
  // The on states in creation order, which stays the same when a test alters the group's own list.
  std::vector<bool> States() const {
    std::vector<bool> out;
    for (Tab* t : tabs) out.push_back(t->isOn());
    return out;
  }
  // Calls the tab's handler directly, so no raycast or event system takes part.
  void Click(Tab* tab) {
    auto e = std::make_shared<engine::PointerEvent>();
    tab->OnPointerClick(*e);
  }
  TabGroup* group = nullptr;
  std::vector<Tab*> tabs;
  std::vector<int> changes;
};

TEST_F(TabGroupTest, SetIndexOnHiddenAndMissingTabs) {
  group->SetEnable(2, false);
  changes.clear();
  // The hidden tab is reported first, then the group falls back to the first shown tab, which
  // gives 2 and then 0.
  group->setIndex(2);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
  // Indices just past either end are ignored and report nothing.
  group->setIndex(3);
  group->setIndex(-1);
  EXPECT_EQ(changes.size(), 2u);
  // With every tab hidden the hidden tab asked for is turned on.
  group->SetEnable(1, false);
  // Hides the tab object itself and not through SetEnable, which would also look for another tab
  // to select.
  tabs[0]->gameObject()->SetActive(false);
  changes.clear();
  group->setIndex(1);
  EXPECT_EQ(changes, (std::vector<int>{1}));
  EXPECT_TRUE(tabs[1]->isOn());
  EXPECT_EQ(group->getIndex(), 1);
}

TEST_F(TabGroupTest, HidingTheCurrentTabSelectsTheFirstShown) {
  group->setIndex(1);
  changes.clear();
  group->SetEnable(2, false);  // not the current one: nothing else
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(group->getIndex(), 1);
  // Hiding the current tab gives one report, the tab fallen back to; setIndex on a hidden tab
  // gives two.
  group->SetEnable(1, false);
  EXPECT_EQ(changes, (std::vector<int>{0}));
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(PageShown(0));
}

TEST_F(TabGroupTest, ClicksOfLockedAndOpenTabs) {
  int clicks = 0;
  group->AddTabsClickEvent(std::make_shared<Tab::PointerTabFunc>([&](Tab*, engine::PointerEvent&) { ++clicks; }, &clicks));
  // Locks the tab but leaves it visible. A click on it reaches neither the click handler nor the
  // toggle.
  group->SetTabEnable(1, false);
  Click(tabs[1]);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(changes.empty());
  // Still empty although tab 0 is on: setIndex in SetUp did not set the current tab, while a click
  // or TurnTabOn does.
  EXPECT_EQ(group->m_CurTab.get(), nullptr);
  Click(tabs[2]);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_EQ(group->m_CurTab.get(), tabs[2]);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(PageShown(2));
  EXPECT_FALSE(PageShown(0));
}

TEST_F(TabGroupTest, AHiddenAndShownTabStillSwitchesItsPage) {
  // Hiding and showing a tab that is not selected must leave its link to its page working.
  group->SetEnable(1, false);
  group->SetEnable(1, true);
  group->setIndex(1);
  EXPECT_TRUE(PageShown(1));
  group->setIndex(0);
  EXPECT_FALSE(PageShown(1));
  EXPECT_TRUE(PageShown(0));
}

TEST_F(TabGroupTest, TagsListsAndSwitchOff) {
  group->SetTabTag("shop", tabs[2]);
  // Starts as a real tab, so the null seen after the unknown tag proves that the callback was
  // called with null.
  Tab* seen = tabs[0];
  group->TurnTabOn("shop", [&](Tab* t) { seen = t; });
  EXPECT_EQ(seen, tabs[2]);
  EXPECT_EQ(group->m_CurTab.get(), tabs[2]);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  // An unknown tag empties the current tab but turns no toggle off, so tab 2 is still on below.
  group->TurnTabOn("none", [&](Tab* t) { seen = t; });
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(group->m_CurTab.get(), nullptr);
  // With switch-off not allowed the group keeps its last tab on.
  group->SetAllOff();
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  group->allowSwitchOff = true;
  group->SetAllOff();
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  // A group without a list has length 0 and ignores both calls after it, so tab 0 stays active.
  group->m_Tabs.reset();
  EXPECT_EQ(group->getBtnLen(), 0);
  group->setIndex(0);
  group->SetEnable(0, false);
  EXPECT_TRUE(tabs[0]->gameObject()->activeSelf());
}

TEST_F(TabGroupTest, AttachTabsSkipsEmptyEntries) {
  // The empty entry moves every tab up by one, so tabs[1] is reported as 2. It is reported twice
  // because two handlers are now hooked, and the older one gives the new position as well.
  group->m_Tabs->insert(group->m_Tabs->begin(), engine::Handle<Tab>());
  group->AttachTabs();  // a second handler on each tab
  changes.clear();
  Click(tabs[1]);
  EXPECT_EQ(changes, (std::vector<int>{2, 2}));
}

TEST(ToggleExtTest, TargetFollowsTheToggleFromItsStart) {
  // There is no fixture here, so the player is reset by hand before and after the test.
  engine::Player::Reset();
  auto go = GameObject::Create("t");
  auto target = GameObject::Create("target");
  auto* t = go->AddComponent<ToggleExt>();
  t->targetGo = target;
  std::vector<bool> heard;
  t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  // The first frame starts the toggle. It is off, so the target is hidden and the listener hears
  // false once.
  engine::Player::Step(0.02);
  EXPECT_FALSE(target->activeSelf());
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  t->SetIsOn(true);
  EXPECT_TRUE(target->activeSelf());
  engine::Player::Reset();
}

TEST_F(TabGroupTest, LuaFace) {
  qrva::test::LuaHarness lua(true);
  lua_State* L = lua.L();
  lua::Push(L, group);
  lua_setglobal(L, "group");
  // Lua's lists count from 1 and the group's indices from 0, so setIndex(1) means m_Tabs[2]. The
  // list reads: a from the callback, 1 from setIndex, 0 and a from the first click, 1 from the
  // second. The index is thus reported before the click handler runs, and turning on tab a,
  // already on, reports no index.
  EXPECT_EQ(lua.RunJoined(R"(
    local got = {}
    local function f(tab, e) got[#got + 1] = tab.tag end
    group:SetTabTag('a', group.m_Tabs[1])
    group:AddTabsClickEvent(f)
    group:RemoveTabsClickEvent(f)
    group:AddSingleTabClickEvent(group.m_Tabs[1], f)
    group:addEvent(function(i) got[#got + 1] = i end)
    group:TurnTabOn('a', function(t) got[#got + 1] = t.tag end)
    group:TurnTabOn('b')
    group:setIndex(1)
    -- One function is one handler: removed from every tab, then added to the first only.
    group.m_Tabs[1]:OnPointerClick(UI.PointerEvent.New())
    group.m_Tabs[2]:OnPointerClick(UI.PointerEvent.New())
    record(table.concat(got, ' '), group:getBtnLen(), group.m_Tabs[2].page.IsOn)
    group:TurnTabOn('b')
    record(group.curTab)
    group.m_Tabs = nil
    record(group:getBtnLen(), group.m_Tabs)
  )"),
            "a 1 0 a 1 3 true nil 0 nil");
}

}  // namespace
