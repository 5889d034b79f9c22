// The text layout at size 20 and the Text component: quads per code unit in reading order with
// their corners, wide and narrow advances, surrogate pairs, rich-text tags, line breaks, wrapping,
// truncation, the nine anchors and the preferred sizes.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/text_generator.h"
#include "graphics_fixture.h"

namespace qrva::test {
namespace {

using engine::TextGenerationSettings;
using engine::TextGenerator;

// Top-left origin, no extents: positions are those of the layout itself.
TextGenerationSettings At20(glm::vec2 extents = {0, 0}) {
  TextGenerationSettings s;
  s.fontSize = 20;
  s.pivot = {0, 1};
  s.generationExtents = extents;
  s.color = {1, 1, 1, 1};
  return s;
}

size_t Quads(std::string_view text, TextGenerationSettings s = At20()) {
  TextGenerator g;
  g.Populate(text, s);
  EXPECT_EQ(g.verts().size() % 4, 0u);
  return g.verts().size() / 4;
}

TEST(TextLayoutTest, QuadsPerCodeUnitWithTheirCorners) {
  TextGenerator g;
  g.Populate("ab你", At20());
  const auto& v = g.verts();
  ASSERT_EQ(v.size(), 12u);
  const float left[3] = {0, 10, 20}, right[3] = {10, 20, 40};
  for (size_t q = 0; q < 3; ++q) {
    // Top-left, top-right, bottom-right, bottom-left; the glyph box is one size high.
    EXPECT_EQ(v[4 * q + 0].position, glm::vec3(left[q], 0, 0)) << q;
    EXPECT_EQ(v[4 * q + 1].position, glm::vec3(right[q], 0, 0)) << q;
    EXPECT_EQ(v[4 * q + 2].position, glm::vec3(right[q], -20, 0)) << q;
    EXPECT_EQ(v[4 * q + 3].position, glm::vec3(left[q], -20, 0)) << q;
  }
  EXPECT_EQ(v[0].color, engine::Color32(255, 255, 255, 255));
}

TEST(TextLayoutTest, QuadCountsOfSpacesTagsAndPairs) {
  struct Case {
    const char* text;
    bool rich;
    size_t quads;
  } cases[] = {
      {"a b", true, 2},
      {"a\tb\r\n c", true, 3},
      {"<b>x</b>", true, 1},
      {"<b>x", true, 4},
      {"x</b>", true, 5},
      {"<b>x</b>", false, 8},
      {"<i><b>x</b></i>", true, 1},
      {"<b><i>x</b></i>", true, 8},  // crossed: only <i> and </i> match
      {"<color=#ff0000>x</color>", true, 1},
      {"<color=#ff000080>x</color>", true, 1},
      {"<color=red>x</color>", true, 1},
      {"<color=#ff00>x</color>", true, 22},  // a malformed colour is text
      {"<color=nope>x</color>", true, 21},
      {"<size=40>x</size>", true, 1},
      {"<size=x>x</size>", true, 16},
      {"<b>x</b", true, 7},
      {"\xF0\x9F\x98\x80", true, 2},  // one character outside the basic plane: two code units
      {"", true, 0},
  };
  for (const auto& c : cases) {
    TextGenerationSettings s = At20();
    s.richText = c.rich;
    EXPECT_EQ(Quads(c.text, s), c.quads) << c.text;
  }
}

TEST(TextLayoutTest, SurrogatePairIsOneWideQuadThenAZeroWidthOne) {
  TextGenerator g;
  g.Populate("\xF0\x9F\x98\x80" "a", At20());
  const auto& v = g.verts();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].position.x, 0);
  EXPECT_EQ(v[1].position.x, 20);
  EXPECT_EQ(v[4].position.x, 20);
  EXPECT_EQ(v[5].position.x, 20);
  EXPECT_EQ(v[8].position.x, 20);
  EXPECT_EQ(v[9].position.x, 30);
}

TEST(TextLayoutTest, TagsColourAndSizeTheGlyphs) {
  TextGenerator g;
  g.Populate("a<color=#10203040>b<color=blue>c</color></color><size=40>d</size>", At20());
  const auto& v = g.verts();
  ASSERT_EQ(v.size(), 16u);
  EXPECT_EQ(v[0].color, engine::Color32(255, 255, 255, 255));
  EXPECT_EQ(v[4].color, engine::Color32(0x10, 0x20, 0x30, 0x40));
  EXPECT_EQ(v[8].color, engine::Color32(0, 0, 255, 255));
  // The large glyph stands on the line's bottom, which the largest size sets.
  EXPECT_EQ(v[12].position, glm::vec3(30, 0, 0));
  EXPECT_EQ(v[14].position, glm::vec3(50, -40, 0));
  EXPECT_EQ(v[0].position.y, -20);
  EXPECT_EQ(v[3].position.y, -40);
}

TEST(TextLayoutTest, LinesBreakWrapAndTruncate) {
  TextGenerator g;
  g.Populate("a\nb", At20());
  ASSERT_EQ(g.verts().size(), 8u);
  EXPECT_EQ(g.verts()[4].position, glm::vec3(0, -20, 0));
  TextGenerationSettings spaced = At20();
  spaced.lineSpacing = 1.5f;
  g.Populate("a\nb", spaced);
  EXPECT_EQ(g.verts()[4].position.y, -30);

  g.Populate("abcdef", At20({25, 0}));
  EXPECT_EQ(g.lineCount(), 3);
  const auto& v = g.verts();
  ASSERT_EQ(v.size(), 24u);
  for (size_t q = 0; q < 6; ++q) {
    EXPECT_EQ(v[4 * q].position.x, (q % 2) * 10) << q;
    EXPECT_EQ(v[4 * q].position.y, -20.0f * static_cast<float>(q / 2)) << q;
  }
  // Overflow keeps one line; truncation drops what leaves a rectangle 50 high.
  TextGenerationSettings over = At20({25, 0});
  over.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  g.Populate("abcdef", over);
  EXPECT_EQ(g.lineCount(), 1);
  g.Populate("abcdef", At20({25, 50}));
  EXPECT_EQ(g.lineCount(), 2);
  EXPECT_EQ(g.verts().size(), 16u);
  TextGenerationSettings tall = At20({25, 50});
  tall.verticalOverflow = engine::VerticalWrapMode::Overflow;
  g.Populate("abcdef", tall);
  EXPECT_EQ(g.lineCount(), 3);
  // A width smaller than one glyph still places one per line.
  g.Populate("abc", At20({5, 0}));
  EXPECT_EQ(g.lineCount(), 3);
}

TEST(TextLayoutTest, NineAnchorsOnARectangleOfOneHundredByFifty) {
  // "ab" is 20 wide and 20 high; the rectangle's pivot is its centre: x -50..50, y -25..25.
  struct Case {
    engine::TextAnchor anchor;
    float left, top;
  } cases[] = {
      {engine::TextAnchor::UpperLeft, -50, 25},   {engine::TextAnchor::UpperCenter, -10, 25},
      {engine::TextAnchor::UpperRight, 30, 25},   {engine::TextAnchor::MiddleLeft, -50, 10},
      {engine::TextAnchor::MiddleCenter, -10, 10}, {engine::TextAnchor::MiddleRight, 30, 10},
      {engine::TextAnchor::LowerLeft, -50, -5},   {engine::TextAnchor::LowerCenter, -10, -5},
      {engine::TextAnchor::LowerRight, 30, -5},
  };
  for (const auto& c : cases) {
    TextGenerationSettings s = At20({100, 50});
    s.pivot = {0.5f, 0.5f};
    s.textAnchor = c.anchor;
    TextGenerator g;
    g.Populate("ab", s);
    ASSERT_EQ(g.verts().size(), 8u);
    EXPECT_EQ(g.verts()[0].position, glm::vec3(c.left, c.top, 0)) << static_cast<int>(c.anchor);
    EXPECT_EQ(g.verts()[6].position, glm::vec3(c.left + 20, c.top - 20, 0)) << static_cast<int>(c.anchor);
  }
}

TEST(TextLayoutTest, PreferredSizes) {
  TextGenerator g;
  EXPECT_EQ(g.GetPreferredWidth("ab\nabcd", At20({25, 0})), 40);
  EXPECT_EQ(g.GetPreferredWidth("<b>ab</b>", At20()), 20);
  EXPECT_EQ(g.GetPreferredHeight("abcdef", At20({25, 0})), 60);
  EXPECT_EQ(g.GetPreferredHeight("", At20()), 20);
}

class TextTest : public GraphicsTest {};

TEST_F(TextTest, MeshInCanvasUnitsAndPreferredSizes) {
  auto* t = Add<engine::Text>({100, 50});
  t->fontSize = 20;
  t->SetText("ab你");
  auto& v = Drawn(t);
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].position, glm::vec3(-50, 25, 0));
  EXPECT_EQ(v[9].position, glm::vec3(-10, 25, 0));
  EXPECT_FLOAT_EQ(t->preferredWidth(), 40);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 20);

  // At scale factor 2 the layout runs in pixels and the mesh stays in canvas units.
  canvas_->GetComponent<engine::Canvas>()->SetScaleFactor(2);
  EXPECT_FLOAT_EQ(t->pixelsPerUnit(), 2);
  auto& v2 = Drawn(t);
  EXPECT_EQ(v2[9].position, glm::vec3(-10, 25, 0));
  EXPECT_FLOAT_EQ(t->preferredWidth(), 40);

  // A direct write of the text is seen at the next update too.
  t->text = "a";
  EXPECT_EQ(Drawn(t).size(), 4u);
  t->font = nullptr;
  EXPECT_TRUE(Drawn(t).empty());
}

// A subclass may draw its own mesh.
struct Boxed : engine::Text {
  void OnPopulateMesh(engine::VertexHelper& vh) override {
    engine::Text::OnPopulateMesh(vh);
    vh.AddQuad({0, 0}, {1, 1}, {0, 0, 0, 255}, {}, {});
  }
};

TEST_F(TextTest, PopulateStepCanBeOverridden) {
  auto* t = Add<Boxed>({100, 50});
  t->SetText("ab");
  EXPECT_EQ(Drawn(t).size(), 12u);
}

}  // namespace
}  // namespace qrva::test
