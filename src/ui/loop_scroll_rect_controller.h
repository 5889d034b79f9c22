// A recycling list on a scroll view: just enough cells for the viewport plus one spare row,
// created a few a frame by a task on the shared task host, laid out on a grid; while the view
// scrolls, whole rows move from one end of the list to the other and Lua refills them. Lua gives
// the cell template, the entry count and the functions that set up, fill and tear down a cell.
// Main thread.
#pragma once

#include <list>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "lua/lua_ref.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

class LoopScrollRectController : public engine::Component {
 public:
  // Numbered as the layouts and the scripts store them.
  enum class AdapationType { ModifyColumns = 0, ModifyColumnsCenter = 1, FixedColumns = 2, FixedColumnsCenter = 3 };
  using Cell = engine::Handle<engine::GameObject>;

  glm::vec2 cellSize{100, 100};
  glm::vec2 cellOffset{0, 0};
  glm::vec2 viewOffset{0, 0};
  int numberOfColumns = 1;
  AdapationType adapationType = AdapationType::FixedColumns;
  lua::LuaFunction initItemFunc;
  lua::LuaFunction updateItemFunc;
  lua::LuaFunction compteteFunc;  // spelled as the scripts know it
  lua::LuaFunction destroyItemFunc;
  Cell cellTemplate;
  engine::Handle<engine::ScrollRect> scrollRect;
  int cellsTotalCount = 0;
  int dataCount = 0;
  int visibleCellsRowCount = 0;
  int firstVisibleIndex = 0;
  int preFirstVisibleIndex = 0;
  std::list<Cell> localCellsPool;
  std::list<Cell> cellsInUse;
  bool isInit = false;
  glm::vec2 contentPos{0, 0};
  int waitFrameFlag = 1;

  // Raises for a cell pitch (size + offset) of 0 or less along the list, or across it when the
  // column count adapts to the viewport, and for an object without a scroll view.
  void Init(engine::GameObject* cellTemplate, int count, lua::LuaFunction func1 = {}, lua::LuaFunction func2 = {},
            lua::LuaFunction func3 = {});
  void refresh();
  void DestoryAllItem();  // spelled as the scripts know it
  void SetWaitFrameFlag(int flag) { waitFrameFlag = flag; }
  void SetCompleteFunc(lua::LuaFunction f) { compteteFunc = std::move(f); }
  bool creating() const { return task_.IsRunning(); }

  void OnDestroy() override;

 private:
  bool vertical() const;
  // At least one column, whatever Lua or the adaptation set.
  int Columns() const { return numberOfColumns < 1 ? 1 : numberOfColumns; }
  float AlongPitch() const;
  int Rows() const;
  engine::RectTransform* Content() const;
  void Layout();
  void SizeContent();
  void Place(engine::GameObject* cell, int k) const;
  void Show(int k, bool forward);
  void ReturnCells();
  void FitPool();
  void StopTask();
  void OnScroll();
  void RefillRow(int q, bool forward);
  static engine::Routine Create(engine::Handle<LoopScrollRectController> self, int m);

  engine::RoutineHandle task_;
};
