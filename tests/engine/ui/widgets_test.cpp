// The widgets and their events: slider values, the toggle-group rule, scroll-view positions and
// clamping, event listeners, and a live copy of a tree whose references move to the copies.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_fixture.h"

namespace {

// The fixture adds nothing of its own; the name only groups these tests. Google Test builds a
// fresh fixture object for each test, so SetUp runs again before every one of them.
class WidgetsTest : public qrva::test::UiTest {};

TEST_F(WidgetsTest, SliderClampsRoundsAndTellsChanges) {
  auto* s = Canvas()->AddComponent<engine::Slider>();
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  s->minValue = 0;
  s->maxValue = 10;
  struct Row {
    bool whole;
    float set;
    float value;
  } rows[] = {{false, 2.5f, 2.5f}, {false, 2.5f, 2.5f}, {false, 12, 10}, {false, -1, 0}, {true, 3.6f, 4}, {true, 4.2f, 4}};
  std::vector<float> expected;
  // Starts at 0 as the value before the first set, so 2.5 in the first row counts as a change.
  float last = 0;
  for (const Row& r : rows) {
    s->wholeNumbers = r.whole;
    s->SetValue(r.set);
    EXPECT_FLOAT_EQ(s->value(), r.value);
    // For these rows the list becomes 2.5, 10, 0, 4. The second 2.5 adds nothing, and neither does
    // 4.2, since it rounds to the 4 that 3.6 already gave. Out-of-range input is heard as the
    // clamped value: 12 as 10, -1 as 0.
    if (r.value != last) expected.push_back(r.value);
    last = r.value;
  }
  EXPECT_EQ(heard, expected);  // only changes are heard
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOnAndTheLastOneOn) {
  auto* root = Canvas();
  auto* group = root->AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> t;
  std::string heard;
  for (int i = 0; i < 3; ++i) {
    auto* toggle = Rect("T" + std::to_string(i), root, {0, 0}, {10, 10})->AddComponent<engine::Toggle>();
    // The index is captured by value because the loop variable is gone by the time a toggle
    // changes, while the log is shared by reference. Toggle 0 going on and then off reads "0+ 0-
    // ".
    toggle->onValueChanged.AddListener([&heard, i](bool on) { heard += std::to_string(i) + (on ? "+" : "-") + " "; });
    // Joining comes after the listener is attached, so a change caused by joining would show up in
    // the log compared below.
    toggle->SetGroup(group);
    t.push_back(toggle);
  }
  t[0]->SetIsOn(true);
  t[1]->SetIsOn(true);
  // The order matters as well as the content: the toggle that loses its place reports before the
  // newly chosen one does.
  EXPECT_EQ(heard, "0+ 0- 1+ ");
  EXPECT_FALSE(t[0]->isOn());
  t[1]->SetIsOn(false);  // the last one on stays on, and nothing changed
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_EQ(heard, "0+ 0- 1+ ");
  EXPECT_TRUE(group->AnyTogglesOn());
  // With this flag set, the same call that was refused above is accepted and the group may be left
  // with none on.
  group->allowSwitchOff = true;
  t[1]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
  t[2]->SetIsOn(true);
  group->allowSwitchOff = false;
  // Clearing the whole group works even though switching off the last toggle by hand is refused
  // again at this point.
  group->SetAllTogglesOff();
  EXPECT_FALSE(group->AnyTogglesOn());
  // A disabled toggle leaves its group.
  t[0]->SetIsOn(true);
  // Disabled while it is on, so two members remain. Turning on toggle 1 next must not reach toggle
  // 0, which keeps its state because the group no longer governs it.
  t[0]->SetEnabled(false);
  EXPECT_EQ(group->toggles().size(), 2u);
  t[1]->SetIsOn(true);
  EXPECT_TRUE(t[0]->isOn());
  // Removal by hand takes out one more of the two left, so only toggle 2 is still listed.
  group->UnregisterToggle(t[1]);
  EXPECT_EQ(group->toggles().size(), 1u);
}

TEST_F(WidgetsTest, ScrollNormalisedPositionsAndClamping) {
  auto* root = Canvas();
  auto* view = Rect("View", root, {0, 0}, {200, 100}, true);
  auto* sr = view->AddComponent<engine::ScrollRect>();
  auto* content = Rect("Content", view, {0, 0}, {200, 400}, false);
  auto* c = RectOf(content);
  // Anchor and pivot both lie on the top edge, so anchoredPosition.y is how far the content has
  // been moved up from its start. Content of 400 in a view of 100 leaves 300 to scroll, and
  // position p puts y at (1 - p) * 300: 0.25 gives 225.
  c->anchorMin = c->anchorMax = {0.5f, 1};
  c->pivot = {0.5f, 1};  // top-aligned: the start shows the top
  sr->content = engine::HandleOf(c);
  sr->horizontal = false;
  std::vector<float> heard;
  sr->onValueChanged.AddListener([&](glm::vec2 p) { heard.push_back(p.y); });
  Frames(1);
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1);
  EXPECT_FLOAT_EQ(sr->horizontalNormalizedPosition(), 0);  // content as wide as the view
  struct Row {
    float set;
    float anchoredY;
  } rows[] = {{0, 300}, {0.5f, 150}, {1, 0}, {0.25f, 225}};
  for (const Row& r : rows) {
    sr->SetVerticalNormalizedPosition(r.set);
    EXPECT_NEAR(c->anchoredPosition.y, r.anchoredY, 1e-3) << r.set;
    EXPECT_NEAR(sr->verticalNormalizedPosition(), r.set, 1e-4);
  }
  Frames(1);
  // The four sets in the loop fall between two frames and give a single call, which carries the
  // last position, 0.25. The count also shows that the first frame, before any move, called
  // nothing.
  ASSERT_EQ(heard.size(), 1u);  // one late callback for the frame's moves
  EXPECT_NEAR(heard[0], 0.25f, 1e-4);
  Frames(1);
  EXPECT_EQ(heard.size(), 1u);  // nothing moved

  // Drags: clamped content stops at the edge; elastic content springs back after release.
  auto drag = [&](float dy) {
    // The handlers are called directly, so no event system is needed and the event gets null for
    // it. The pointer starts at the centre of the 1280 x 720 screen, inside the centred view, and
    // moves once before release; one pixel moves the content by one unit.
    engine::PointerEvent e(nullptr);
    e.position = {640, 360};
    sr->OnBeginDrag(e);
    e.position.y += dy;
    sr->OnDrag(e);
    sr->OnEndDrag(e);
  };
  sr->movementType = engine::ScrollRect::MovementType::Clamped;
  sr->SetVerticalNormalizedPosition(1);
  // From the top, -50 would leave a gap above the content, so y stays at 0. Each later drag starts
  // where the one before ended: 120 is inside the range, and 1000 more would reach 1120 but stops
  // at 300.
  drag(-50);
  EXPECT_NEAR(c->anchoredPosition.y, 0, 1e-3);
  drag(120);
  EXPECT_NEAR(c->anchoredPosition.y, 120, 1e-3);
  drag(1000);
  EXPECT_NEAR(c->anchoredPosition.y, 300, 1e-3);
  sr->movementType = engine::ScrollRect::MovementType::Unrestricted;
  drag(50);
  EXPECT_NEAR(c->anchoredPosition.y, 350, 1e-3);
  sr->movementType = engine::ScrollRect::MovementType::Elastic;
  // The content is already at 350, past the edge at 300, and the drag must leave it beyond that
  // edge. The frames that follow pull it back, with 0.5 allowed for the end of the spring's
  // motion.
  drag(50);
  EXPECT_GT(c->anchoredPosition.y, 300);
  Frames(60);
  EXPECT_NEAR(c->anchoredPosition.y, 300, 0.5);
  // Idle while disabled.
  sr->SetEnabled(false);
  // If this drag were taken, y would fall to about 200.
  drag(-100);
  EXPECT_NEAR(c->anchoredPosition.y, 300, 0.5);
}

TEST_F(WidgetsTest, EventListenersInOrderRemovedByIdOrIdentity) {
  engine::UIEvent<int> ev;
  std::string heard;
  int a = ev.AddListener([&](int v) { heard += "a" + std::to_string(v); });
  // Only the address matters, not the value: it is the identity under which listeners are later
  // removed as a group.
  static const int key = 0;
  ev.AddListener([&](int v) { heard += "b" + std::to_string(v); }, &key);
  ev.AddListener([&](int) { heard += "c"; ev.RemoveAllListeners(); });
  ev.AddListener([&](int) { heard += "d"; });
  ev.Invoke(1);
  EXPECT_EQ(heard, "a1b1cd");  // removals take effect from the next call
  EXPECT_EQ(ev.ListenerCount(), 0u);
  a = ev.AddListener([&](int) { heard += "x"; });
  ev.AddListener([&](int) { heard += "y"; }, &key);
  ev.AddListener([&](int) { heard += "z"; }, &key);
  // One call drops both listeners that share the key, so Invoke(2) reaches only "x". That one is
  // then removed by its id, and Invoke(3) reaches nobody.
  ev.RemoveListenerByIdentity(&key);
  ev.Invoke(2);
  ev.RemoveListener(a);
  ev.Invoke(3);
  EXPECT_EQ(heard, "a1b1cdx");
  engine::UIEvent<int> copy = ev;
  EXPECT_EQ(copy.ListenerCount(), 0u);
}

TEST_F(WidgetsTest, ACopiedTreeKeepsItsStateAndPointsAtItsOwnParts) {
  auto* root = Canvas();
  auto* panel = Rect("Panel", root, {10, 20}, {300, 200});
  auto* group = panel->AddComponent<engine::ToggleGroup>();
  auto* toggleGo = Rect("Toggle", panel, {5, 6}, {20, 20});
  auto* toggle = toggleGo->AddComponent<engine::Toggle>();
  toggle->SetGroup(group);
  toggle->SetIsOn(true);
  toggle->onValueChanged.AddListener([](bool) {});
  auto* sr = panel->AddComponent<engine::ScrollRect>();
  // Points at a rectangle inside the panel, so the copy must refer to its own toggle's rectangle
  // and not to this one.
  sr->content = engine::HandleOf(RectOf(toggleGo));
  auto* button = Rect("Button", panel, {0, 0}, {20, 20})->AddComponent<engine::Button>();
  button->interactable = false;
  // A child of the canvas and not of the panel, so it is not part of what gets copied.
  auto* outside = Rect("Outside", root, {0, 0}, {1, 1});
  button->targetGraphic = engine::HandleOf<engine::Graphic>(outside->GetComponent<engine::Image>());

  auto copyHandle = engine::Instantiate(panel, root->transform(), false);
  engine::GameObject* copy = copyHandle.get();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "Panel(Clone)");
  EXPECT_EQ(RectOf(copy)->anchoredPosition, glm::vec2(10, 20));
  // Only the root of the copy gets the "(Clone)" suffix; children are still found under their own
  // names.
  auto* toggleCopy = copy->transform()->Find("Toggle")->gameObject()->GetComponent<engine::Toggle>();
  auto* groupCopy = copy->GetComponent<engine::ToggleGroup>();
  EXPECT_EQ(toggleCopy->group(), groupCopy);  // the copied toggle points at the copied group
  EXPECT_TRUE(toggleCopy->isOn());
  // Each group lists exactly its own toggle: the copy signs up with the copied group, and the
  // original's list does not grow.
  EXPECT_EQ(groupCopy->toggles(), std::vector<engine::Toggle*>{toggleCopy});
  EXPECT_EQ(group->toggles(), std::vector<engine::Toggle*>{toggle});
  EXPECT_EQ(toggleCopy->onValueChanged.ListenerCount(), 0u);
  EXPECT_EQ(copy->GetComponent<engine::ScrollRect>()->content.get(), RectOf(toggleCopy->gameObject()));
  auto* buttonCopy = copy->transform()->Find("Button")->gameObject()->GetComponent<engine::Button>();
  EXPECT_FALSE(buttonCopy->interactable);
  // A reference outside the copied tree stays.
  EXPECT_EQ(buttonCopy->targetGraphic.get(), outside->GetComponent<engine::Image>());
  // Both copies sit where the original does.
  EXPECT_EQ(copy->transform()->position(), panel->transform()->position());
  auto world = engine::Instantiate(toggleGo, copy->transform(), true);
  EXPECT_NEAR(glm::distance(world->transform()->position(), toggleGo->transform()->position()), 0, 1e-3);
}

}  // namespace
