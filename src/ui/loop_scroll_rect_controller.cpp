/*
 * Entries are shown through a window of cells that move between two lists: localCellsPool holds
 * idle cells and cellsInUse the placed ones, row by row. Init checks the pitch, sizes the grid in
 * Layout, returns the cells and lets FitPool destroy a surplus or start Create for a shortage.
 * Afterwards OnScroll turns the content position into a first row and calls RefillRow for each row
 * crossed. Show takes a cell from the pool, places it and passes it to updateItemFunc, so cells
 * must be back in the pool before they can be shown again.
 */
#include "ui/loop_scroll_rect_controller.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "core/coroutine_creator.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

using engine::GameObject;

bool LoopScrollRectController::vertical() const {
  engine::ScrollRect* sr = scrollRect.get();
  return !(sr && sr->horizontal);
}

float LoopScrollRectController::AlongPitch() const {
  return vertical() ? cellSize.y + cellOffset.y : cellSize.x + cellOffset.x;
}

int LoopScrollRectController::Rows() const {
  return static_cast<int>(std::ceil(static_cast<double>(dataCount) / Columns()));
}

engine::RectTransform* LoopScrollRectController::Content() const {
  engine::ScrollRect* sr = scrollRect.get();
  return sr ? sr->content.get() : nullptr;
}

void LoopScrollRectController::Init(GameObject* tpl, int count, lua::LuaFunction func1, lua::LuaFunction func2,
                                    lua::LuaFunction func3) {
  // Skipped once the scroll view is known, so repeated Init calls don't stack listeners and
  // contentPos keeps the position from before the list moved it.
  if (!scrollRect) {
    auto* sr = GetComponent<engine::ScrollRect>();
    if (!sr || !sr->content) throw std::invalid_argument("the object has no scroll view with a content");
    scrollRect = engine::HandleOf(sr);
    contentPos = sr->content->anchoredPosition;
    auto self = engine::HandleOf(this);
    sr->onValueChanged.AddListener([self](glm::vec2) {
      if (auto* c = self.get()) c->OnScroll();
    });
  }
  // A pitch of zero would divide by zero and ask for endless cells.
  const int a = vertical() ? 1 : 0;
  const bool adapts = adapationType == AdapationType::ModifyColumns || adapationType == AdapationType::ModifyColumnsCenter;
  if (cellSize[a] + cellOffset[a] <= 0) throw std::invalid_argument("the cell pitch along the list is 0 or less");
  if (adapts && cellSize[1 - a] + cellOffset[1 - a] <= 0)
    throw std::invalid_argument("the cell pitch across the list is 0 or less");

  engine::ScrollRect* sr = scrollRect.get();
  // A running build would go on adding cells for the old count. Stopping it also skips its last
  // step, which enables the scroll view, so that is done here.
  if (task_.IsRunning()) {
    StopTask();
    sr->SetEnabled(true);
  }
  firstVisibleIndex = preFirstVisibleIndex = 0;
  sr->StopMovement();
  destroyItemFunc = std::move(func3);
  cellTemplate = engine::HandleOf(tpl);
  dataCount = count;
  initItemFunc = std::move(func1);
  updateItemFunc = std::move(func2);
  Layout();
  ReturnCells();
  FitPool();
  if (auto* content = Content()) content->anchoredPosition = contentPos;
  SizeContent();
  isInit = true;
}

void LoopScrollRectController::Layout() {
  engine::ScrollRect* sr = scrollRect.get();
  engine::RectTransform* view = sr->viewport ? sr->viewport.get() : GetComponent<engine::RectTransform>();
  const glm::vec2 extent = view ? view->size() : glm::vec2(0);
  const int a = vertical() ? 1 : 0;  // along
  const int x = 1 - a;                // across
  // n cells need n sizes but n - 1 gaps, so one offset is added to the extent: 450 with size 100
  // and offset 10 gives 460 / 110, rounded up to 5 rows.
  visibleCellsRowCount =
      static_cast<int>(std::ceil((extent[a] + cellOffset[a]) / (cellOffset[a] + cellSize[a])));
  switch (adapationType) {
    case AdapationType::ModifyColumns:
    case AdapationType::ModifyColumnsCenter:
      numberOfColumns = static_cast<int>((extent[x] + cellOffset[x]) / (cellSize[x] + cellOffset[x]));
      // Stored back as at least 1, since the centring below divides by it.
      numberOfColumns = Columns();
      // The growth adds to the current offset, so every Init adds it again (kept as the screens know it).
      if (adapationType == AdapationType::ModifyColumnsCenter)
        cellOffset[x] += (extent[x] / numberOfColumns - cellSize[x]) * 0.5f;
      break;
    case AdapationType::FixedColumns: break;
    case AdapationType::FixedColumnsCenter:
      // Centres the grid: extent 320, size 90, offset 10 and 3 columns give (10 + 320 - 300) / 2 =
      // 15 on either side of a grid 290 wide.
      viewOffset[x] = (cellOffset[x] + (extent[x] - (cellSize[x] + cellOffset[x]) * Columns())) * 0.5f;
      viewOffset[a] = 0;
      break;
  }
  cellsTotalCount = Columns() * (visibleCellsRowCount + 1);
}

void LoopScrollRectController::SizeContent() {
  engine::RectTransform* content = Content();
  if (!content) return;
  const int a = vertical() ? 1 : 0;
  const float rows = std::ceil(static_cast<float>(dataCount) / Columns());
  content->sizeDelta[a] = cellSize[a] * rows + cellOffset[a] * (rows - 1);
}

// Entry 7 in 3 columns is column 1, row 2; with a pitch of 110 and no view offset a vertical list
// puts it at (110, -220). Y falls with the rows because Create anchors cells to the top left
// corner.
void LoopScrollRectController::Place(GameObject* cell, int k) const {
  auto* rt = cell->GetComponent<engine::RectTransform>();
  if (!rt) return;
  const int c = k % Columns();
  const int r = k / Columns();
  const glm::vec2 pitch = cellSize + cellOffset;
  if (vertical()) rt->anchoredPosition = glm::vec2(viewOffset.x + pitch.x * c, viewOffset.y - pitch.y * r);
  else rt->anchoredPosition = glm::vec2(viewOffset.x + pitch.x * r, viewOffset.y - pitch.y * c);
}

void LoopScrollRectController::Show(int k, bool forward) {
  while (!localCellsPool.empty() && !localCellsPool.front()) localCellsPool.pop_front();  // destroyed from outside
  if (localCellsPool.empty()) return;
  // Cells move between the lists by splicing: scrolling allocates nothing.
  auto to = forward ? cellsInUse.end() : cellsInUse.begin();
  cellsInUse.splice(to, localCellsPool, localCellsPool.begin());
  GameObject* cell = (forward ? cellsInUse.back() : cellsInUse.front()).get();
  Place(cell, k);
  // The cell stays in cellsInUse, hidden, so a row refilled while scrolling keeps one cell per
  // column: 10 entries in 3 columns leave 10 and 11 hidden.
  if (k >= dataCount) {
    cell->SetActive(false);
    return;
  }
  cell->SetActive(true);
  if (updateItemFunc) updateItemFunc(cell, k);
}

void LoopScrollRectController::ReturnCells() {
  while (!cellsInUse.empty()) {
    auto last = std::prev(cellsInUse.end());
    if (!*last) {
      cellsInUse.erase(last);
      continue;
    }
    (*last)->SetActive(false);
    localCellsPool.splice(localCellsPool.end(), cellsInUse, last);
  }
}

void LoopScrollRectController::FitPool() {
  const int shown = std::min(dataCount, cellsTotalCount);
  const int n = static_cast<int>(localCellsPool.size() + cellsInUse.size()) - shown;
  if (n < 0) {
    scrollRect->SetEnabled(false);
    const int have = static_cast<int>(localCellsPool.size());
    for (int k = 0; k < have; ++k) Show(k, true);
    task_ = CoroutineCreator::Start(Create(engine::HandleOf(this), -n));
    return;
  }
  // destroyItemFunc sees a live cell before it is destroyed; a dead handle counts towards the
  // surplus but gets no call.
  for (int i = 0; i < n && !localCellsPool.empty(); ++i) {
    Cell cell = localCellsPool.back();
    localCellsPool.pop_back();
    if (!cell) continue;
    if (destroyItemFunc) destroyItemFunc(cell.get());
    GameObject::Destroy(cell);
  }
  for (int k = 0; k < shown; ++k) Show(k, true);
}

engine::Routine LoopScrollRectController::Create(engine::Handle<LoopScrollRectController> self, int m) {
  // FitPool has already shown the reused cells, so new ones continue at the next entry.
  const int startIndex = static_cast<int>(self->cellsInUse.size());
  for (int i = 0; i < m; ++i) {
    LoopScrollRectController* c = self.get();
    GameObject* tpl = c->cellTemplate.get();
    engine::RectTransform* content = c->Content();
    if (!tpl || !content) throw std::runtime_error("the cell template or the content is gone");
    Cell cell = engine::Instantiate(tpl, content->transform(), false);
    if (auto* rt = cell->GetComponent<engine::RectTransform>()) rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0, 1);
    c->localCellsPool.push_back(cell);
    if (c->initItemFunc) c->initItemFunc(cell.get());
    c->Show(startIndex + i, true);
    // Read again for each cell, so Lua can change the pace during a build: 2 waits a frame after
    // every second cell, 0 doesn't wait.
    const int every = std::abs(c->waitFrameFlag);
    if (every != 0 && (i + 1) % every == 0) {
      co_await engine::NextFrame{};
      // Destroyed meanwhile: stop building into a list that is gone.
      if (!self) co_return;
    }
  }
  LoopScrollRectController* c = self.get();
  if (auto* sr = c->scrollRect.get()) sr->SetEnabled(true);
  // Cleared before the callback, so creating() is already false there and an Init called from it
  // keeps the task it starts.
  c->task_ = {};
  if (c->compteteFunc) c->compteteFunc();
}

void LoopScrollRectController::StopTask() {
  if (task_.IsRunning()) CoroutineCreator::Stop(task_);
  task_ = {};
}

void LoopScrollRectController::OnScroll() {
  if (cellsTotalCount >= dataCount) return;
  const float pitch = AlongPitch();
  if (pitch <= 0) return;  // Lua changed the cells after Init
  engine::RectTransform* content = Content();
  if (!content) return;
  int first = vertical() ? static_cast<int>(content->anchoredPosition.y / pitch)
                         : static_cast<int>(-content->anchoredPosition.x / pitch);
  // The first row stops at s - 1 because the window has a spare row: 20 rows with 5 visible give s
  // = 15, and rows 14 to 19 fill it.
  const int s = Rows() - visibleCellsRowCount;
  if (first < 0) first = 0;
  if (s < 1) first = 0;
  else if (first >= s) first = s - 1;
  const int old = preFirstVisibleIndex;
  if (first == old) return;
  const int d = first > old ? 1 : -1;
  for (int j = 1; j <= std::abs(first - old); ++j) RefillRow(old + d * j, d > 0);
  preFirstVisibleIndex = first;
  // Kept in step so that refresh() refills the rows in view.
  firstVisibleIndex = first;
}

void LoopScrollRectController::RefillRow(int q, bool forward) {
  const int cols = Columns();
  // With 3 columns and 18 cells, going forward to q = 1 shows entries 18 to 20, just past the old
  // window of 0 to 17; going back to q = 0 shows 0 to 2.
  const int start = forward ? cellsTotalCount + cols * (q - 1) : q * cols;
  for (int i = 0; i < cols; ++i) {
    if (!cellsInUse.empty()) {
      if (forward) localCellsPool.splice(localCellsPool.end(), cellsInUse, cellsInUse.begin());
      else localCellsPool.splice(localCellsPool.begin(), cellsInUse, std::prev(cellsInUse.end()));
    }
    Show(start + i, forward);
  }
}

void LoopScrollRectController::refresh() {
  const int rows = Rows();
  // Lua may have changed dataCount: 12 rows with 5 visible cap the first row at 6, so the window
  // ends on the last row.
  if (rows > visibleCellsRowCount) firstVisibleIndex = std::min(firstVisibleIndex, rows - (visibleCellsRowCount + 1));
  preFirstVisibleIndex = firstVisibleIndex;
  ReturnCells();
  SizeContent();
  const int start = firstVisibleIndex * Columns();
  const int n = std::min(cellsTotalCount, dataCount - start);
  for (int k = start; k < start + n; ++k) Show(k, true);
}

void LoopScrollRectController::DestoryAllItem() {
  if (!isInit) return;
  if (auto* sr = scrollRect.get()) sr->StopMovement();
  StopTask();
  ReturnCells();
  // A total of 0 makes FitPool treat the whole pool as surplus. The Lua functions are cleared
  // afterwards, since it calls destroyItemFunc.
  cellsTotalCount = 0;
  FitPool();
  destroyItemFunc = {};
  initItemFunc = {};
  updateItemFunc = {};
  dataCount = 0;
}

// The task stops before the Lua functions are released, as Create calls them while it builds.
void LoopScrollRectController::OnDestroy() {
  StopTask();
  for (lua::LuaFunction* f : {&initItemFunc, &updateItemFunc, &compteteFunc, &destroyItemFunc}) f->Release();
}
