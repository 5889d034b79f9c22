// The Lua UI event bridge with the real Lua runtime and the event system fed by InputDriver:
// delayed single clicks and double clicks, long presses, the big button, finger ids, clicks
// during drags, the slider and toggle bridges, drag forwarding and the failures Lua sees.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_fixture.h"
#include "support/lua_harness.h"
#include "ui/lua_ui_event_listener.h"

namespace {

using Assets::Code::Core::UIEvent::LuaUIEventListener;
using engine::InputDriver;

constexpr const char* kPrelude = R"(
  L = Assets.Code.Core.UIEvent.LuaUIEventListener
  log = {}
  function note(s) log[#log + 1] = s end
  function named(what) return function(go) note(what .. ' ' .. go.name) end end
  btn = GameObject.Find('Btn')
)";

class LuaUiEventListenerTest : public qrva::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Assets::Code::Core::UIEvent::RegisterComponentTypes();
    EventSystem();
    root = Canvas();
    btn = Rect("Btn", root, {0, 0}, {200, 100});  // x 540..740, y 310..410 on the screen
    lua.Run(kPrelude);
  }
  void TearDown() override {
    LuaUIEventListener::shieldDoubleClick = false;
    engine::Time::SetTimeScale(1);
    UiTest::TearDown();
  }
  // Runs Lua; the log so far, then cleared.
  std::string Log() {
    auto r = lua.Run("record(table.concat(log, ', ')) log = {}");
    return r.empty() ? "" : r[0];
  }
  void Lua(const std::string& code) { lua.Run(code); }
  void Tap(int id = 1) {
    InputDriver::Tap(id, 640, 360);
    Frames(2);
  }
  // Frames until this much game time has passed (20 ms each).
  void Wait(double seconds) {
    double until = engine::Time::time() + seconds - 1e-9;
    while (engine::Time::time() < until) Frames(1);
  }

  qrva::test::LuaHarness lua{true};
  engine::GameObject* root = nullptr;
  engine::GameObject* btn = nullptr;
};

TEST_F(LuaUiEventListenerTest, DoubleClickWindow) {
  Lua("L.SetOnClick(btn, named('click')) L.SetOnDoubleClick(btn, named('double'), 400)"
      "L.Get(btn).onDelegateClick = named('delegate')");
  Tap();
  EXPECT_EQ(Log(), "delegate Btn");
  Wait(0.38);
  EXPECT_EQ(Log(), "");
  Wait(0.04);
  EXPECT_EQ(Log(), "click Btn");  // once, 400 ms after the tap
  Tap();
  Tap();
  Wait(0.5);
  EXPECT_EQ(Log(), "delegate Btn, double Btn, delegate Btn");  // never a click

  // At time scale 0.5 the 400 ms window closes after 0.8 s.
  engine::Time::SetTimeScale(0.5f);
  Tap();
  Log();
  double start = engine::Time::unscaledTime();
  while (Log().empty()) Frames(1);
  EXPECT_NEAR(engine::Time::unscaledTime() - start, 0.8, 0.021);

  LuaUIEventListener::shieldDoubleClick = true;  // every tap a single click, at once
  Tap();
  Tap();
  EXPECT_EQ(Log(), "click Btn, delegate Btn, click Btn, delegate Btn");
  Lua("L.shieldDoubleClick = false");
  EXPECT_FALSE(LuaUIEventListener::shieldDoubleClick);
}

TEST_F(LuaUiEventListenerTest, DoubleClickWithoutClickFunctionDoesNothingWhenTheWindowPasses) {
  Lua("L.SetOnDoubleClick(btn, named('double'), 300)");
  Tap();
  Wait(0.6);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 0);
}

TEST_F(LuaUiEventListenerTest, LongPress) {
  Lua(R"(L.SetOnLongClick(btn, 1000) L.SetOnClick(btn, named('click'))
         L.SetOnClickPoint(btn, function(p) note(string.format('point %d %d', p.x, p.y)) end)
         L.SetOnDown(btn, function(go, id, p) note(string.format('down %d %d', id, p.x)) end)
         L.SetOnUp(btn, function(e, id) note('up ' .. id) end))");
  // Shorter than the long-press time: no down, no up; an ordinary click.
  InputDriver::Press(4, 640, 360);
  Wait(0.5);
  InputDriver::Release(4);
  Frames(2);
  EXPECT_EQ(Log(), "point 640 360, click Btn");
  // Longer: down when the time is reached, up at the release, the click swallowed.
  InputDriver::Press(4, 640, 360);
  Frames(1);
  Wait(0.98);
  EXPECT_EQ(Log(), "");
  Wait(0.04);
  EXPECT_EQ(Log(), "down 4 640");
  InputDriver::Release(4);
  Frames(2);
  EXPECT_EQ(Log(), "up 4, point 640 360");
  Tap();
  EXPECT_EQ(Log(), "point 640 360, click Btn");
}

TEST_F(LuaUiEventListenerTest, BigButtonScalesWhilePressedAndStillGetsItsClick) {
  btn->transform()->SetLocalScale({0.9f, 0.9f, 1});
  Lua("L.SetOnBigBtnClick(btn, named('click'), Vector2.New(1.2, 1.2))");
  InputDriver::Press(2, 640, 360);
  Frames(1);
  EXPECT_EQ(btn->transform()->localScale(), glm::vec3(1.2f, 1.2f, 0));
  InputDriver::Release(2);
  Frames(1);
  EXPECT_EQ(btn->transform()->localScale(), glm::vec3(0.9f, 0.9f, 1));
  EXPECT_EQ(Log(), "click Btn");
}

TEST_F(LuaUiEventListenerTest, ALuaErrorEndsItsHandler) {
  Lua("L.SetOnBigBtnClick(btn, named('click'), Vector2.New(2, 2)) L.SetOnDown(btn, function() error('down failed') end)"
      "L.SetOnClickPoint(btn, function() error('point failed') end)");
  InputDriver::Press(1, 640, 360);
  Frames(1);
  EXPECT_EQ(btn->transform()->localScale(), glm::vec3(1, 1, 1));  // the scale stays
  InputDriver::Release(1);
  Frames(1);
  EXPECT_EQ(Log(), "");  // the click is dropped with the failing click point
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 2);
}

TEST_F(LuaUiEventListenerTest, FingerIds) {
  Lua("L.SetOnDown(btn, function(go, id) note('down ' .. id) end)"
      "L.SetDragReturnFigureId(btn) L.SetOnDrag(btn, function(e, id) note('drag ' .. tostring(id)) end)");
  Tap(InputDriver::Mouse);
  Tap(9);
  EXPECT_EQ(Log(), "down -1, down 9");
  // A touch more than 1 pixel away from the event gives -1; within 1 pixel its id.
  InputDriver::Press(6, 100, 100);
  Frames(1);
  Lua(R"(local e = UI.PointerEvent.New(UI.EventSystem.current)
         local l = L.Get(btn)
         for _, x in ipairs({101, 101.5, 98}) do e.position = Vector2.New(x, 100) l:OnPointerDown(e) end
         l:OnDrag(e) L.Get(btn).dragReturnFigureId = false l:OnDrag(e))");
  EXPECT_EQ(Log(), "down 6, down -1, down -1, drag -1, drag nil");
}

TEST_F(LuaUiEventListenerTest, ClickDuringAShieldedOrForwardedDragRunsOnlyTheClickPoint) {
  Lua("L.SetOnClick(btn, named('click')) L.SetOnClickPoint(btn, function() note('point') end)"
      "L.SetOnShieldClickOnDrag(btn, true)");
  auto drag = [] {
    InputDriver::Press(1, 600, 360);
    engine::Player::Step(0.02);
    InputDriver::Move(1, 630, 360);
    engine::Player::Step(0.02);
    InputDriver::Release(1);
    engine::Player::Step(0.02);
  };
  drag();
  EXPECT_EQ(Log(), "point");
  Tap();
  EXPECT_EQ(Log(), "point, click Btn");  // the drag's end cleared the shield
  // Forwarded to a scroll view above: the same.
  root->AddComponent<engine::ScrollRect>();
  Lua("L.SetOnShieldClickOnDrag(btn, false) L.SetParentScrollRect(btn, GameObject.Find('Canvas'))");
  drag();
  EXPECT_EQ(Log(), "point");
  // Without forwarding or shield a drag does not stop the click.
  Lua("L.SetParentScrollRect(btn, GameObject.Find('Btn'))");
  drag();
  EXPECT_EQ(Log(), "point, click Btn");
}

TEST_F(LuaUiEventListenerTest, SliderAndToggleBridges) {
  auto* slider = btn->AddComponent<engine::Slider>();
  auto* toggle = Rect("Tog", root, {0, 200}, {50, 50})->AddComponent<engine::Toggle>();
  Lua(R"(L.SetOnValueChanged(btn, function(v) note('first ' .. v) end)
         L.SetOnValueChanged(btn, function(v) note('second ' .. v) end)
         L.SetToggleOnValueChanged(GameObject.Find('Tog'), function(on) note('toggle ' .. tostring(on)) end))");
  slider->SetValue(0.5f);
  EXPECT_EQ(Log(), "second 0.5, second 0.5");  // the latest function, once per registration
  InputDriver::Tap(3, 640, 560);  // a click on the toggle flips it
  Frames(2);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(Log(), "toggle true");
  EXPECT_EQ(btn->GetComponents<Assets::Code::Core::UIEvent::UiSliderEvent>().size(), 1u);
}

TEST_F(LuaUiEventListenerTest, DragForwardingToAListenerAddedOnTheWay) {
  Rect("Item", btn, {0, 0}, {100, 50});  // on top of Btn
  Lua(R"(item = GameObject.Find('Item')
         L.SetOnBeginDrag(item, function() note('item begin') end)
         L.SetParentDragItem(item, btn)
         L.SetOnBeginDrag(btn, function() note('btn begin') end)
         L.SetOnEndDrag(btn, function() note('btn end') end)
         L.SetOnClick(item, named('click')))");
  EXPECT_TRUE(btn->GetComponent<LuaUIEventListener>());
  InputDriver::Press(1, 600, 360);
  Frames(1);
  InputDriver::Move(1, 630, 360);
  Frames(1);
  InputDriver::Release(1);
  Frames(1);
  EXPECT_EQ(Log(), "item begin, btn begin, btn end");  // no click while the drag is forwarded

  // A chain that comes back to itself stops there.
  Lua("L.SetParentDragItem(btn, item)");
  InputDriver::Press(1, 600, 360);
  Frames(1);
  InputDriver::Move(1, 630, 360);
  Frames(1);
  InputDriver::Release(1);
  Frames(1);
  EXPECT_EQ(Log(), "item begin, btn begin, btn end");
}

TEST_F(LuaUiEventListenerTest, DelegatesMadeFromLuaFunctions) {
  Lua(R"(local l = L.Get(btn)
         l.onDelegateClick = L.VoidDelegate.New(function(go) note('delegate ' .. go.name) end)
         note(tostring(l.onDelegateClick ~= nil))
         local emoji = L.VoidFuncDelegate.New(function(e) note('emoji ' .. e.pointerId) end)
         emoji:Invoke(UI.PointerEvent.New()))");
  Tap(2);
  EXPECT_EQ(Log(), "true, emoji -1, delegate Btn");
  Lua("L.Get(btn).onDelegateClick = nil");
  Tap(2);
  EXPECT_EQ(Log(), "");
  EXPECT_NE(lua.RunError("L.VoidDelegate.New(nil)").find("a function expected"), std::string::npos);
}

TEST_F(LuaUiEventListenerTest, FailuresNameTheObject) {
  struct Row {
    const char* code;
    const char* message;
  } rows[] = {
      {"L.SetOnValueChanged(btn, function() end)", "'Btn' has no slider"},
      {"L.SetToggleOnValueChanged(btn, function() end)", "'Btn' has no toggle"},
      {"UI.EventSystem.current.enabled = false L.ClickObjectBySystem(btn)", "no event system to click 'Btn'"},
  };
  for (const Row& r : rows) {
    std::string error = lua.RunError(r.code);
    EXPECT_NE(error.find(r.message), std::string::npos) << error;
  }
}

TEST_F(LuaUiEventListenerTest, SyntheticClickReachesOnlyTheObjectsOwnHandlers) {
  Rect("Child", btn, {0, 0}, {10, 10});
  Lua("L.SetOnClick(btn, named('click'))");
  Lua("L.ClickObjectBySystem(GameObject.Find('Child')) L.ClickObjectBySystem(btn)");
  EXPECT_EQ(Log(), "click Btn");
}

// Kept on purpose: a listener hidden in the middle of a double click keeps its first stamp, so
// the first tap after it is shown again completes that double click.
TEST_F(LuaUiEventListenerTest, AHiddenListenerKeepsItsHalfDoneDoubleClick) {
  Lua("L.SetOnClick(btn, named('click')) L.SetOnDoubleClick(btn, named('double'), 400)");
  Tap();
  btn->SetActive(false);
  Wait(1);
  btn->SetActive(true);
  EXPECT_EQ(Log(), "");
  Tap();
  EXPECT_EQ(Log(), "double Btn");
}

TEST_F(LuaUiEventListenerTest, InstantiateCopiesATreeWithoutItsLuaFunctions) {
  auto out = lua.RunJoined(R"(
    local L = Assets.Code.Core.UIEvent.LuaUIEventListener
    local go = GameObject.New('Cell')
    go:AddComponent('RectTransform').anchoredPosition = Vector2.New(3, 4)
    L.SetOnClick(go, function() record('original') end)
    L.SetOnLongClick(go, 700)
    local copy = Object.Instantiate(go)
    record(copy.name, copy:GetComponent('RectTransform').anchoredPosition.x)
    record(copy:GetComponent('LuaUIEventListener') ~= nil)
  )");
  EXPECT_EQ(out, "Cell(Clone) 3 true");
  out = lua.RunJoined(R"(
    local L = Assets.Code.Core.UIEvent.LuaUIEventListener
    L.ClickObjectBySystem(GameObject.Find('Cell(Clone)'))
    L.ClickObjectBySystem(GameObject.Find('Cell'))
  )");
  EXPECT_EQ(out, "original");  // the copy has no click function
  auto* copy = engine::GameObject::Find("Cell(Clone)").get();
  ASSERT_TRUE(copy);
  auto* l = copy->GetComponent<Assets::Code::Core::UIEvent::LuaUIEventListener>();
  EXPECT_TRUE(l->onLongClick);
  EXPECT_EQ(l->longClickInterval, 700);
  EXPECT_FALSE(l->onClick.IsValid());
}

}  // namespace
