// Shadow and outline copies, the input field (clicked, typed into, validated, limited) and the
// dropdown's clamped value and its event.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/player.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/shadow.h"
#include "graphics_fixture.h"

namespace qrva::test {
namespace {

// Checks shadow and outline meshes, an input field and a dropdown against exact vertices, texts
// and listener calls. Drawn forces a canvas update before it returns the vertices, so a setting
// changed just before shows in them. Input field tests queue text or mouse taps and then step the
// player, which delivers them; listeners added in SetUp collect the field's events in changes and
// ended.
class GraphicsWidgetsTest : public GraphicsTest {};

TEST_F(GraphicsWidgetsTest, ShadowAndOutlineCopiesComeBeforeTheOriginal) {
  auto* img = Add<engine::Image>({10, 10}, {0, 0});
  img->color = {1, 1, 1, 0.5f};
  auto* shadow = img->gameObject()->AddComponent<engine::Shadow>();
  auto v = Drawn(img);
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0].position, glm::vec3(1, -1, 0));
  // The image's alpha 0.5 is 128 of 255, so the shadow's own 128 becomes 128 x 128 / 255 = 64.
  EXPECT_EQ(v[0].color, engine::Color32(0, 0, 0, 64));  // 128 x the graphic's alpha
  EXPECT_EQ(v[4].position, glm::vec3(0, 0, 0));
  EXPECT_EQ(v[4].color, engine::Color32(255, 255, 255, 128));
  EXPECT_EQ(img->drawnMesh().indices.size(), 12u);
  // The second quad's indices start at vertex 4, the original, which is therefore drawn last and
  // on top.
  EXPECT_EQ(img->drawnMesh().indices[6], 4);
  shadow->useGraphicAlpha = false;
  EXPECT_EQ(Drawn(img)[0].color.a, 128);
  // Left in place, the shadow would add copies of its own to the outline's 4 x 4 + 4 = 20
  // vertices.
  engine::GameObject::DestroyImmediate(shadow);

  auto* outline = img->gameObject()->AddComponent<engine::Outline>();
  outline->effectDistance = {2, 3};
  v = Drawn(img);
  ASSERT_EQ(v.size(), 20u);
  const glm::vec3 at[5] = {{2, 3, 0}, {2, -3, 0}, {-2, 3, 0}, {-2, -3, 0}, {0, 0, 0}};
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(v[4 * k].position, at[k]) << k;
}

class InputFieldTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    EventSystem();
    engine::GameObject* go = Rect("Field", canvas_, {0, 0}, {200, 40});
    field = go->AddComponent<engine::InputField>();
    label = Rect("Label", go, {0, 0}, {200, 40}, false)->AddComponent<engine::Text>();
    field->textComponent = engine::HandleOf(label);
    field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](std::string s) { ended.push_back(s); });
  }
  void Type(const std::string& text) {
    engine::InputDriver::Type(text);
    engine::Player::Step(0.02);
  }
  // Two steps, as a tap's press and release fall in successive frames.
  void Click(float x, float y) {
    engine::InputDriver::Tap(engine::InputDriver::Mouse, x, y);
    engine::Player::Step(0.02);
    engine::Player::Step(0.02);
  }

  engine::InputField* field = nullptr;
  engine::Text* label = nullptr;
  std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, ClickSelectsThenTypingAddsCodeUnits) {
  // Text typed without focus is lost, not kept for later: after the click the field holds "ab",
  // not "xab".
  Type("x");
  EXPECT_EQ(field->text(), "");  // not focused yet
  Click(640, 360);
  ASSERT_TRUE(field->isFocused());
  Type("ab");
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(label->text, "ab");
  // One event per character, though both were typed in a single step.
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));
  // A click elsewhere ends the edit.
  Click(10, 10);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"ab"}));
}

TEST_F(InputFieldTest, ValidatorsReplaceTheBuiltInOneAndTheLastAnswers) {
  field->characterValidation = engine::InputField::CharacterValidation::Integer;
  field->ActivateInputField();
  // The minus is taken only at the start, so the letter and the last minus are dropped.
  Type("-1a2-");
  EXPECT_EQ(field->text(), "-12");
  // Added validators: the built-in one no longer runs, and the last answer counts.
  field->SetTextWithoutNotify("");
  field->AddValidator([](const std::u16string&, int, char16_t c) { return c == u'x' ? char16_t(0) : c; });
  field->AddValidator([](const std::u16string&, int, char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF ? char16_t(0) : c;
  });
  // The four-byte character becomes two UTF-16 surrogates, which the second validator refuses one
  // by one; the three-byte one is a single unit and stays. The x stays too, as the second
  // validator accepts it after the first refused it.
  Type("a\xF0\x9F\x98\x80\xE4\xB8\xAD" "x");
  EXPECT_EQ(field->text(), "a\xE4\xB8\xAD" "x");
  field->characterLimit = 2;
  field->SetText("abcdef");
  EXPECT_EQ(field->text(), "ab");
  Type("c");
  EXPECT_EQ(field->text(), "ab");
}

TEST_F(InputFieldTest, BuiltInValidations) {
  using V = engine::InputField::CharacterValidation;
  struct Case {
    V kind;
    const char* typed;
    const char* kept;
  } cases[] = {
      {V::None, "a-.@ 1", "a-.@ 1"},        {V::Decimal, "1.2.3-", "1.23"},
      {V::Alphanumeric, "a1 _Z", "a1Z"},    {V::Name, "Jo 'x1", "Jo 'x"},
      {V::EmailAddress, "a.b@c@d", "a.b@cd"},
  };
  field->ActivateInputField();
  for (const auto& c : cases) {
    // Emptied between cases, since some rules depend on the text already there, such as the single
    // point of Decimal.
    field->SetTextWithoutNotify("");
    field->characterValidation = c.kind;
    Type(c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.typed;
  }
}

TEST_F(GraphicsWidgetsTest, DropdownClampsItsValueAndTellsEachChange) {
  engine::GameObject* go = Rect("Dropdown", canvas_, {0, 0}, {200, 40});
  auto* d = go->AddComponent<engine::Dropdown>();
  auto* caption = Rect("Label", go, {0, 0}, {200, 40}, false)->AddComponent<engine::Text>();
  d->captionText = engine::HandleOf(caption);
  std::vector<int> seen;
  d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  d->SetValue(3);  // no options: stays 0
  EXPECT_EQ(d->value(), 0);
  d->AddOptions(std::vector<std::string>{"one", "two", "three"});
  EXPECT_EQ(caption->text, "one");
  d->SetValue(1);
  d->SetValue(1);
  // With three options 9 is clamped to 2, and -4 below to 0. The repeated 1 above changes nothing
  // and sends no event.
  d->SetValue(9);
  d->SetValue(-4);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(caption->text, "one");
  d->SetValueWithoutNotify(2);
  EXPECT_EQ(caption->text, "three");
  d->options[2].text = "drei";
  d->RefreshShownValue();
  EXPECT_EQ(caption->text, "drei");
  d->ClearOptions();
  EXPECT_EQ(d->value(), 0);
  EXPECT_EQ(caption->text, "");
  // Neither SetValueWithoutNotify nor the fall from 2 to 0 in ClearOptions reached the listener.
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace qrva::test
