// LuaUtils' UI event hookups with the real Lua runtime: button, click and slider listeners fired
// through InputDriver and the event system, the value listeners of the other widgets, dropdown
// options from text, and what Lua sees when an argument or a listener fails.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_fixture.h"
#include "lua/lua_exception.h"
#include "support/lua_harness.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;
using engine::InputDriver;

constexpr const char* kPrelude = R"(
  U = Assets.Code._Manager.LuaUtils
  log = {}
  function note(s) log[#log + 1] = tostring(s) end
  function clicked(go) note('click ' .. go.name) end
  btnGo = GameObject.Find('Btn')
  btn = btnGo:GetComponent('Button')
  plain = GameObject.Find('Plain')
  slider = GameObject.Find('Slider'):GetComponent('Slider')
)";

class LuaUtilsEventsTest : public qrva::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    EventSystem();
    root = Canvas();
    button = Rect("Btn", root, {0, 0}, {200, 100})->AddComponent<engine::Button>();  // x 540..740, y 310..410
    plain = Rect("Plain", root, {0, 200}, {200, 100});                       // y 510..610
    slider = Rect("Slider", root, {0, -200}, {200, 40})->AddComponent<engine::Slider>();  // y 140..180
    lua.Run(kPrelude);
  }
  // Runs Lua; the log so far, then cleared.
  std::string Log() {
    auto r = lua.Run("record(table.concat(log, ', ')) log = {}");
    return r.empty() ? "" : r[0];
  }
  void Lua(const std::string& code) { lua.Run(code); }
  void Tap(float x, float y) {
    InputDriver::Tap(1, x, y);
    Frames(3);
  }

  qrva::test::LuaHarness lua{true};
  engine::GameObject* root = nullptr;
  engine::Button* button = nullptr;
  engine::GameObject* plain = nullptr;
  engine::Slider* slider = nullptr;
};

TEST_F(LuaUtilsEventsTest, ButtonListenersAddUpAndGoAllAtOnce) {
  Lua("U.AddButtonListener(btn, clicked) U.AddButtonListener(btn, clicked)");
  Tap(640, 360);
  EXPECT_EQ(Log(), "click Btn, click Btn");
  Lua("U.RemoveButtonListener(btn)");
  Tap(640, 360);
  EXPECT_EQ(Log(), "");

  // The click form adds a button without a transition where there is none, and is called with
  // the object it was given.
  Lua("U.AddOnClickListener(plain, clicked) U.AddOnClickListener(plain, function(go) note('again ' .. go.name) end)");
  auto* added = plain->GetComponent<engine::Button>();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->transition, engine::Selectable::Transition::None);
  Tap(640, 560);
  EXPECT_EQ(Log(), "click Plain, again Plain");
  Lua("U.AddOnClickListener(plain, clicked)");
  EXPECT_EQ(plain->GetComponents<engine::Button>().size(), 1u);
  Lua("U.RemoveOnClickListener(plain) U.RemoveOnClickListener(GameObject.New('NoButton'))");
  Tap(640, 560);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 0);
}

TEST_F(LuaUtilsEventsTest, SliderListenerHearsPressAndDrag) {
  Lua("U.AddSliderValueChange(slider, function(v) note(string.format('%.2f', v)) end)");
  InputDriver::Press(1, 590, 160);  // a quarter across
  Frames(2);
  InputDriver::Move(1, 690, 165);
  Frames(2);
  InputDriver::Move(1, 900, 165);  // beyond the right edge: the maximum
  Frames(2);
  InputDriver::Release(1);
  Frames(2);
  EXPECT_EQ(Log(), "0.25, 0.75, 1.00");
  // Not interactable: the pointer leaves the value alone.
  slider->interactable = false;
  Tap(540, 160);
  EXPECT_EQ(Log(), "");
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(LuaUtilsEventsTest, ValueListenersOfTheOtherWidgets) {
  auto* dp = Rect("Dp", root, {0, 0}, {10, 10}, false)->AddComponent<engine::Dropdown>();
  auto* sr = Rect("Sr", root, {0, 0}, {10, 10}, false)->AddComponent<engine::ScrollRect>();
  auto* in = Rect("In", root, {0, 0}, {10, 10}, false)->AddComponent<engine::InputField>();
  Lua(R"(
    local function find(name, kind) return GameObject.Find(name):GetComponent(kind) end
    local dp = find('Dp', 'Dropdown')
    U.SetDropDownOptions(dp, 'x#y#z')
    U.SetDropDownValueChange(dp, note) U.SetDropDownValueChange(dp, note)
    U.AddScrollRectValueChange(find('Sr', 'ScrollRect'), function(p) note(p.x .. ' ' .. p.y) end)
    U.AddInputFieldValueChange(find('In', 'InputField'), note)
  )");
  dp->SetValue(2);
  sr->onValueChanged.Invoke({0.5f, 1.0f});
  in->SetText("hi");
  EXPECT_EQ(Log(), "2, 2, 0.5 1, hi");
}

TEST_F(LuaUtilsEventsTest, DropdownOptionsFromText) {
  auto* dp = Rect("Dp", root, {0, 0}, {10, 10}, false)->AddComponent<engine::Dropdown>();
  dp->AddOptions(std::vector<std::string>{"old"});
  struct Case {
    const char* call;
    std::vector<std::string> options;
  } cases[] = {
      {"U.SetDropDownOptions(dp, 'a##b')", {"old", "a", "", "b"}},
      {"U.SetDropDownOptions(dp, '')", {"old", "a", "", "b"}},
      {"U.SetDropDownOptions(dp, nil)", {"old", "a", "", "b"}},
      {"U.SetDropDownOptions(nil, 'c')", {"old", "a", "", "b"}},
      {"U.SetDropDownOptions(dp, '#')", {"old", "a", "", "b", "", ""}},
  };
  Lua("dp = GameObject.Find('Dp'):GetComponent('Dropdown')");
  for (const auto& c : cases) {
    Lua(c.call);
    std::vector<std::string> got;
    for (const auto& o : dp->options) got.push_back(o.text);
    EXPECT_EQ(got, c.options) << c.call;
  }
}

TEST_F(LuaUtilsEventsTest, FailuresReachTheCaller) {
  struct Case {
    const char* code;
    const char* error;
  } cases[] = {
      {"U.AddButtonListener(nil, clicked)", "LuaUtils.AddButtonListener: a button expected"},
      {"U.AddButtonListener(btn, nil)", "LuaUtils.AddButtonListener: a function expected"},
      {"U.RemoveButtonListener(nil)", "a button expected"},
      {"U.AddOnClickListener(nil, clicked)", "a scene object expected"},
      {"U.RemoveOnClickListener(nil)", "a scene object expected"},
      {"U.AddSliderValueChange(slider, 3)", "bad argument"},
      {"U.SetDropDownValueChange(nil, note)", "a dropdown expected"},
      {"local go = GameObject.New('Gone') local b = go:AddComponent('Button') GameObject.DestroyImmediate(go) "
       "U.AddButtonListener(b, clicked)",
       "a button expected"},
  };
  for (const auto& c : cases) EXPECT_NE(lua.RunError(c.code).find(c.error), std::string::npos) << c.code;
  EXPECT_EQ(button->onClick.ListenerCount(), 0u);

  // A listener's Lua error comes back to whoever changed the value, after the call is cleaned up;
  // the event does not catch it, so the listeners after it do not run.
  Lua("U.AddSliderValueChange(slider, function(v) error('bad value ' .. v) end) U.AddSliderValueChange(slider, note)");
  int top = lua_gettop(lua.L());
  try {
    slider->SetValue(0.5f);
    ADD_FAILURE() << "no error";
  } catch (const lua::LuaException& e) {
    EXPECT_NE(std::string(e.what()).find("bad value 0.5"), std::string::npos) << e.what();
  }
  EXPECT_EQ(lua_gettop(lua.L()), top);
  EXPECT_EQ(Log(), "");
  // Fired by the pointer, the event system logs it and the frame goes on.
  Lua("U.AddButtonListener(btn, function() error('bad click') end) U.AddButtonListener(btn, clicked)");
  Tap(640, 360);
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 1);
  EXPECT_EQ(Log(), "");
}

}  // namespace
