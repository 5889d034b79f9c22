// The UI layout: group sizes from padding, spacing and the children's sizes; children placed by
// alignment and force-expand; sizes of an object from its parts; fitters; widths before heights;
// and the rebuild at the canvas update of what changed.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace qrva::test {
namespace {

using engine::ContentSizeFitter;
using engine::GameObject;
using engine::HorizontalLayoutGroup;
using engine::LayoutElement;
using engine::LayoutRebuilder;
using engine::LayoutUtility;
using engine::RectTransform;
using engine::VerticalLayoutGroup;

class LayoutTest : public UiTest {
 protected:
  // A child with a layout element of this preferred size.
  GameObject* Item(const std::string& name, GameObject* parent, glm::vec2 preferred) {
    GameObject* go = Rect(name, parent, {0, 0}, {10, 10}, false);
    auto* e = go->AddComponent<LayoutElement>();
    e->preferredWidth = preferred.x;
    e->preferredHeight = preferred.y;
    return go;
  }
  template <class G>
  G* Group(GameObject* parent, glm::vec2 size) {
    GameObject* go = Rect("Group", parent, {0, 0}, size, false);
    return go->AddComponent<G>();
  }
  static glm::vec2 Preferred(GameObject* go) {
    return {LayoutUtility::GetPreferredSize(RectOf(go), 0), LayoutUtility::GetPreferredSize(RectOf(go), 1)};
  }
  // The child's rectangle as left and top edges measured from the parent's upper left, and size.
  static glm::vec4 Placed(GameObject* child) {
    RectTransform* r = RectOf(child);
    engine::Rect pr = r->parentRect()->rect();
    glm::vec2 local = glm::vec2(child->transform()->localPosition());
    glm::vec2 size = r->rect().size();
    float left = local.x - r->pivot.x * size.x - pr.xMin();
    float top = pr.yMax() - (local.y + (1 - r->pivot.y) * size.y);
    return {left, top, size.x, size.y};
  }
};

TEST_F(LayoutTest, VerticalGroupReportsPaddingSpacingAndChildren) {
  auto* group = Group<VerticalLayoutGroup>(Canvas(), {200, 300});
  *group->padding = {10, 10, 10, 10};
  group->spacing = 5;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  GameObject* items[3];
  for (int i = 0; i < 3; ++i) items[i] = Item("I" + std::to_string(i), group->gameObject(), {50, 30});

  LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(group->gameObject()));
  EXPECT_EQ(Preferred(group->gameObject()), glm::vec2(70, 120));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Placed(items[i]), glm::vec4(10, 10 + 35 * i, 50, 30)) << i;
}

TEST_F(LayoutTest, AlignmentPlacesWhatIsLeftOver) {
  // Two 50 x 20 children in a 300 x 100 row without padding: 200 x 80 is left over.
  struct Case {
    int alignment;
    glm::vec2 first;  // left, top of the first child
  } cases[] = {
      {0, {0, 0}},    {1, {100, 0}},  {2, {200, 0}},  {3, {0, 40}},   {4, {100, 40}},
      {5, {200, 40}}, {6, {0, 80}},   {7, {100, 80}}, {8, {200, 80}},
  };
  GameObject* canvas = Canvas();
  for (const Case& c : cases) {
    auto* group = Group<HorizontalLayoutGroup>(canvas, {300, 100});
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    group->childAlignment = static_cast<engine::TextAnchor>(c.alignment);
    GameObject* a = Item("A", group->gameObject(), {50, 20});
    GameObject* b = Item("B", group->gameObject(), {50, 20});
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(group->gameObject()));
    EXPECT_EQ(Placed(a), glm::vec4(c.first, 50, 20)) << c.alignment;
    EXPECT_EQ(Placed(b), glm::vec4(c.first.x + 50, c.first.y, 50, 20)) << c.alignment;
  }
}

TEST_F(LayoutTest, ForceExpandAndChildControl) {
  // A 300 x 100 row, spacing 10, middle centre; children preferred 50 x 20, their own size 40 x 30.
  struct Case {
    bool expandWidth, expandHeight, controlWidth, controlHeight;
    glm::vec4 first, second;
  } cases[] = {
      // Nothing expands: the pair (110 wide) is centred; heights are the preferred ones.
      {false, false, true, true, {95, 40, 50, 20}, {155, 40, 50, 20}},
      // Width expands: each takes half of what is left (300 - 10 = 290 -> 145); height fills.
      {true, true, true, true, {0, 0, 145, 100}, {155, 0, 145, 100}},
      // Cells expand but sizes are the children's own: each sits centred in its 145 x 100 cell.
      {true, true, false, false, {52.5f, 35, 40, 30}, {207.5f, 35, 40, 30}},
      // Own sizes, no expansion: 90 wide together, centred.
      {false, false, false, false, {105, 35, 40, 30}, {155, 35, 40, 30}},
  };
  GameObject* canvas = Canvas();
  for (const Case& c : cases) {
    auto* group = Group<HorizontalLayoutGroup>(canvas, {300, 100});
    group->spacing = 10;
    group->childAlignment = engine::TextAnchor::MiddleCenter;
    group->childForceExpandWidth = c.expandWidth;
    group->childForceExpandHeight = c.expandHeight;
    group->childControlWidth = c.controlWidth;
    group->childControlHeight = c.controlHeight;
    GameObject* a = Item("A", group->gameObject(), {50, 20});
    GameObject* b = Item("B", group->gameObject(), {50, 20});
    RectOf(a)->sizeDelta = RectOf(b)->sizeDelta = {40, 30};
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(group->gameObject()));
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(Placed(a), c.first) << row;
    EXPECT_EQ(Placed(b), c.second) << row;
  }
}

TEST_F(LayoutTest, SizesOfAnObjectFromItsParts) {
  GameObject* go = Rect("T", Canvas(), {0, 0}, {100, 100}, false);
  auto* text = go->AddComponent<engine::Text>();
  text->fontSize = 20;
  text->text = "abcd";  // 40 wide, one line of 20
  EXPECT_EQ(Preferred(go), glm::vec2(40, 20));
  // A layout element's set sizes win, even smaller ones; unset sizes still come from the text.
  auto* e = go->AddComponent<LayoutElement>();
  e->preferredWidth = 30;
  EXPECT_EQ(Preferred(go), glm::vec2(30, 20));
  // Preferred is never below min.
  e->minHeight = 25;
  EXPECT_EQ(Preferred(go), glm::vec2(30, 25));
  e->SetEnabled(false);
  EXPECT_EQ(Preferred(go), glm::vec2(40, 20));
  EXPECT_EQ(LayoutUtility::GetFlexibleSize(RectOf(go), 0), 0);
}

TEST_F(LayoutTest, InactiveAndIgnoringChildrenAreLeftOut) {
  auto* group = Group<VerticalLayoutGroup>(Canvas(), {100, 100});
  Item("A", group->gameObject(), {10, 10});
  Item("B", group->gameObject(), {10, 10})->SetActive(false);
  GameObject* c = Item("C", group->gameObject(), {10, 10});
  c->GetComponent<LayoutElement>()->ignoreLayout = true;
  RectOf(c)->sizeDelta = {7, 7};
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(group->gameObject()));
  EXPECT_EQ(Preferred(group->gameObject()), glm::vec2(10, 10));
  EXPECT_EQ(RectOf(c)->sizeDelta, glm::vec2(7, 7));
}

TEST_F(LayoutTest, HeightsFollowTheWidthsJustSet) {
  // A 40-wide column makes the 80-wide text wrap to two lines: the column then wants 40 high.
  auto* group = Group<VerticalLayoutGroup>(Canvas(), {40, 10});
  group->childForceExpandHeight = false;
  auto* fitter = group->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  GameObject* t = Rect("T", group->gameObject(), {0, 0}, {500, 10}, false);
  auto* text = t->AddComponent<engine::Text>();
  text->fontSize = 20;
  text->text = "abcdefgh";
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(group->gameObject()));
  EXPECT_EQ(RectOf(t)->rect().size(), glm::vec2(40, 40));
  EXPECT_EQ(RectOf(group->gameObject())->rect().size(), glm::vec2(40, 40));
}

TEST_F(LayoutTest, FitterResizesAtTheNextCanvasUpdate) {
  GameObject* go = Rect("T", Canvas(), {0, 0}, {100, 100}, false);
  auto* text = go->AddComponent<engine::Text>();
  text->fontSize = 20;
  text->SetText("abc");
  auto* fitter = go->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = ContentSizeFitter::FitMode::MinSize;
  EXPECT_EQ(RectOf(go)->sizeDelta, glm::vec2(100, 100));
  Frames(1);
  EXPECT_EQ(RectOf(go)->sizeDelta, glm::vec2(30, 0));
  // A changed text, and a changed fit, are seen at the next update.
  text->SetText("abcdef");
  Frames(1);
  EXPECT_EQ(RectOf(go)->sizeDelta, glm::vec2(60, 0));
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Frames(1);
  EXPECT_EQ(RectOf(go)->sizeDelta, glm::vec2(60, 20));
  // The mesh of that update was built in the new rectangle.
  EXPECT_FALSE(text->NeedsRebuild());
}

TEST_F(LayoutTest, GroupRelaysOutWhenItsChildrenOrSettingsChange) {
  auto* group = Group<VerticalLayoutGroup>(Canvas(), {100, 200});
  group->childForceExpandHeight = false;
  Item("A", group->gameObject(), {10, 30});
  Frames(1);
  GameObject* b = Item("B", group->gameObject(), {10, 30});
  Frames(1);
  EXPECT_EQ(Placed(b).y, 30);
  group->spacing = 4;
  Frames(1);
  EXPECT_EQ(Placed(b).y, 34);
  group->padding->top = 6;
  Frames(1);
  EXPECT_EQ(Placed(b).y, 40);
  group->gameObject()->transform()->GetChild(0)->gameObject()->SetActive(false);
  Frames(1);
  EXPECT_EQ(Placed(b).y, 6);
  // A root destroyed while it waits for the update is passed over.
  group->spacing = 8;
  engine::GameObject::DestroyImmediate(group->gameObject());
  Frames(1);
}

TEST_F(LayoutTest, OnlyASizeChangeOfATextRebuildsItsGroup) {
  auto* group = Group<VerticalLayoutGroup>(Canvas(), {100, 200});
  GameObject* t = Rect("T", group->gameObject(), {0, 0}, {10, 10}, false);
  auto* text = t->AddComponent<engine::Text>();
  text->SetText("ab");
  Frames(1);
  const glm::vec2 placed = RectOf(t)->anchoredPosition;
  // Moved by hand: a rebuild would put it back.
  RectOf(t)->anchoredPosition = placed + glm::vec2(3, 3);
  text->color = {1, 0, 0, 1};
  text->SetText("ba");
  Frames(1);
  EXPECT_EQ(RectOf(t)->anchoredPosition, placed + glm::vec2(3, 3));
  EXPECT_FALSE(text->NeedsRebuild());
  text->SetText("abc");
  Frames(1);
  EXPECT_EQ(RectOf(t)->anchoredPosition, placed);
}

TEST_F(LayoutTest, NestedGroupsAreRebuiltFromTheOutermost) {
  // A row of two columns; a text change deep inside resizes the inner column and moves the second.
  auto* row = Group<HorizontalLayoutGroup>(Canvas(), {400, 100});
  row->childForceExpandWidth = false;
  row->childControlWidth = true;
  auto* left = Group<VerticalLayoutGroup>(row->gameObject(), {10, 10});
  left->childForceExpandWidth = left->childForceExpandHeight = false;
  GameObject* t = Rect("T", left->gameObject(), {0, 0}, {10, 10}, false);
  auto* text = t->AddComponent<engine::Text>();
  text->fontSize = 20;
  text->SetText("ab");
  GameObject* right = Item("R", row->gameObject(), {50, 10});
  Frames(1);
  EXPECT_EQ(Placed(right).x, 20);
  text->SetText("abcd");
  Frames(1);
  EXPECT_EQ(Placed(right).x, 40);
}

TEST_F(LayoutTest, DescribedGroupsAndFitters) {
  GameObject* canvas = Canvas();
  auto column = engine::Instantiate(nlohmann::json::parse(R"({
    "name": "Column",
    "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
      {"type": "VerticalLayoutGroup", "fields": {"padding": [1, 2, 3, 4], "childAlignment": 4, "spacing": 5,
                                                 "childForceExpandHeight": false, "childControlWidth": false}},
      {"type": "ContentSizeFitter", "fields": {"verticalFit": 2}}
    ],
    "children": [{"name": "A", "components": [{"type": "RectTransform"},
                                              {"type": "LayoutElement", "fields": {"preferredHeight": 12}}]}]
  })"), engine::HandleOf(canvas));
  ASSERT_TRUE(column);
  auto* group = column->GetComponent<VerticalLayoutGroup>();
  EXPECT_EQ(group->padding->bottom, 4);
  EXPECT_EQ(group->childAlignment, engine::TextAnchor::MiddleCenter);
  EXPECT_FALSE(group->childControlWidth);
  Frames(1);
  EXPECT_EQ(RectOf(column.get())->sizeDelta.y, 3 + 12 + 4);
  // A copy has a padding record of its own.
  auto copy = engine::Instantiate(column.get());
  copy->GetComponent<VerticalLayoutGroup>()->padding->bottom = 9;
  EXPECT_EQ(group->padding->bottom, 4);

  // Values a description cannot hold are refused with an error, and the rest is kept.
  auto bad = engine::Instantiate(nlohmann::json::parse(R"({"components": [
      {"type": "HorizontalLayoutGroup", "fields": {"padding": [1], "childAlignment": 9, "spacing": 2}},
      {"type": "ContentSizeFitter", "fields": {"horizontalFit": 3}}]})"));
  ASSERT_TRUE(bad);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 3);
  EXPECT_EQ(bad->GetComponent<HorizontalLayoutGroup>()->spacing, 2);
  EXPECT_EQ(bad->GetComponent<HorizontalLayoutGroup>()->childAlignment, engine::TextAnchor::UpperLeft);
  EXPECT_EQ(bad->GetComponent<ContentSizeFitter>()->horizontalFit, ContentSizeFitter::FitMode::Unconstrained);
}

}  // namespace
}  // namespace qrva::test
