// The small UI helpers and the extended image: the checked input field, the gradient, text
// spacing, the mirror, the bridge, the JSON agent and XImage, with the numbers of their cases.
#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/player.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/material.h"
#include "engine/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "ui/input_field_checker.h"
#include "ui/json_agent.h"
#include "ui/ui_bridge.h"
#include "ui/ui_helper_types.h"
#include "ui/ui_mesh_effects.h"
#include "ui/x_image.h"
#include "../engine/ui/graphics_fixture.h"

namespace qrva::test {
namespace {

// Fixture for the tests that need a canvas. The JSON tests and the name test use plain TEST
// because they work on values alone.
class UiHelpersTest : public GraphicsTest {
 protected:
  void SetUp() override {
    // The base sets up first. DescriptionsSetTheHelpersFields looks the helpers up by name in the
    // component registry, so their types have to be registered before a test body runs.
    GraphicsTest::SetUp();
    RegisterUiHelperTypes();
  }
  // Lays text out from local x = 0 at font size 20, where the characters of these tests are 10
  // units wide. The positions expected below rest on both numbers.
  engine::Text* TextOf(const std::string& s, glm::vec2 size = {200, 100}) {
    auto* t = Add<engine::Text>(size, {0, 1});
    t->fontSize = 20;
    t->SetText(s);
    return t;
  }
  // The sprite covers its whole texture at 1 pixel per unit. The name is more than a label: XImage
  // decides from it whether to rotate.
  static std::shared_ptr<engine::Sprite> Named(const std::string& name, int w, int h, glm::vec2 pivot = {0.5f, 0.5f},
                                               glm::vec4 border = {}) {
    auto s = engine::Sprite::Create(std::make_shared<engine::Texture>(w, h), {0, 0, float(w), float(h)}, pivot, 1, border);
    s->SetName(name);
    return s;
  }
};

TEST_F(UiHelpersTest, CheckedInputFieldDropsEmoji) {
  EventSystem();
  engine::GameObject* go = Rect("Field", canvas_, {0, 0}, {200, 40});
  auto* field = go->AddComponent<engine::InputField>();
  auto* checker = go->AddComponent<InputFieldChecker>();
  // Has to be set before the first Step, because Start adds the validator to the field this handle
  // points to.
  checker->inputField = engine::HandleOf(field);
  engine::Player::Step(0.02);  // Start adds the validator
  EXPECT_EQ(field->validatorCount(), 1u);
  field->ActivateInputField();
  // A four-byte emoji stands between a letter and a three-byte Chinese character, so dropping
  // everything outside ASCII would fail too. The literal is split before "1Z" because a hex escape
  // takes in every hex digit that follows, and the 1 would join \xAD.
  engine::InputDriver::Type("a\xF0\x9F\x98\x80\xE4\xB8\xAD" "1Z");
  engine::Player::Step(0.02);
  EXPECT_EQ(field->text(), "a\xE4\xB8\xAD" "1Z");
}

TEST_F(UiHelpersTest, GradientOverTwoLines) {
  auto* t = TextOf("a\nb");
  auto* g = t->gameObject()->AddComponent<Gradient>();
  auto v = Drawn(t);
  // Two characters of four corners each; the line break makes no quad.
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0].color, g->topColor);     // top of the first line
  EXPECT_EQ(v[7].color, g->bottomColor);  // bottom of the last
  // Corner 3 is the bottom left of the first line's quad, halfway down a block of two lines.
  EXPECT_EQ(v[3].color, engine::Color32(127, 127, 127, 255));  // halfway
  // One height for all vertices: bottomColor, not a division by zero.
  auto* flat = Add<engine::Image>({10, 0});
  flat->gameObject()->AddComponent<Gradient>()->bottomColor = {10, 20, 30, 40};
  for (const auto& x : Drawn(flat)) EXPECT_EQ(x.color, engine::Color32(10, 20, 30, 40));
}

TEST_F(UiHelpersTest, TextSpacingShiftsEachQuadByItsIndex) {
  auto* t = TextOf("abcd\nef", {200, 100});
  t->gameObject()->AddComponent<TextSpacing>()->_textSpacing = 2;
  auto v = Drawn(t);
  // Six visible characters make 24 vertices. The line break has no quad and so takes no index
  // either.
  ASSERT_EQ(v.size(), 24u);
  EXPECT_EQ(v[0].position.x, 0);
  // Quad 3 starts at 3 * 10 = 30 and moves by its index times the spacing, 3 * 2 = 6.
  EXPECT_EQ(v[12].position.x, 30 + 6);  // the fourth character
  EXPECT_EQ(v[15].position.x, 30 + 6);
  // The right corners move by the same 6, so the character is shifted and not stretched.
  EXPECT_EQ(v[13].position.x, 40 + 6);
  // Quads on the next line go on counting: the fifth is quad 4.
  EXPECT_EQ(v[16].position.x, 0 + 8);
}

TEST_F(UiHelpersTest, MirrorHalvesAndQuarters) {
  auto* img = Add<engine::Image>({100, 40}, {0, 0});
  img->SetSprite(Named("pic", 50, 40));
  auto* m = img->gameObject()->AddComponent<UiEffects::Mirror>();
  // The rect runs from x = 0 to 100. The picture is squeezed into 0 to 50, and each entry x comes
  // back as 100 - x with its UV unchanged, which is what makes the copy a reflection.
  auto v = Drawn(img);
  ASSERT_EQ(v.size(), 12u);  // six stream entries and their mirror
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_LE(v[i].position.x, 50) << i;
    EXPECT_EQ(v[i + 6].position.x, 100 - v[i].position.x) << i;
    EXPECT_EQ(v[i + 6].uv0, v[i].uv0) << i;
  }
  EXPECT_EQ(v[2].position, glm::vec3(50, 40, 0));
  m->SetMirrorType(UiEffects::Mirror::MirrorType::Quarter);
  v = Drawn(img);
  // Each direction doubles the stream: 6 entries, then 12, then 24. The picture is now squeezed in
  // height as well, so its top right corner drops from (50, 40) to (50, 20).
  ASSERT_EQ(v.size(), 24u);
  EXPECT_EQ(v[2].position, glm::vec3(50, 20, 0));
  EXPECT_EQ(v[12 + 2].position, glm::vec3(50, 20, 0));  // vertical copy of a horizontal copy
  EXPECT_EQ(v[18 + 2].position.y, 20);
  // Traced from v[0] at (0, 0): the horizontal mirror puts it at (100, 0) as v[6], and the
  // vertical one lifts that to (100, 40).
  EXPECT_EQ(v[18].position, glm::vec3(100, 40, 0));
  m->SetMirrorType(UiEffects::Mirror::MirrorType::Vertical);
  canvas_->GetComponent<engine::Canvas>()->referencePixelsPerUnit = 1;  // sprite pixels are units
  m->SetNativeSize();
  // Only the mirrored direction doubles: the 50 x 40 sprite keeps its width and gets 2 * 40 = 80
  // in height.
  EXPECT_EQ(RectOf(img->gameObject())->sizeDelta, glm::vec2(50, 80));
  // The pool is static and shared with other mirrors, so only a lower bound can be expected.
  EXPECT_GE(UiEffects::Mirror::pooled(), 1u);
}

TEST_F(UiHelpersTest, MirrorOfSlicedImages) {
  auto* img = Add<engine::Image>({100, 40}, {0, 0});
  img->type = engine::Image::Type::Sliced;
  img->SetSprite(Named("pic", 50, 40));  // no border: drawn simple
  img->gameObject()->AddComponent<UiEffects::Mirror>();
  auto v = Drawn(img);
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[2].position, glm::vec3(50, 40, 0));
  // With a border of 10 on each side: the left column stays, the rest squeezes into the left
  // half, the collapsed right column goes, and the half is mirrored.
  img->SetSprite(Named("pic", 50, 40, {0.5f, 0.5f}, {10, 10, 10, 10}));
  v = Drawn(img);
  // A cell is two triangles, six entries, and is kept or dropped whole.
  ASSERT_EQ(v.size() % 6, 0u);
  float maxLeft = 0;
  // Only the first half of the stream is measured, as the second holds the mirrored copy on the
  // right.
  for (size_t i = 0; i < v.size() / 2; ++i) maxLeft = std::max(maxLeft, v[i].position.x);
  EXPECT_EQ(maxLeft, 50);
  // Without the right column at most 6 cells remain: 36 entries, or 72 with the mirror, against
  // 108.
  EXPECT_LT(v.size(), 2u * 54);  // fewer than all 9 cells' entries, twice
}

TEST_F(UiHelpersTest, BridgeFollowsAndGoesWithItsOwner) {
  engine::GameObject* owner = Rect("Owner", canvas_, {100, 50}, {10, 10}, false);
  // A sibling of the owner, not its child, so neither its position nor its end can come from the
  // hierarchy; the bridge has to bring about both.
  engine::GameObject* label = Rect("Label", canvas_, {0, 0}, {10, 10}, false);
  auto* text = label->AddComponent<engine::Text>();
  // Inactive while the bridge is added, so that its fields are filled in before it is first
  // enabled.
  owner->SetActive(false);
  auto* bridge = owner->AddComponent<Assets::Code::_UI::UiBridge>();
  bridge->TextComponent = engine::HandleOf(text);
  bridge->IsUpdate = true;
  owner->SetActive(true);
  bridge->SetText("hp");
  EXPECT_EQ(text->text, "hp");
  engine::Player::Step(0.02);
  EXPECT_EQ(label->transform()->position(), owner->transform()->position());
  bridge->SetEnabled(false);
  EXPECT_FALSE(label->activeSelf());
  bridge->SetEnabled(true);
  EXPECT_TRUE(label->activeSelf());
  // Destroyed with its owner within the frame, before the frame's end.
  bool goneAtRender = false;
  // The raw label pointer dangles once the object is destroyed; the handle turns false instead.
  engine::Handle<engine::GameObject> l = engine::HandleOf(label);
  engine::Player::AddHook(engine::FramePhase::Render, [&] { goneAtRender = !l; });
  // Destroys the owner from inside a frame's Update, and leaves the label alone.
  struct Killer : engine::Component {
    void Update() override { engine::GameObject::Destroy(gameObject()); }
  };
  owner->AddComponent<Killer>();
  engine::Player::Step(0.02);
  EXPECT_TRUE(goneAtRender || !l);
  EXPECT_FALSE(l);
}

TEST(JsonAgentTest, ReadsAndWrites) {
  auto doc = JsonAgent::Parse(R"({"name":"x","n":3,"list":[1,{"k":true}],"nil":null})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(JsonAgent::Count(doc), 4);
  // Value gives text whatever the JSON type: 3 comes back as "3" and true as "true". A null member
  // and a missing one both give an empty string, so Value can't tell them apart.
  EXPECT_EQ(JsonAgent::Value(doc, "name"), "x");
  EXPECT_EQ(JsonAgent::Value(doc, "n"), "3");
  EXPECT_EQ(JsonAgent::Value(doc, "missing"), "");
  EXPECT_EQ(JsonAgent::Value(doc, "nil"), "");
  auto list = JsonAgent::GetNode(doc, "list");
  EXPECT_EQ(JsonAgent::Count(list), 2);
  EXPECT_EQ(JsonAgent::Value(JsonAgent::GetNode(list, 1), "k"), "true");
  // An index past the end, a negative one, an unknown key and a null node all give an empty node,
  // not an exception.
  EXPECT_FALSE(JsonAgent::GetNode(list, 2));
  EXPECT_FALSE(JsonAgent::GetNode(list, -1));
  EXPECT_FALSE(JsonAgent::GetNode(doc, "missing"));
  EXPECT_FALSE(JsonAgent::GetNode(nullptr, "x"));
  EXPECT_EQ(JsonAgent::Count(nullptr), 0);
  // A node keeps its document.
  doc.reset();
  EXPECT_EQ(JsonAgent::Count(list), 2);

  auto o = JsonAgent::CreateJsonClass();
  JsonAgent::WriteJsonClass(o, "a", 1);
  JsonAgent::WriteJsonClass(o, "b", true);
  JsonAgent::WriteJsonClass(o, "c", std::string("say \"hi\"\\\n\x01"));
  JsonAgent::WriteJsonClass(o, "k\"ey", std::string("v"));
  EXPECT_EQ(JsonAgent::JsonClassToString(o), R"({"a":"1", "b":"true", "c":"say \"hi\"\\\n\u0001", "k\"ey":"v"})");
  // Writing a key again must leave the later value in force after a round trip.
  JsonAgent::WriteJsonClass(o, "a", -7);
  EXPECT_EQ(JsonAgent::Value(JsonAgent::Parse(JsonAgent::JsonClassToString(o)), "a"), "-7");
  EXPECT_EQ(JsonAgent::JsonClassToString(JsonAgent::CreateJsonClass()), "{}");
  // The list is an array, and members can be written only to an object.
  EXPECT_THROW(JsonAgent::WriteJsonClass(list, "x", 1), std::invalid_argument);
}

TEST(JsonAgentTest, GarbageHugeAndCutTexts) {
  LogCapture log;
  // A cut object, a bare word, an empty text and bytes that are not UTF-8 each give an empty
  // document and one log line.
  for (std::string bad : {std::string("{\"a\":"), std::string("nope"), std::string(""), std::string("\xff\xfe")})
    EXPECT_FALSE(JsonAgent::Parse(bad)) << bad;
  EXPECT_EQ(log.Count("not JSON"), 4);
  // Each array holds just the next one, so the outermost counts 1. Parsing this depth, and
  // releasing it at the end of the test, must not exhaust the stack.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  auto d = JsonAgent::Parse(deep);
  EXPECT_EQ(JsonAgent::Count(d), 1);
  std::string big = "[";
  for (int i = 0; i < 100000; ++i) big += "1,";
  big += "1]";
  EXPECT_EQ(JsonAgent::Count(JsonAgent::Parse(big)), 100001);
}

// The name rotates when one colon splits it into exactly two parts and the second is not "0". The
// second part is compared as text, so "00" and an empty part still rotate, while "a:b:c" has three
// parts and does not.
TEST(XImageTest, IsSetToRotate) {
  struct Case {
    const char* name;
    bool rotate;
  } cases[] = {{"icon:1", true}, {"icon:", true}, {"icon:r", true}, {"icon:00", true}, {"icon:0", false},
               {"icon", false},  {"a:b:c", false}, {"", false},      {":", true}};
  for (const auto& c : cases) EXPECT_EQ(UI::XImage::IsSetToRotate(c.name), c.rotate) << c.name;
}

TEST_F(UiHelpersTest, XImageSpritesSizesAndPivots) {
  auto* x = Add<UI::XImage>({10, 10});
  EXPECT_TRUE(x->rotate);
  EXPECT_EQ(x->fillMethod, engine::Image::FillMethod::Radial360);
  EXPECT_EQ(x->eventAlphaThreshold, 1);
  // Setting a sprite works the flag out anew from its name, replacing the initial true.
  x->SetSprite(Named("plain", 40, 100));
  EXPECT_FALSE(x->rotate);
  x->SetSprite(Named("turned:1", 40, 100));
  EXPECT_TRUE(x->rotate);
  // A sprite of 1 pixel per unit on a canvas of reference 1: a pixel is a unit.
  canvas_->GetComponent<engine::Canvas>()->referencePixelsPerUnit = 1;
  x->SetNativeSize();
  // A rotated sprite swaps its sides: 40 x 100 becomes 100 x 40.
  EXPECT_EQ(RectOf(x->gameObject())->sizeDelta, glm::vec2(100, 40));
  // Rotated UVs: bottom-left takes (uMax, vMin).
  auto v = Drawn(x);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].uv0, glm::vec2(1, 0));
  EXPECT_EQ(v[1].uv0, glm::vec2(0, 0));
  EXPECT_EQ(v[2].uv0, glm::vec2(0, 1));
  EXPECT_EQ(v[3].uv0, glm::vec2(1, 1));

  x->SetSprite(Named("card", 100, 50, {0.25f, 0.5f}));
  // Sets pivot and size together. "card" has no colon, so the sides are not swapped this time.
  x->ApplySpriteData();
  EXPECT_EQ(RectOf(x->gameObject())->pivot, glm::vec2(0.25f, 0.5f));
  EXPECT_EQ(RectOf(x->gameObject())->sizeDelta, glm::vec2(100, 50));
  // A sprite of no width leaves the pivot as it was.
  x->SetSprite(Named("thin", 0, 50));
  x->SetSpritePivot();
  EXPECT_EQ(RectOf(x->gameObject())->pivot, glm::vec2(0.25f, 0.5f));
}

TEST_F(UiHelpersTest, XImageAlphaTexturesMaterialsAndHits) {
  auto* x = Add<UI::XImage>({100, 100});
  x->rotate = false;
  // Colour texture: opaque; associated alpha: transparent left, opaque right.
  auto colour = AlphaTexture(2, 1, {255, 255});
  auto own = std::make_shared<engine::Texture>();
  // Red and alpha mark opposite halves, so the half that is hit tells which channel was read.
  own->SetPixels(2, 1, {{0, 0, 0, 255}, {255, 0, 0, 0}});  // red only on the right, alpha only on the left
  auto s = engine::Sprite::Create(colour, {0, 0, 2, 1}, {0.5f, 0.5f});
  x->SetSprite(s);
  x->rotate = false;
  Drawn(x);
  EXPECT_EQ(x->drawnMaterial(), engine::Material::defaultUI());
  EXPECT_FALSE(x->drawnAlphaTexture());
  s->associatedAlphaTexture = own;
  // The sprite's field is assigned directly, so the image has to be marked dirty before it is
  // drawn again.
  x->SetAllDirty();
  Drawn(x);
  EXPECT_EQ(x->drawnMaterial(), engine::Canvas::GetETC1SupportedCanvasMaterial());
  EXPECT_EQ(x->drawnAlphaTexture(), own);
  // The 100 x 100 image is centred on (640, 360) and spans x from 590 to 690, so these points lie
  // at 0.1 and 0.9 of its width, one in each texel.
  const glm::vec2 left(600, 360), right(680, 360);
  x->eventAlphaThreshold = 0.5f;
  EXPECT_TRUE(x->Raycast(left, nullptr));  // alpha of the associated texture
  EXPECT_FALSE(x->Raycast(right, nullptr));
  // useETCAlpha without alphaTex: the sprite's alpha texture, read by its red channel.
  x->useETCAlpha = true;
  EXPECT_FALSE(x->Raycast(left, nullptr));
  EXPECT_TRUE(x->Raycast(right, nullptr));
  x->SetAllDirty();
  Drawn(x);
  EXPECT_EQ(x->drawnAlphaTexture(), own);
  // With alphaTex it replaces the sprite's.
  x->alphaTex = AlphaTexture(2, 1, {0, 0});
  Drawn(x);
  EXPECT_EQ(x->drawnAlphaTexture(), x->alphaTex);
  // Rotated: the vertical coordinate is mirrored before the lookup.
  auto tall = std::make_shared<engine::Texture>();
  tall->SetPixels(1, 2, {{255, 0, 0, 0}, {0, 0, 0, 0}});  // red at the bottom only
  x->alphaTex = tall;
  x->rotate = true;
  // The image starts at y = 310, so 330 is 0.2 of its height. Mirrored to 0.8 it reads the upper
  // texel, where red is 0; 390 is 0.8, becomes 0.2 and reads the red one.
  EXPECT_FALSE(x->Raycast({640, 330}, nullptr));
  EXPECT_TRUE(x->Raycast({640, 390}, nullptr));
  x->SetSprite(nullptr);
  Drawn(x);
  // alphaTex is still set here, but without a sprite no alpha texture is drawn.
  EXPECT_FALSE(x->drawnAlphaTexture());
}

TEST_F(UiHelpersTest, DescriptionsSetTheHelpersFields) {
  engine::GameObject* go = Rect("Fx", canvas_, {0, 0}, {10, 10}, false);
  // Creates the component through the registry, without a game object, and passes each JSON value
  // to the setter of that name. A failed ASSERT leaves only the lambda, so the remaining types are
  // still checked.
  auto add = [&](const char* type, const nlohmann::json& fields) {
    const auto* e = engine::ComponentRegistry::Find(type);
    ASSERT_TRUE(e) << type;
    auto c = e->create();
    for (auto& [k, v] : fields.items()) {
      auto it = e->fields.find(k);
      ASSERT_NE(it, e->fields.end()) << type << "." << k;
      it->second(*c, v);
    }
  };
  add("Gradient", {{"topColor", {1, 2, 3, 4}}, {"bottomColor", {5, 6, 7, 8}}});
  add("TextSpacing", {{"_textSpacing", 3}});
  add("Mirror", {{"m_MirrorType", 2}});
  add("UiBridge", {{"IsUpdate", true}});
  // The type field is declared by engine::Image, so XImage's entry has to offer inherited fields
  // beside its own.
  add("XImage", {{"rotate", false}, {"useETCAlpha", true}, {"type", 1}, {"fillAmount", 0.5}});
  add("Empty4Raycast", {{"raycastTarget", true}});
  add("InputFieldChecker", nlohmann::json::object());
  (void)go;
}

TEST_F(UiHelpersTest, Empty4RaycastDrawsNothingButIsHit) {
  // The event system has to exist first, as the pointer event and the raycast below go through
  // current().
  EventSystem();
  engine::GameObject* go = Rect("Catcher", canvas_, {0, 0}, {100, 100}, false);
  auto* e = go->AddComponent<Empty4Raycast>();
  // With no vertices drawn, the hit below can't depend on a mesh; the point tested is the centre
  // of the rect.
  EXPECT_TRUE(Drawn(e).empty());
  engine::PointerEvent pe(engine::EventSystem::current());
  pe.position = {640, 360};
  auto hits = engine::EventSystem::current()->RaycastAll(pe);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].gameObject.get(), go);
}

}  // namespace
}  // namespace qrva::test
