// LuaUtils' layout group called from the real Lua runtime: the rectangle setters with their masks
// and selectors, what a missing object or part does, the float texts, the layout group setters
// and rebuilds, text and scroll settings, canvas points and the clone under a canvas.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/camera.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"
#include "support/lua_harness.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// Each test starts with a canvas, a 100 x 100 rectangle R at its centre and an object Plain
// without a rectangle. Both sides reach them: C++ through root and r, Lua through the globals U,
// go, rt and plain, so a test can call in Lua and check the result on the C++ object.
class LuaUtilsLayoutTest : public qrva::test::UiTest {
 protected:
  // The objects have to exist before the chunk runs, since it looks them up by name. The chunk
  // sets globals, not locals, because every later lua.Run is a separate chunk that relies on them.
  void SetUp() override {
    UiTest::SetUp();
    root = Canvas();
    r = RectOf(Rect("R", root, {0, 0}, {100, 100}, false));
    engine::GameObject::Create("Plain", root);
    lua.Run(R"(
      U = Assets.Code._Manager.LuaUtils
      go, rt, plain = GameObject.Find('R'), GameObject.Find('R'):GetComponent('RectTransform'), GameObject.Find('Plain')
    )");
  }
  // Gives the text of the error a chunk raised. An empty string means the chunk ran to its end,
  // which the tests use to assert that a call is ignored without complaint.
  std::string Error(const std::string& code) { return lua.RunError(code); }

  qrva::test::LuaHarness lua{true};
  GameObject* root = nullptr;
  // Points into R, which the scene owns. The tests write start values through it and read back
  // what Lua changed.
  RectTransform* r = nullptr;
};

// The last argument means three different things. SetSizeDelta takes a mask: 1 sets y, 2 sets x, 3
// both, and 0 or 4 set nothing. SetAnchorPosition knows 1 for y and 2 for x but is no mask for
// larger values, as 7 sets nothing. SetAnchoredPosByFlag is a selector, 0 for x and 1 for y, and
// ignores 2 and 3.
TEST_F(LuaUtilsLayoutTest, RectangleSettersByMaskAndSelector) {
  struct Case {
    const char* call;
    // Both properties are expected in every row, so a size call that moved the rectangle, or a
    // position call that resized it, fails too.
    glm::vec2 sizeDelta, anchored;
  } cases[] = {
      {"U.SetSizeDelta(rt, 7, 8, 1)", {100, 8}, {0, 0}},
      {"U.SetSizeDelta(rt, 7, 8, 2)", {7, 100}, {0, 0}},
      {"U.SetSizeDelta(rt, 7, 8, 3)", {7, 8}, {0, 0}},
      {"U.SetSizeDelta(rt, 7, 8, 0)", {100, 100}, {0, 0}},
      {"U.SetSizeDelta(rt, 7, 8, 4)", {100, 100}, {0, 0}},
      {"U.SetAnchorPosition(go, 7, 8, 1)", {100, 100}, {0, 8}},
      {"U.SetAnchorPosition(go, 7.5, 8, 2)", {100, 100}, {7.5f, 0}},
      {"U.SetAnchorPosition(go, 7, 8, 7)", {100, 100}, {0, 0}},
      {"U.SetAnchoredPosByFlag(go, 7, 8, 0)", {100, 100}, {7, 0}},
      {"U.SetAnchoredPosByFlag(go, 7, 8, 1)", {100, 100}, {0, 8}},
      {"U.SetAnchoredPosByFlag(go, 7, 8, 2)", {100, 100}, {0, 0}},
      {"U.SetAnchoredPosByFlag(go, 7, 8, 3)", {100, 100}, {0, 0}},
      // Integer arguments lose their fraction toward zero before they become floats.
      {"U.SetAnchoredPos(go, 7.9, -2.5)", {100, 100}, {7, -2}},
      {"U.SetPos(go, 5.5, 6)", {100, 100}, {5, 6}},
      {"U.AddAnchorPositionX(go, 2.5) U.AddAnchorPositionX(go, 1)", {100, 100}, {3.5f, 0}},
      {"U.SetRectTrSize(go, Vector2.New(3, 4))", {3, 4}, {0, 0}},
      // Lower-left (1, 2) and upper-right (3, 4) around the centre pivot.
      {"U.SetRectTrOffset(go, 1, 2, 3, 4)", {2, 2}, {2, 3}},
  };
  // The last row by numbers: the size is (3 - 1, 4 - 2) = (2, 2), and with the pivot at 0.5 the
  // position is the lower-left corner plus half of that, (1 + 1, 2 + 1) = (2, 3).
  for (const Case& c : cases) {
    // The reset makes the rows independent. Rows that expect no change compare with exactly these
    // start values, and the AddAnchorPositionX row adds 2.5 and 1 to a position that must begin at
    // 0.
    r->sizeDelta = {100, 100};
    r->anchoredPosition = {0, 0};
    lua.Run(c.call);
    EXPECT_EQ(r->sizeDelta, c.sizeDelta) << c.call;
    EXPECT_EQ(r->anchoredPosition, c.anchored) << c.call;
  }
  // Anchors and pivot change after the loop because the offset row above counts on the centre
  // pivot.
  lua.Run("U.SetRectTrAnchor(go, Vector2.New(0, 0.25), Vector2.New(1, 0.75)) U.SetRectTransfromPivot(go, 0, 1)");
  EXPECT_EQ(r->anchorMin, glm::vec2(0, 0.25f));
  EXPECT_EQ(r->anchorMax, glm::vec2(1, 0.75f));
  EXPECT_EQ(r->pivot, glm::vec2(0, 1));
  // The two getters read different things: GetAnchoredPos returns this stored position, while
  // GetRectTrSize returns the resolved size, in which the stretch between the anchors is added to
  // sizeDelta.
  r->anchoredPosition = {3, -4};
  r->sizeDelta = {100, 100};
  // The canvas covers 1280 x 720: the stretched rectangle is 1280 + 100 wide, 360 + 100 high.
  EXPECT_EQ(lua.RunJoined("local p, s = U.GetAnchoredPos(go), U.GetRectTrSize(go) record(p.x, p.y, s.x, s.y)"),
            "3 -4 1380 460");
}

// R has a rectangle and nothing else, so go serves for the missing layout group. It also serves
// for the missing canvas, although R lies under one: GetScreenLocalPoint wants the canvas on the
// object itself and does not search the parents.
TEST_F(LuaUtilsLayoutTest, MissingObjectsAndParts) {
  // An object without a rectangle: these four do nothing.
  for (const char* call : {"U.SetAnchorPosition(plain, 1, 2, 3)", "U.SetRectTrAnchor(plain, Vector2.zero, Vector2.one)",
                           "U.SetRectTrSize(plain, Vector2.one)", "U.SetRectTransfromPivot(plain, 0, 0)"})
    EXPECT_EQ(Error(call), "") << call;
  // The rest raise an error naming the operation, as does a missing object anywhere.
  struct Case {
    const char* call;
    // A fragment of the message, not the whole text, so the wording around it may change.
    const char* says;
  } cases[] = {
      {"U.SetAnchoredPos(plain, 1, 2)", "has no rectangle"},
      {"U.GetAnchoredPos(plain)", "has no rectangle"},
      {"U.SetLayoutGroupPadding(go, 1, 2, 3, 4)", "has no layout group"},
      {"U.GetScreenLocalPoint(go, Vector3.zero)", "has no canvas"},
      {"U.SetSizeDelta(nil, 1, 2, 3)", "no object"},
      {"U.SetAnchorPosition(nil, 1, 2, 3)", "no object"},
      {"U.GetWorldCornerToString(nil)", "no object"},
      {"U.CloneObjWithCanvas(nil)", "no object"},
      {"U.SetTextAlignment(nil, 1)", "no object"},
  };
  for (const Case& c : cases) {
    std::string e = Error(c.call);
    EXPECT_NE(e.find(c.says), std::string::npos) << c.call << ": " << e;
    // Cuts the operation's name out of the call: skip the two characters of "U." and stop before
    // the first parenthesis. For "U.SetSizeDelta(nil, 1, 2, 3)" the parenthesis is at 14, so 12
    // characters from 2 give "SetSizeDelta". A new row must therefore begin with "U.".
    std::string op = std::string(c.call).substr(2, std::string(c.call).find('(') - 2);
    EXPECT_NE(e.find(op), std::string::npos) << c.call << ": " << e;
  }
}

// Covers the two calls that return numbers as text: the corners joined by colons and the preferred
// size joined by a comma.
TEST_F(LuaUtilsLayoutTest, FloatTextsAreShortestAndReadBack) {
  // A root rectangle 1/3 wide, scaled by 0.1 and moved by 0.7: corners that print long.
  GameObject* go = GameObject::Create("Odd").get();
  auto* odd = go->AddComponent<RectTransform>();
  odd->sizeDelta = {1.0f / 3, 2};
  go->transform()->SetLocalScale({0.1f, 0.1f, 1});
  // Neighbouring floats near 0.1 lie about 7.5e-9 apart, so a shift of 1e-8 touches just the last
  // digits of the y corners. A text with too few digits would not read back to the same float.
  go->transform()->SetPosition({0.7f, -1e-8f, 0});
  auto c = odd->GetWorldCorners();
  std::string text = lua.RunJoined("record(U.GetWorldCornerToString(GameObject.Find('Odd'):GetComponent('RectTransform')))");
  // Each field reads back as exactly the float it came from, and is as short as that allows.
  float expect[4] = {c[0].x, c[0].y, c[2].x, c[2].y};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The last field has no colon after it, so find returns npos and the field runs to the end of
    // the text. Adding 1 to npos then wraps start to 0, but the loop is over by that point.
    size_t end = text.find(':', start);
    std::string field = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_EQ(std::strtof(field.c_str(), nullptr), expect[i]) << text;
    // A float needs at most 9 significant digits to read back exactly. With a sign, a leading zero
    // and the point, as in -0.123456789, that makes 12 characters.
    EXPECT_LE(field.size(), 12u) << text;
    EXPECT_EQ(field.find(','), std::string::npos) << text;
    start = end + 1;
  }
  // Whole numbers print without a decimal point. R is centred at (640, 360), so half of 100 to
  // each side gives 590 to 690 and 310 to 410.
  r->sizeDelta = {100, 100};
  EXPECT_EQ(lua.RunJoined("record(U.GetWorldCornerToString(rt))"), "590:310:690:410");

  // R becomes a column, so its preferred size now comes from its single child: no spacing is
  // added, and the fraction of 7.5 has to survive in the text.
  auto* column = root->transform()->Find("R")->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  column->childForceExpandWidth = column->childForceExpandHeight = false;
  GameObject* t = Rect("T", column->gameObject(), {0, 0}, {10, 10}, false);
  auto* text15 = t->AddComponent<engine::Text>();
  text15->fontSize = 15;
  text15->text = "a";  // 7.5 wide, 15 high
  EXPECT_EQ(lua.RunJoined("record(U.GetRectTrPreferredSizeImmediate(rt))"), "7.5,15");
}

// The column holds three items that prefer 50 x 30, spaced 5 apart. With padding 10 on each side
// it prefers 50 + 20 = 70 wide and 3 * 30 + 2 * 5 + 20 = 120 high.
TEST_F(LuaUtilsLayoutTest, GroupSettersAndRebuilds) {
  r->sizeDelta = {100, 200};
  auto* group = r->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  group->spacing = 5;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  for (int i = 0; i < 3; ++i) {
    auto* e = Rect("I" + std::to_string(i), r->gameObject(), {0, 0}, {1, 1}, false)->AddComponent<engine::LayoutElement>();
    e->preferredWidth = 50;
    e->preferredHeight = 30;
  }
  // Kept so that the record in use before the call can still be compared and read after the setter
  // has replaced it.
  auto old = group->padding;
  lua.Run("U.SetLayoutGroupPadding(go, 10, 10, 10, 10)");
  EXPECT_NE(group->padding, old);  // a new record, the old one untouched
  EXPECT_EQ(old->left, 0);
  EXPECT_EQ(lua.RunJoined("record(U.GetRectTrPreferredSizeImmediate(rt))"), "70,120");

  // The order carries meaning. 8 comes just before 9 and -1, so a value outside 0 to 8 that is
  // ignored shows as 8 again. The loop ends on 0, the upper left, which the position check below
  // needs: at 8 the 120 of content would sit at the bottom of the 200 high column, 80 lower.
  for (auto [flag, expect] : {std::pair{4, 4}, {8, 8}, {9, 8}, {-1, 8}, {0, 0}}) {
    lua.Run("U.SetLayoutGroupChildAlignment(go, " + std::to_string(flag) + ")");
    EXPECT_EQ(static_cast<int>(group->childAlignment), expect) << flag;
  }
  // UpdateContentFitter and ForceRebuildLayoutImmediate rebuild at once, without a frame.
  lua.Run("U.SetLayoutGroupPadding(go, 0, 0, 20, 0) U.ForceRebuildLayoutImmediate(rt)");
  // The item's centre lies 20 of top padding plus half its height below the column's top. The 15
  // also shows that the item was resized, since it was created 1 high and prefers 30.
  EXPECT_EQ(RectOf(GameObject::Find("I0").get())->anchoredPosition.y, -20 - 15);
  auto* fitter = r->gameObject()->AddComponent<engine::ContentSizeFitter>();
  // With just the vertical fit set, the call shrinks the height from 200 to the preferred 120.
  fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  lua.Run("U.UpdateContentFitter(go)");
  EXPECT_EQ(r->sizeDelta.y, 20 + 30 * 3 + 5 * 2);
}

// Enum values arrive from Lua as plain numbers, so the test pairs valid numbers with ones beyond
// the end of each list.
TEST_F(LuaUtilsLayoutTest, TextAndScrollSettings) {
  auto* text = r->gameObject()->AddComponent<engine::Text>();
  // t is a global because the next chunk uses it again.
  lua.Run("t = go:GetComponent('Text') U.SetTextAlignment(t, 7) U.SetTextHorAndVerOverflow(t, 1, 1)");
  EXPECT_EQ(text->alignment, engine::TextAnchor::LowerCenter);
  EXPECT_EQ(text->horizontalOverflow, engine::HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->verticalOverflow, engine::VerticalWrapMode::Overflow);
  // Values outside the lists leave what is set.
  lua.Run("U.SetTextAlignment(t, 9) U.SetTextHorAndVerOverflow(t, 0, 2)");
  EXPECT_EQ(text->alignment, engine::TextAnchor::LowerCenter);
  // The two overflow arguments are judged separately: 0 is valid and switches the horizontal mode
  // to Wrap, while the 2 beside it is ignored and the vertical mode stays at Overflow.
  EXPECT_EQ(text->horizontalOverflow, engine::HorizontalWrapMode::Wrap);
  EXPECT_EQ(text->verticalOverflow, engine::VerticalWrapMode::Overflow);

  GameObject* view = Rect("View", root, {0, 0}, {100, 100}, false);
  // The content must be larger than the view. That leaves 200 to scroll across and 400 down,
  // without which a normalized position of 0.25 or 0.75 would have no range to stand for.
  GameObject* content = Rect("Content", view, {0, 0}, {300, 500}, false);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = engine::HandleOf(RectOf(content));
  auto* fitter = view->AddComponent<engine::ContentSizeFitter>();
  auto* mask = view->AddComponent<engine::Mask>();
  lua.Run(R"(
    sr = GameObject.Find('View'):GetComponent('ScrollRect')
    U.ScrollVerticalNormalizedPosition(sr, 0.25) U.ScrollHorizontalNormalizedPosition(sr, 0.75)
  )");
  // Checked after both setters ran, so the horizontal one must not have disturbed the vertical
  // position.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.75f);
  EXPECT_EQ(scroll->velocity(), glm::vec2(0));
  EXPECT_EQ(lua.RunJoined("record(U.GetScrollVerticalNormalizedPosition(sr))"), "0.25");
  // The scroll view and the mask follow the flag and the fitter goes against it: the fitter is on
  // while scrolling is off, and off once scrolling is on.
  lua.Run("U.SetScrollViewState(GameObject.Find('View'), false)");
  EXPECT_FALSE(scroll->enabled());
  EXPECT_FALSE(mask->enabled());
  EXPECT_TRUE(fitter->enabled());
  // Plain has none of the three parts, and the call has to pass over that.
  lua.Run("U.SetScrollViewState(GameObject.Find('View'), true) U.SetScrollViewState(plain, true)");
  EXPECT_TRUE(scroll->enabled());
  EXPECT_TRUE(mask->enabled());
  EXPECT_FALSE(fitter->enabled());
}

// In overlay mode the local point is the screen point minus the canvas centre, (700 - 640, 400 -
// 360) = (60, 40), and the third coordinate plays no part.
TEST_F(LuaUtilsLayoutTest, ScreenPointsOnACanvas) {
  // Overlay: the 1280 x 720 canvas is centred on the screen.
  EXPECT_EQ(lua.RunJoined("local p = U.GetScreenLocalPoint(GameObject.Find('Canvas'), Vector3.New(700, 400, 9)) record(p.x, p.y)"),
            "60 40");
  // Camera mode: the point is seen through the canvas's world camera.
  GameObject* camGo = GameObject::Create("Cam").get();
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  auto* canvas = root->GetComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = engine::HandleOf(cam);
  glm::vec2 local;
  // The engine's own conversion supplies the reference. It must succeed before the comparison, as
  // local holds no result otherwise.
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(RectOf(root), {100, 200}, cam, local));
  auto xy = lua.Run("local p = U.GetScreenLocalPoint(GameObject.Find('Canvas'), Vector3.New(100, 200, 0)) record(p.x, p.y)");
  ASSERT_EQ(xy.size(), 2u);
  EXPECT_NEAR(std::stof(xy[0]), local.x, 1e-3);
  EXPECT_NEAR(std::stof(xy[1]), local.y, 1e-3);
  // Pins the reference to a known number, -540. Without this, Lua and C++ could agree on a wrong
  // point, because both would go through the same conversion.
  EXPECT_NEAR(local.x, 100 - 640, 1e-2);
}

// The copy is not placed beside the original directly. It goes into a new holder object with its
// own canvas, and the holder takes over the original's anchors and position.
TEST_F(LuaUtilsLayoutTest, CloneUnderACanvas) {
  GameObject* panel = Rect("Panel", root, {0, 0}, {400, 400}, false);
  GameObject* item = Rect("Item", panel, {12, 34}, {50, 60}, false);
  // Anchors that differ from the default, stretched in x and centred in y, show that the holder
  // copies them.
  RectOf(item)->anchorMin = {0, 0.5f};
  RectOf(item)->anchorMax = {1, 0.5f};
  Rect("Child", item, {0, 0}, {5, 5});
  lua.Run("copy = U.CloneObjWithCanvas(GameObject.Find('Item'))");
  // The false in the expected text answers isnull, so the holder does have a canvas. The copy
  // keeps its own height of 60 and its child, and the holder's scale is 1.
  EXPECT_EQ(lua.RunJoined(R"(
    local holder = copy.transform.parent.gameObject
    local hr = holder:GetComponent('RectTransform')
    record(copy.name, copy.transform.childCount, holder.name, holder.layer, holder.transform.parent.gameObject.name,
           hostlib.isnull(holder:GetComponent('Canvas')), hr.anchorMin.x, hr.anchorMax.x, hr.anchoredPosition.x,
           hr.anchoredPosition.y, holder.transform.localScale.x, copy:GetComponent('RectTransform').sizeDelta.y)
  )"), "Item(Clone) 1 canvasObj 5 Panel false 0 1 12 34 1 60");
  // The original and the holder: the copy is one level further down and does not count here.
  EXPECT_EQ(panel->transform()->childCount(), 2);
}

// The layout script of the Lua bundle, built once and stepped once a frame until it is done.
TEST_F(LuaUtilsLayoutTest, LayoutScriptEndToEnd) {
  std::ifstream in(std::string(QRVA_SOURCE_DIR) + "/tests/ui/scripts/ui_layouttest.lua");
  std::stringstream code;
  code << in.rdbuf();
  // A file that could not be opened leaves the stream empty, so the test stops here and not at a
  // confusing Lua error.
  ASSERT_FALSE(code.str().empty());
  lua.AddFile("ui/layouttest", code.str());
  lua.Run("T = require 'ui.layouttest' T.Build()");
  // Ten frames is the limit. A script that never sets T.done leaves the loop anyway and then fails
  // on its log, where an open loop would hang.
  for (int i = 0; i < 10 && lua.RunJoined("record(T.done)") != "true"; ++i) {
    // The frame runs before the script's step, so Update sees what the frame's layout pass has
    // done.
    Frames(1);
    lua.Run("T.Update()");
  }
  // The column's item 1 sits 10 in from the upper left of the 200 x 300 column at the centre of
  // the 1280 x 720 canvas (column corners -100..100, -150..150 around 640, 360).
  EXPECT_EQ(lua.RunJoined("record(table.concat(T.log, ', '))"),
            "padding 10 20, preferred 70,120, item1 550:470:600:500, lower right 165 -275 align 8, "
            "label before 100 100, label fitted 30 20, label refitted 80 20, unpadded 50,100");
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 0);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 0);
}

}  // namespace
