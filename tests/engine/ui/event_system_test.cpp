// The event system's order of pointer events, frame by frame, for taps, short moves, drags that
// end on and off their object, a drag that a scroll view above takes, the mouse and touches; and
// the hits behind it (sorting, masks, canvas groups).
#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_fixture.h"

namespace {

using engine::BaseEventData;
using engine::InputDriver;
using engine::PointerEvent;

// Plays scripted pointer input against a panel and a scroll view on a canvas and compares the
// resulting event log with exact strings. Recorders on the objects append to g_log through Note,
// and Play runs one step a frame and closes each frame with a bar, so a row checks both the order
// of events and the frame they fall in. The log is shared by the recorders and the fixture and
// must be cleared before a script. Further tests read the touch list, raycast hits, scroll
// position and selection directly.
std::string g_log;
void Note(const char* what, const engine::Component* c) { g_log += std::string(what) + ":" + c->gameObject()->GetName() + " "; }

// Every kind of event.
class Recorder : public engine::EventTrigger {
 public:
  void OnPointerEnter(PointerEvent&) override { Note("enter", this); }
  void OnPointerExit(PointerEvent&) override { Note("exit", this); }
  void OnPointerDown(PointerEvent&) override { Note("down", this); }
  void OnPointerUp(PointerEvent&) override { Note("up", this); }
  void OnPointerClick(PointerEvent&) override { Note("click", this); }
  void OnInitializePotentialDrag(PointerEvent&) override { Note("potential", this); }
  void OnBeginDrag(PointerEvent&) override { Note("begin", this); }
  void OnDrag(PointerEvent&) override { Note("drag", this); }
  void OnEndDrag(PointerEvent&) override { Note("end", this); }
  void OnDrop(PointerEvent&) override { Note("drop", this); }
  void OnSelect(BaseEventData&) override { Note("select", this); }
  void OnDeselect(BaseEventData&) override { Note("deselect", this); }
};

// One recording handler per event kind; each recorder below is the handlers it derives from.
template <class Handler>
void NoteFrom(const char* what, const Handler* h) {
  // A cast sideways, from the handler interface to the component that the same recorder also
  // derives from. A handler mixed into a class that is no Component would give null here, and Note
  // dereferences it.
  Note(what, dynamic_cast<const engine::Component*>(h));
}
// These derive from a single interface each, so a class built from them does not count as a
// handler of other events. ClickRecorder has no drag handler for this reason, which lets a drag
// started on Item go up to Scroll.
struct NotesEnter : engine::IPointerEnterHandler {
  void OnPointerEnter(PointerEvent&) override { NoteFrom("enter", this); }
};
struct NotesExit : engine::IPointerExitHandler {
  void OnPointerExit(PointerEvent&) override { NoteFrom("exit", this); }
};
struct NotesDown : engine::IPointerDownHandler {
  void OnPointerDown(PointerEvent&) override { NoteFrom("down", this); }
};
struct NotesUp : engine::IPointerUpHandler {
  void OnPointerUp(PointerEvent&) override { NoteFrom("up", this); }
};
struct NotesClick : engine::IPointerClickHandler {
  void OnPointerClick(PointerEvent&) override { NoteFrom("click", this); }
};
struct NotesPotential : engine::IInitializePotentialDragHandler {
  void OnInitializePotentialDrag(PointerEvent&) override { NoteFrom("potential", this); }
};
struct NotesBegin : engine::IBeginDragHandler {
  void OnBeginDrag(PointerEvent&) override { NoteFrom("begin", this); }
};
struct NotesEnd : engine::IEndDragHandler {
  void OnEndDrag(PointerEvent&) override { NoteFrom("end", this); }
};
// The drop goes to what lies under the pointer at the release, not to the dragged object: Target
// let go over Panel logs drop:Panel.
struct NotesDrop : engine::IDropHandler {
  void OnDrop(PointerEvent&) override { NoteFrom("drop", this); }
};

// Hover and drop only (a background).
class DropRecorder : public engine::UIBehaviour, public NotesEnter, public NotesExit, public NotesDrop {};

// A press-and-click object with no drag handler (a button in a list).
class ClickRecorder : public engine::UIBehaviour,
                      public NotesEnter,
                      public NotesExit,
                      public NotesDown,
                      public NotesUp,
                      public NotesClick {};

// The drag events a scroll view gets.
class DragRecorder : public engine::UIBehaviour, public NotesPotential, public NotesBegin, public NotesEnd {};

// Positions under the canvas count from the centre of the 1280 x 720 screen, (640, 360), so Panel
// at x -300 is centred at screen x 340.
class EventSystemTest : public qrva::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_log.clear();
    EventSystem();
    root = Canvas();
    // Panel covers x 40..640, y 210..510 on the screen; Target x 240..440, y 310..410.
    panel = Rect("Panel", root, {-300, 0}, {600, 300});
    panel->AddComponent<DropRecorder>();
    target = Rect("Target", panel, {0, 0}, {200, 100});
    target->AddComponent<Recorder>();
    // Scroll covers x 740..1140, y 210..510; Item sits at its centre on a taller content.
    scroll = Rect("Scroll", root, {300, 0}, {400, 300});
    auto* sr = scroll->AddComponent<engine::ScrollRect>();
    // Shares the object with the ScrollRect, so both receive the drag events: the content moves
    // and the log shows when.
    scroll->AddComponent<DragRecorder>();
    auto* viewport = Rect("Viewport", scroll, {0, 0}, {0, 0}, false);
    RectOf(viewport)->anchorMin = {0, 0};
    RectOf(viewport)->anchorMax = {1, 1};
    // Stretched to the viewport's width of 400 but 300 + 600 = 900 high, so there is room to
    // scroll in y only.
    content = Rect("Content", viewport, {0, 0}, {0, 600}, false);
    RectOf(content)->anchorMin = {0, 0};
    RectOf(content)->anchorMax = {1, 1};
    sr->content = engine::HandleOf(RectOf(content));
    sr->viewport = engine::HandleOf(RectOf(viewport));
    sr->movementType = engine::ScrollRect::MovementType::Clamped;
    auto* item = Rect("Item", content, {0, 0}, {200, 100});
    item->AddComponent<ClickRecorder>();
  }
  // Runs the script, one step a frame, and returns the log with a "|" after each frame.
  std::string Play(const std::vector<std::function<void()>>& steps, int extraFrames = 2) {
    g_log.clear();
    for (auto& step : steps) {
      if (step) step();
      Frames(1);
      g_log += "| ";
    }
    // A tap needs a further frame: its press falls in the step's frame, its up and click in the
    // next.
    for (int i = 0; i < extraFrames; ++i) {
      Frames(1);
      g_log += "| ";
    }
    return g_log;
  }

  engine::GameObject* root = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* target = nullptr;
  engine::GameObject* scroll = nullptr;
  engine::GameObject* content = nullptr;
};

// A 5-pixel move keeps the press a click, a 30-pixel one begins a drag. Released on Target, the
// drag still gives a click; released over Panel, it gives a drop instead. When Scroll takes the
// drag, Item gets its up at once and no click later. A lifted finger leaves the objects it was
// over, so exits follow, while the mouse stays over them until it moves away.
TEST_F(EventSystemTest, EventOrderByFrame) {
  struct Row {
    const char* name;
    int id;
    std::vector<std::function<void()>> steps;
    std::string expected;
  };
  // The lambdas use it without a capture, which works only because it is a const int with a
  // constant initialiser.
  const int f = 3;  // a finger
  const int m = InputDriver::Mouse;
  const std::string pressT = "enter:Target enter:Panel down:Target potential:Target | ";
  std::vector<Row> rows = {
      {"tap", f, {[] { InputDriver::Tap(f, 340, 360); }},
       pressT + "up:Target click:Target exit:Target exit:Panel | "},
      {"press moved 5 pixels", f,
       {[] { InputDriver::Press(f, 340, 360); }, [] { InputDriver::Move(f, 345, 360); }, [] { InputDriver::Release(f); }},
       pressT + "| up:Target click:Target exit:Target exit:Panel | | "},
      {"30-pixel drag released on the object", f,
       {[] { InputDriver::Press(f, 300, 360); }, [] { InputDriver::Move(f, 330, 360); }, [] { InputDriver::Release(f); }},
       pressT + "begin:Target drag:Target | up:Target click:Target end:Target exit:Target exit:Panel | | "},
      {"30-pixel drag released off the object", f,
       {[] { InputDriver::Press(f, 420, 360); }, [] { InputDriver::Move(f, 450, 360); }, [] { InputDriver::Release(f); }},
       pressT + "exit:Target begin:Target drag:Target | up:Target drop:Panel end:Target exit:Panel | | "},
      {"a drag the scroll view above takes", f,
       {[] { InputDriver::Press(f, 940, 360); }, [] { InputDriver::Move(f, 940, 390); }, [] { InputDriver::Release(f); }},
       "enter:Item down:Item potential:Scroll | begin:Scroll up:Item | end:Scroll exit:Item | | "},
      {"mouse tap, then away", m, {[] { InputDriver::Tap(m, 340, 360); }, nullptr, [] { InputDriver::Move(m, 5, 5); }},
       pressT + "up:Target click:Target | exit:Target exit:Panel | | "},
      {"mouse hover", m, {[] { InputDriver::Move(m, 500, 360); }, [] { InputDriver::Move(m, 340, 360); }},
       "enter:Panel | enter:Target | | "},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears pointers left by the row before. Whatever the following frame logs because of this is
    // wiped when Play starts.
    engine::Input::Reset();
    Frames(1);
    EXPECT_EQ(Play(row.steps, 1), row.expected);
  }
}

// The drag begins at y 390, in the frame of the first move, not at the press at 360. The next move
// to 400 thus shifts the content by 400 - 390 = 10, not 40.
TEST_F(EventSystemTest, TheScrollViewMovesItsContentByThePointer) {
  Play({[] { InputDriver::Press(5, 940, 360); }, [] { InputDriver::Move(5, 940, 390); },
        [] { InputDriver::Move(5, 960, 400); }, [] { InputDriver::Release(5); }});
  // The content follows the pointer from where the drag began; the width fits, so x stays.
  EXPECT_EQ(RectOf(content)->anchoredPosition, glm::vec2(0, 10));
}

TEST_F(EventSystemTest, TouchesListedUntilTheirReleaseFrame) {
  InputDriver::Press(1, 10, 10);
  EXPECT_EQ(engine::Input::touchCount(), 0);  // counted from the next frame
  Frames(1);
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
  InputDriver::Press(2, 50, 50);
  InputDriver::Move(1, 14, 13);
  Frames(1);
  ASSERT_EQ(engine::Input::touchCount(), 2);
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_EQ(engine::Input::GetTouch(0).deltaPosition, glm::vec2(4, 3));
  EXPECT_EQ(engine::Input::GetTouch(1).phase, engine::TouchPhase::Began);
  EXPECT_EQ(engine::Input::mousePosition(), glm::vec3(14, 13, 0));  // the mouse follows the first touch
  InputDriver::Release(1);
  Frames(1);
  // The released finger is still listed for this one frame, with phase Ended, and is gone in the
  // next.
  ASSERT_EQ(engine::Input::touchCount(), 2);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  EXPECT_EQ(engine::Input::GetTouch(1).phase, engine::TouchPhase::Stationary);
  Frames(1);
  ASSERT_EQ(engine::Input::touchCount(), 1);
  // Finger 2 went from index 1 to index 0: across frames a touch is known by its fingerId, not its
  // index.
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 2);
}

TEST_F(EventSystemTest, HitsBySortingOrderDepthMasksAndGroups) {
  auto* es = engine::EventSystem::current();
  // Lists the names hit at a point, frontmost first, with a space after each; an empty string
  // means no hit.
  auto names = [&](glm::vec2 p) {
    PointerEvent e(es);
    e.position = p;
    std::string out;
    for (auto& r : es->RaycastAll(e)) out += r.gameObject->GetName() + " ";
    return out;
  };
  EXPECT_EQ(names({340, 360}), "Target Panel ");
  auto* front = Canvas("Front");
  // The sorting order decides before depth: Cover comes first although Target is nested deeper.
  // Cover spans x 290..390, y 310..410 and so holds the point.
  front->GetComponent<engine::Canvas>()->sortingOrder = 5;
  Rect("Cover", front, {-300, 0}, {100, 100});
  EXPECT_EQ(names({340, 360}), "Cover Target Panel ");

  // A mask limits what lies below it to its own rectangle.
  panel->AddComponent<engine::RectMask2D>();
  Rect("Outside", target, {300, 0}, {100, 100});  // x 640..740 on the screen, outside the panel
  EXPECT_EQ(names({700, 360}), "");
  // A group that blocks no hits hides its tree; one below that ignores its parents shows again.
  front->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(names({340, 360}), "Target Panel ");
  target->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(names({340, 360}), "Panel ");
  target->GetComponent<engine::CanvasGroup>()->blocksRaycasts = true;
  // Target now answers by its own group alone, so it stays hit when Panel's group stops blocking
  // on the next line.
  target->GetComponent<engine::CanvasGroup>()->ignoreParentGroups = true;
  panel->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(names({340, 360}), "Target ");
  target->GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_EQ(names({340, 360}), "");
}

TEST_F(EventSystemTest, AFlattenedPressedObjectStillGetsItsClick) {
  // A z scale of 0 leaves the object's matrix without an inverse, yet the log must equal that of a
  // plain tap. Scaled by 1.2, Target covers x 220..460, y 300..420 and still holds the point.
  target->transform()->SetLocalScale({1.2f, 1.2f, 0});
  EXPECT_EQ(Play({[] { InputDriver::Tap(4, 340, 360); }}, 1),
            "enter:Target enter:Panel down:Target potential:Target | up:Target click:Target exit:Target exit:Panel | ");
}

TEST_F(EventSystemTest, SelectablesSelectThemselvesOnPress) {
  auto* a = Rect("A", root, {0, 300}, {100, 50});
  auto* button = a->AddComponent<engine::Button>();
  a->AddComponent<Recorder>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Play({[] { InputDriver::Tap(1, 640, 660); }}, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), a);
  // The finger has lifted by now: the state follows the selection, not the pointer.
  EXPECT_EQ(button->currentSelectionState(), engine::Selectable::SelectionState::Selected);
  // A press on an object without a select handler deselects.
  g_log.clear();
  // This point is on Panel, left of Target.
  Play({[] { InputDriver::Tap(1, 100, 300); }}, 1);
  EXPECT_NE(g_log.find("deselect:A"), std::string::npos);
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
  // Not interactable (through a group): no click.
  a->AddComponent<engine::CanvasGroup>()->interactable = false;
  Play({[] { InputDriver::Tap(1, 640, 660); }}, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->currentSelectionState(), engine::Selectable::SelectionState::Disabled);
}

}  // namespace
