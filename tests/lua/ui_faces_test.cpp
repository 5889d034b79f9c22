// The Lua faces of the UI toolkit core: rectangles and their screen-point statics (out values as
// extra results), canvases, the screen, input and the driver, the widgets' events with Lua
// listeners and components added by name.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/ui_fixture.h"
#include "support/lua_harness.h"

namespace {

class UiFacesTest : public qrva::test::UiTest {
 protected:
  qrva::test::LuaHarness lua{true};
};

// Out values follow the normal result, so the point conversion returns ok and then p. The press is
// made at the end of the script to show that input is not visible before a frame runs.
TEST_F(UiFacesTest, RectanglesCanvasesScreenAndInput) {
  auto out = lua.RunJoined(R"(
    Screen.SetResolution(800, 600)
    record(Screen.width, Screen.height)
    local root = GameObject.New('Root')
    root:AddComponent('RectTransform')
    local canvas = root:AddComponent('Canvas')
    canvas.scaleFactor = 2
    record(canvas.isRootCanvas, canvas.scaleFactor, canvas.renderMode, canvas.planeDistance, canvas.referencePixelsPerUnit)
    local item = GameObject.New('Item')
    item.transform:SetParent(root.transform, false)
    local rt = item:AddComponent('RectTransform')
    rt.sizeDelta = Vector2.New(100, 50)
    rt.anchoredPosition = Vector2.New(10, 0)
    record(rt.rect.width, rt.rect.xMin, #rt:GetWorldCorners(), rt:GetWorldCorners()[1].x)
    local ok, p = RectTransform.ScreenPointToLocalPointInRectangle(rt, Vector2.New(430, 300), nil, nil)
    record(ok, p.x, p.y, RectTransform.RectangleContainsScreenPoint(rt, Vector2.New(430, 300), nil))
    record(RectTransform.RectangleContainsScreenPoint(rt, Vector2.New(600, 300)))
    InputDriver.Press(4, 12, 34)
    record(Input.touchCount, InputDriver.Mouse)
  )");
  // With scale 2 on an 800 by 600 screen, the item's centre is at 400 + 10 * 2 = 420 and its left
  // edge at 420 - 100 = 320. Screen point 430 is therefore (430 - 420) / 2 = 5 in local units, and
  // 600 lies beyond the right edge at 520.
  EXPECT_EQ(out, "800 600 true 2 0 100 100 100 -50 4 320 true 5 0 true false 0 -1");
  // The frame takes in the queued press: the touch count goes from 0 to 1 and the touch is in its
  // first phase.
  Frames(1);
  EXPECT_EQ(lua.RunJoined("local t = Input.GetTouch(0) record(Input.touchCount, t.fingerId, t.position.x, t.phase == TouchPhase.Began)"),
            "1 4 12 true");
}

// Removing f by passing the same Lua function again works because listeners compare by function.
// Press still returns true with no listener left.
TEST_F(UiFacesTest, EventsTakeLuaFunctionsAsListeners) {
  auto out = lua.RunJoined(R"(
    local go = GameObject.New('B')
    go:AddComponent('RectTransform')
    local b = go:AddComponent('Button')
    local function f() record('f') end
    local function g() record('g') end
    b.onClick:AddListener(f)
    b.onClick:AddListener(g)
    b.onClick:Invoke()
    b.onClick:RemoveListener(f)
    b.onClick:Invoke()
    record(b.onClick:GetListenerCount())
    b.onClick:RemoveAllListeners()
    b.onClick:Invoke()
    record(b.onClick:GetListenerCount(), b:Press())
    local s = go:AddComponent('Slider')
    s.onValueChanged:AddListener(function(v) record('v', v) end)
    s.maxValue = 10 s.wholeNumbers = true s.value = 3.4
    record(s.value)
  )");
  // The first invoke gives f and g, the second g alone. The slider's range is widened before its
  // value is set, and whole numbers turn 3.4 into 3 before the listener sees it, so it records 3
  // once.
  EXPECT_EQ(out, "f g g 1 0 true v 3 3");
}

}  // namespace

namespace {

// Colours are four-component vectors in C++: a Color value and a Vector4 give the same colour,
// whichever the script passes.
TEST_F(UiFacesTest, AColorValueIsReadAsTheColourItNames) {
  // Colours come back as vectors, so red is x and alpha is w. The fractions used are exact in
  // binary, which lets the recorded text match without rounding.
  EXPECT_EQ(lua.RunJoined(R"(
    local m = Material.New(Shader.Find('UI/Default'))
    m:SetColor('_C', Color.New(1, 0.5, 0.25, 1))
    local c = m:GetColor('_C')
    m.color = Color.New(0.5, 0, 0, 0.25)
    local img = GameObject.New('I'):AddComponent('Image')
    img.color = Color.New(0, 1, 0, 0.5)
    m:SetVector('_V', Vector4.New(1, 2, 3, 4))
    record(c.x, c.y, c.z, c.w, m.color.x, m.color.w, img.color.y, img.color.w, m:GetVector('_V').w)
  )"), "1 0.5 0.25 1 0.5 0.25 1 0.5 4");
}

}  // namespace
