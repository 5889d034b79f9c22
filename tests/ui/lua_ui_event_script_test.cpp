// Scripts from the Lua bundle, started by the Lua host, build a canvas, an event system and
// listeners, then drive taps, double taps, a long press, a big button, a forwarded drag and both
// bridges through InputDriver from their update beat, one step a frame, and note what their
// functions got.
#include <gtest/gtest.h>

#include "support/lua_script_test.h"
#include "ui/lua_ui_event_listener.h"

namespace {

// UIT is assigned without local on purpose: the test reads UIT.done and UIT.log from outside this
// chunk. Build runs before the update is added to the beat, so the objects exist before the first
// step touches them.
constexpr const char* kMain = R"(
  UIT = require 'ui.uitest'
  function Main() UIT.Build() UpdateBeat:Add(UIT.Update) end
)";

// Rect positions are offsets from the canvas centre, while InputDriver takes screen points, so x
// and y gain 640 and 360: B at (0, 200) is pressed at 640, 560 and F at (400, -200) is tapped at
// 1040, 160. Moving an element means moving its taps too. Empty functions in the step list are
// idle frames; the 20 after the first tap keep it from pairing with the next two, and the 30 after
// B's press let its hold run out before the release. UIT.Update is set last because it takes the
// finished list.
constexpr const char* kUiTest = R"(
  local UIT = { log = {}, done = false }
  local L = Assets.Code.Core.UIEvent.LuaUIEventListener
  local function note(s) UIT.log[#UIT.log + 1] = s end
  local objects = {}

  local K = require 'test.kit'

  local function rect(name, parent, x, y, w, h, image)
    local go = K.rect(name, parent, x, y, w, h)
    if image ~= false then go:AddComponent('Image') end
    objects[name] = go
    return go
  end

  function UIT.Build()
    local canvas = K.canvas()
    -- A: single and double clicks, at the centre of the 1280 x 720 screen.
    local a = rect('A', canvas, 0, 0, 200, 100)
    L.SetOnClick(a, function(go) note('click ' .. go.name) end)
    L.SetOnDoubleClick(a, function(go) note('double ' .. go.name) end, 300)
    -- B: a long press of 0.5 s, above A.
    local b = rect('B', canvas, 0, 200, 200, 100)
    L.SetOnLongClick(b, 500)
    L.SetOnDown(b, function(go, id) note('down ' .. go.name .. ' ' .. id) end)
    L.SetOnUp(b, function(e, id) note('up ' .. id .. ' ' .. e.position.y) end)
    L.SetOnClick(b, function(go) note('click ' .. go.name) end)
    -- C: a big button below A.
    local c = rect('C', canvas, 0, -200, 200, 100)
    L.SetOnBigBtnClick(c, function(go) note('click ' .. go.name) end, Vector2.New(1.5, 1.5))
    -- D: an item in a scroll view on the left that hands its drags to the view.
    local s = rect('S', canvas, -400, 0, 300, 300)
    local sr = s:AddComponent('ScrollRect')
    local content = rect('Content', s, 0, 0, 300, 900, false)
    sr.content = content:GetComponent('RectTransform')
    sr.horizontal = false
    sr.movementType = 2
    local d = rect('D', content, 0, 0, 100, 50)
    L.SetParentScrollRect(d, s)
    L.SetOnBeginDrag(d, function(e) note('begin ' .. e.pointerId) end)
    L.SetOnClick(d, function(go) note('click ' .. go.name) end)
    -- E: a slider, F: a toggle on the right.
    local e = rect('E', canvas, 400, 200, 200, 40)
    e:AddComponent('Slider')
    L.SetOnValueChanged(e, function(v) note('slider ' .. v) end)
    local f = rect('F', canvas, 400, -200, 60, 60)
    f:AddComponent('Toggle')
    L.SetToggleOnValueChanged(f, function(on) note('toggle ' .. tostring(on)) end)
  end

  local function wait(n) local t = {} for i = 1, n do t[i] = function() end end return t end
  local steps = {}
  local function add(list) for _, s in ipairs(list) do steps[#steps + 1] = s end end
  add({ function() InputDriver.Tap(1, 640, 360) end })
  add(wait(20))
  add({ function() InputDriver.Tap(1, 640, 360) end, function() end, function() InputDriver.Tap(2, 640, 360) end })
  add(wait(20))
  add({ function() InputDriver.Press(5, 640, 560) end })
  add(wait(30))
  add({ function() InputDriver.Release(5) end, function() end, function() end })
  add({ function() InputDriver.Press(-1, 640, 160) end, function() end,
        function() local s = objects.C.transform.localScale note(string.format('scale %.1f %.1f', s.x, s.z)) end,
        function() InputDriver.Release(-1) end, function() end,
        function() local s = objects.C.transform.localScale note(string.format('scale %.1f %.1f', s.x, s.z)) end })
  add({ function() InputDriver.Press(7, 240, 360) end, function() InputDriver.Move(7, 240, 380) end,
        function() InputDriver.Move(7, 240, 420) end, function() InputDriver.Release(7) end, function() end,
        function() note('content ' .. objects.Content:GetComponent('RectTransform').anchoredPosition.y) end })
  add({ function() objects.E:GetComponent('Slider').value = 0.25 end })
  add({ function() InputDriver.Tap(3, 1040, 160) end, function() end, function() end })

  UIT.Update = K.stepper(UIT, steps)
  return UIT
)";

class LuaUiEventScript : public qrva::test::LuaScriptTest {
 protected:
  void SetUp() override {
    LuaScriptTest::SetUp();
    source->Add("main", kMain);
    // The dot in require 'ui.uitest' becomes an underscore in the name the source is given.
    source->Add("ui_uitest", kUiTest);
  }
};

TEST_F(LuaUiEventScript, ScriptsDriveListenersThroughTheInputDriver) {
  StartHost();
  // The list holds 94 steps, one a frame, so 400 is a ceiling with room for start-up. The assert
  // stops here on a timeout, since a half-filled log would say nothing useful below.
  ASSERT_TRUE(FramesUntilTrue("UIT.done", 400));
  // What is absent counts as well: the quick pair of taps gives one double and no further click,
  // B's long hold ends without a click, and D's drag suppresses its click. The scale's z drops to
  // 0.0 because C was given a Vector2, and returns to 1.0 after release. Content moves 40, from
  // 380 to 420; the first 20 units only start the drag.
  EXPECT_EQ(Eval("table.concat(UIT.log, ', ')"),
            "click A, double A, down B 5, up 5 560, scale 1.5 0.0, click C, scale 1.0 1.0, begin 7, content 40, "
            "slider 0.25, toggle true");
  // An error raised after the last note would leave the log unchanged, so it needs its own check.
  ExpectNoErrors();
}

}  // namespace
