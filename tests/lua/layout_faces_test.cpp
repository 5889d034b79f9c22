// The Lua faces of the UI layout: the padding record shared with its group, groups, elements and
// fitters added by name, the rebuilder's statics, and the values the faces refuse.
#include <gtest/gtest.h>

#include "engine/ui/ui_fixture.h"
#include "support/lua_harness.h"

namespace {

class LayoutFacesTest : public qrva::test::UiTest {
 protected:
  qrva::test::LuaHarness lua{true};
};

// Builds a row of two 20-wide children with left padding 4 and spacing 6, forces a rebuild, then
// lets a fitter size the row. A rebuild is forced before each reading of layout results, because
// the test runs no frames.
TEST_F(LayoutFacesTest, GroupsElementsFittersAndTheRebuilder) {
  auto out = lua.RunJoined(R"(
    local root = GameObject.New('Row')
    local rt = root:AddComponent('RectTransform')
    rt.sizeDelta = Vector2.New(300, 40)
    local row = root:AddComponent('HorizontalLayoutGroup')
    local pad = row.padding
    pad.left, pad.top = 4, 2
    record(row.padding == pad, row.padding.horizontal, row.childAlignment, row.childControlWidth, row.childForceExpandWidth)
    row.childForceExpandWidth, row.spacing = false, 6
    for i = 1, 2 do
      local c = GameObject.New('C' .. i)
      c.transform:SetParent(root.transform, false)
      c:AddComponent('RectTransform')
      c:AddComponent('LayoutElement').preferredWidth = 20
    end
    UI.LayoutRebuilder.ForceRebuildLayoutImmediate(rt)
    record(row.preferredWidth, row.minWidth, row.flexibleHeight, GameObject.Find('C2'):GetComponent('RectTransform').anchoredPosition.x)
    local fitter = root:AddComponent('ContentSizeFitter')
    fitter.horizontalFit = 2
    UI.LayoutRebuilder.ForceRebuildLayoutImmediate(rt)
    record(fitter.horizontalFit, fitter.verticalFit, rt.sizeDelta.x)
    row.padding = UI.RectOffset.New(1, 2, 3, 4)
    record(row.padding.left, row.padding.right, row.padding.top, row.padding.bottom, pad.left)
  )");
  // Preferred width is 4 + 20 + 6 + 20 = 50, and minimum width is 4 + 6 = 10. The second child
  // starts at 30 and its centre lies at 40. The fitter then sets the width from 300 to 50. The
  // last 4 shows that assigning a new padding leaves the old record untouched.
  EXPECT_EQ(out, "true 4 0 true true 50 10 1 40 2 0 50 1 2 3 4 4");
}

// g and f are globals so that the separate chunks below can reach them.
TEST_F(LayoutFacesTest, RefusedValues) {
  lua.Run(R"(
    local go = GameObject.New('G')
    go:AddComponent('RectTransform')
    g = go:AddComponent('VerticalLayoutGroup')
    f = go:AddComponent('ContentSizeFitter')
  )");
  for (const char* code : {"g.childAlignment = 9", "g.childAlignment = -1", "g.padding = nil", "f.verticalFit = 3",
                           "UI.LayoutRebuilder.ForceRebuildLayoutImmediate(nil)"})
    EXPECT_NE(lua.RunError(code), "") << code;
  // A refused assignment must change nothing: the enums still read 0 and the padding is still a
  // usable record.
  EXPECT_EQ(lua.RunJoined("record(g.childAlignment, f.verticalFit, g.padding.left)"), "0 0 0");
}

}  // namespace
