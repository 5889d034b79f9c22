/*
 * Checks a scroll list that serves many entries with a small set of reused cells. The fixture
 * builds the list, its content and a cell template, and Lua callbacks record which entry each cell
 * was last given. Tests set columns, offsets and the wait flag first, because Init works out the
 * layout from them, then move the content by hand and compare the Lua log with the controller's
 * counters. With a row pitch of 110 in a height of 500, five rows are visible and one more is
 * kept, so two columns need 12 cells.
 */
#include "ui/loop_scroll_rect_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_types.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"

namespace {

using engine::GameObject;
using C = LoopScrollRectController;

// A vertical list 200 x 500 with cells of 100 x 100 and gaps of 10, and Lua functions that note
// what they are given: `shown` maps an entry to its cell's name, `log` lists the calls.
class LoopListTest : public qrva::test::EngineTest {
 protected:
  // Unrestricted movement lets a test place the content past either end without the scroll view
  // pulling it back.
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    list = GameObject::Create("list");
    auto* rt = list->AddComponent<engine::RectTransform>();
    rt->sizeDelta = glm::vec2(200, 500);
    sr = list->AddComponent<engine::ScrollRect>();
    auto content = GameObject::Create("content", list);
    sr->content = engine::HandleOf(content->AddComponent<engine::RectTransform>());
    sr->horizontal = false;
    sr->movementType = engine::ScrollRect::MovementType::Unrestricted;
    c = list->AddComponent<C>();
    c->cellSize = glm::vec2(100, 100);
    c->cellOffset = glm::vec2(10, 10);
    tpl = GameObject::Create("cell");
    tpl->AddComponent<engine::RectTransform>();
    lua.Run(R"(
      log, shown, made = {}, {}, 0
      function init(cell) made = made + 1 cell.name = 'c' .. made log[#log + 1] = 'init' end
      function update(cell, k) shown[k] = cell.name log[#log + 1] = k end
      function destroy(cell) log[#log + 1] = 'destroy' end
      function complete() log[#log + 1] = 'complete' end
    )");
  }
  // The pop takes the global off the Lua stack again, so repeated calls leave the stack level.
  lua::LuaFunction Fn(const char* name) {
    lua_getglobal(lua.L(), name);
    lua::LuaFunction f(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return f;
  }
  void Init(int count) { c->Init(tpl.get(), count, Fn("init"), Fn("update"), Fn("destroy")); }
  std::string Lua(const std::string& expr) { return lua.RunJoined("record(" + expr + ")"); }
  // Sets the position and raises the event itself, so no frame has to pass. The event's argument
  // stays zero, which means the row has to come from the content's position.
  void ScrollTo(float y) {
    sr->content->anchoredPosition.y = y;
    sr->onValueChanged.Invoke(glm::vec2(0));
  }
  int Made() { return std::stoi(Lua("made")); }

  qrva::test::LuaHarness lua{true};
  engine::Handle<GameObject> list, tpl;
  engine::ScrollRect* sr = nullptr;
  C* c = nullptr;
};

// Seven entries in two columns fill four rows: 4 x 110 - 10 = 430, with no gap after the last. The
// second Init keeps the seven cells and adds five. The log then holds 7 + 7 calls from the first
// Init and 5 + 12 from the second, 31 in all.
TEST_F(LoopListTest, LayoutCountsAndContentSize) {
  c->numberOfColumns = 2;
  c->SetWaitFrameFlag(0);
  Init(7);
  EXPECT_EQ(c->visibleCellsRowCount, 5);
  EXPECT_EQ(c->cellsTotalCount, 12);
  EXPECT_FLOAT_EQ(sr->content->sizeDelta.y, 430);  // 4 rows
  EXPECT_EQ(Made(), 7);
  Init(1000);
  EXPECT_EQ(Made(), 12);
  EXPECT_EQ(Lua("shown[11], #log"), "c12 31");
}

// The six log entries are three inits and three updates; scrolling adds none, since every entry
// already has a cell.
TEST_F(LoopListTest, FewEntriesMakeFewCellsAndDoNotScroll) {
  c->numberOfColumns = 2;
  Init(3);
  Frames(5);
  EXPECT_EQ(Made(), 3);
  ScrollTo(300);
  EXPECT_EQ(Lua("#log"), "6");
  // A column count below 1 is taken as 1: three rows of one cell.
  c->numberOfColumns = 0;
  // The third row starts at -2 x 110 = -220, and the content is 3 x 110 - 10 = 320 high.
  c->refresh();
  ASSERT_EQ(c->cellsInUse.size(), 3u);
  EXPECT_FLOAT_EQ(c->cellsInUse.back()->GetComponent<engine::RectTransform>()->anchoredPosition.y, -220);
  EXPECT_FLOAT_EQ(sr->content->sizeDelta.y, 320);
}

// The flag is the number of cells made per step: five inside Init, five in the next frame and the
// last two in the one after, which also calls the complete function. The scroll view stays
// disabled until then.
TEST_F(LoopListTest, CellsAppearInFramesOfWaitFrameFlag) {
  c->numberOfColumns = 2;
  c->SetWaitFrameFlag(5);
  c->SetCompleteFunc(Fn("complete"));
  Init(1000);
  EXPECT_EQ(Made(), 5);
  EXPECT_FALSE(sr->enabled());
  Frames(1);
  EXPECT_EQ(Made(), 10);
  EXPECT_EQ(Lua("log[#log]"), "9");
  Frames(1);
  EXPECT_EQ(Made(), 12);
  EXPECT_EQ(Lua("log[#log]"), "complete");
  EXPECT_TRUE(sr->enabled());
}

TEST_F(LoopListTest, ScrollToTheEndAndBack) {
  c->numberOfColumns = 2;
  c->SetWaitFrameFlag(0);
  Init(40);  // 20 rows, 6 of them in cells
  // 775 / 110 is just over 7, so row 7 comes first and the six rows of cells hold entries 14 to
  // 25.
  ScrollTo(110 * 7 + 5);
  EXPECT_EQ(c->preFirstVisibleIndex, 7);
  // shown is never cleared, so the test asks for entries beyond the first 12, which only scrolling
  // can have filled.
  EXPECT_EQ(Lua("shown[14] ~= nil, shown[25] ~= nil"), "true true");
  ScrollTo(110 * 30);  // past the end: the last first row is 20 - 5 - 1
  EXPECT_EQ(c->preFirstVisibleIndex, 14);
  EXPECT_EQ(Lua("shown[39] ~= nil"), "true");
  lua.Run("log = {}");
  ScrollTo(0);
  EXPECT_EQ(c->preFirstVisibleIndex, 0);
  // Fourteen rows refilled backwards, two cells each, ending with row 0; entry 0 sits first.
  EXPECT_EQ(Lua("#log, log[#log - 1], log[#log]"), "28 0 1");
  for (auto& cell : c->cellsInUse) {
    if (cell->GetComponent<engine::RectTransform>()->anchoredPosition == glm::vec2(0, 0)) {
      EXPECT_EQ(cell->GetName(), Lua("shown[0]"));
    }
  }
  // Scrolling both ways reuses the 12 cells and makes no new one.
  EXPECT_EQ(Made(), 12);
}

TEST_F(LoopListTest, RefreshAfterScrollingRefillsTheRowsInView) {
  c->numberOfColumns = 2;
  c->SetWaitFrameFlag(0);
  Init(40);
  ScrollTo(110 * 7 + 5);
  // Clearing the log leaves just the refresh: 12 updates, from entry 14 to entry 25, and not from
  // the top of the list.
  lua.Run("log = {}");
  c->refresh();
  EXPECT_EQ(Lua("log[1], log[12]"), "14 25");
  EXPECT_EQ(c->firstVisibleIndex, 7);
}

TEST_F(LoopListTest, CentredFixedColumns) {
  c->numberOfColumns = 3;
  c->adapationType = C::AdapationType::FixedColumnsCenter;
  list->GetComponent<engine::RectTransform>()->sizeDelta = glm::vec2(500, 500);
  c->SetWaitFrameFlag(0);
  Init(9);
  // Three columns take 3 x 100 + 2 x 10 = 320 of the 500, and half of the remaining 180 is 90.
  EXPECT_FLOAT_EQ(c->cellsInUse.front()->GetComponent<engine::RectTransform>()->anchoredPosition.x, 90);
  // ModifyColumns on a viewport narrower than a cell still makes one column.
  c->adapationType = C::AdapationType::ModifyColumns;
  list->GetComponent<engine::RectTransform>()->sizeDelta = glm::vec2(50, 500);
  Init(9);
  EXPECT_EQ(c->numberOfColumns, 1);
  // ModifyColumnsCenter adds its growth to the offset again on every Init (kept): 2 columns in
  // 230, each Init adding (115 - 100) / 2.
  c->adapationType = C::AdapationType::ModifyColumnsCenter;
  list->GetComponent<engine::RectTransform>()->sizeDelta = glm::vec2(230, 500);
  Init(9);
  EXPECT_EQ(c->numberOfColumns, 2);
  // 10 + 7.5 = 17.5 here, and 17.5 + 7.5 = 25 after the next Init.
  EXPECT_FLOAT_EQ(c->cellOffset.x, 17.5f);
  Init(9);
  EXPECT_FLOAT_EQ(c->cellOffset.x, 25);
}

TEST_F(LoopListTest, PitchesOfZeroAreRefused) {
  // The row pitch is 100 - 100 = 0, which would leave no valid row to divide by.
  c->cellOffset = glm::vec2(10, -100);
  EXPECT_THROW(Init(10), std::invalid_argument);
  c->cellOffset = glm::vec2(-100, 10);
  c->adapationType = C::AdapationType::ModifyColumnsCenter;
  EXPECT_THROW(Init(10), std::invalid_argument);
  // With fixed columns the same zero column pitch is accepted, as the Init below shows.
  c->adapationType = C::AdapationType::FixedColumns;
  c->SetWaitFrameFlag(0);
  Init(100);
  // Changed after Init: the scroll handler does nothing.
  c->cellSize.y = -10;
  ScrollTo(500);
  EXPECT_EQ(c->preFirstVisibleIndex, 0);
  // And from Lua the refusal is a Lua error.
  lua::Push(lua.L(), c);
  lua_setglobal(lua.L(), "list");
  EXPECT_NE(lua.RunError("list:Init(nil, 10)"), "");
}

TEST_F(LoopListTest, DestroyedDuringCreationMakesNoMoreCells) {
  c->numberOfColumns = 2;
  c->SetCompleteFunc(Fn("complete"));
  Init(100);
  EXPECT_EQ(Made(), 1);
  // Destroys the component and not its object; c dangles from here on and must not be used. The
  // two log entries are the first cell's init and update, so neither the destroy nor the complete
  // function ran.
  GameObject::DestroyImmediate(c);
  Frames(20);
  EXPECT_EQ(Made(), 1);
  EXPECT_EQ(Lua("#log"), "2");
}

TEST_F(LoopListTest, DestroyAllItems) {
  c->DestoryAllItem();  // before any Init: nothing
  EXPECT_FALSE(c->isInit);
  c->SetWaitFrameFlag(0);
  Init(10);
  lua.Run("log = {}");
  c->DestoryAllItem();
  // Six rows of one cell each give six destroy calls. The list still counts as initialised
  // afterwards, but with no entries.
  EXPECT_EQ(Lua("#log, log[1]"), "6 destroy");
  EXPECT_TRUE(c->isInit);
  EXPECT_EQ(c->dataCount, 0);
  // The children are counted a frame later, so that objects whose removal waits for the end of the
  // frame are gone.
  Frames(1);
  EXPECT_EQ(sr->content->transform()->childCount(), 0);
}

}  // namespace
