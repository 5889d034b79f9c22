// LuaUtils' UI look: grey images that get their own material back, grey scene objects, colours,
// the outline, shadow and gradient switches, and a camera rendered into a raw image.
#include <gtest/gtest.h>

#include "core/utility.h"
#include "engine/camera.h"
#include "engine/material.h"
#include "engine/render_texture.h"
#include "engine/shader.h"
#include "engine/ui/button.h"
#include "engine/ui/shadow.h"
#include "engine/ui/ui_fixture.h"
#include "support/lua_harness.h"
#include "ui/lua_utils.h"
#include "ui/ui_mesh_effects.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

// Magenta, not a grey: the greying calls write it into the image's colour, and green tells the
// states apart, 0 when greyed and 1 when normal. The Lua test below reads just that channel.
const glm::vec4 kGray{1, 0, 1, 1};
const glm::vec4 kNormal{1, 1, 1, 1};

// Every test builds its own images under a fresh canvas, but LuaUtils keeps its grey material and
// render texture in static members, which outlast a single test.
class LuaUtilsLookTest : public qrva::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = Canvas();
  }
  // A null material stands for the kind's default, and a null parent places the image directly on
  // the canvas. The caller keeps its own shared pointer to the material, so it can check later
  // that the very same instance came back.
  engine::Image* ImageWith(const std::string& name, std::shared_ptr<engine::Material> material,
                           engine::GameObject* parent = nullptr) {
    auto* image = Rect(name, parent ? parent : root, {0, 0}, {100, 100})->GetComponent<engine::Image>();
    image->material = std::move(material);
    return image;
  }
  // Each call makes a separate instance of the same shader, so comparing pointers tells one
  // image's own material from another's.
  static std::shared_ptr<engine::Material> NewMaterial() {
    return std::make_shared<engine::Material>(engine::Shader::Find(engine::Shader::kUIDefault));
  }
  engine::GameObject* root = nullptr;
};

TEST_F(LuaUtilsLookTest, GreyImagesGetTheirOwnMaterialBack) {
  auto ma = NewMaterial(), mb = NewMaterial();
  auto* a = ImageWith("A", ma);
  auto* b = ImageWith("B", mb);
  auto* plain = ImageWith("Plain", nullptr);
  // All three are greyed before the first is restored. A single slot for the saved material would
  // by then hold the last image's, and A would get the wrong one back.
  LuaUtils::SetImageGray(a, false);
  LuaUtils::SetImageGray(b, false);
  LuaUtils::SetImageGray(plain, false);
  const auto gray = LuaUtils::_grayMaterial;
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray->shader->name(), "UI/DefaultGray");
  EXPECT_EQ(a->material, gray);
  EXPECT_EQ(b->material, gray);
  EXPECT_EQ(a->color, kGray);
  // Setting a material changes what is drawn after the canvas has updated, so drawnMaterial is
  // read behind a forced update here and below.
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(a->drawnMaterial(), gray);
  // Greying twice keeps what was saved the first time.
  LuaUtils::SetImageGray(a, false);

  // A after B: A's own material, not the last one greyed.
  LuaUtils::SetImageGray(a, true);
  // Also proves the second greying harmless to the saved entry: had it stored the material found
  // at that moment, the grey one would come back in place of ma.
  EXPECT_EQ(a->material, ma);
  EXPECT_EQ(a->color, kNormal);
  LuaUtils::SetImageGray(b, true);
  EXPECT_EQ(b->material, mb);
  // Null is a saved value like others: an image that used the default must return to null, not
  // keep the grey material.
  LuaUtils::SetImageGray(plain, true);
  EXPECT_EQ(plain->material, nullptr);  // the kind's default again
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(a->drawnMaterial(), ma);
  EXPECT_EQ(plain->drawnMaterial(), engine::Material::defaultUI());

  // Restoring an image that is not grey leaves its material and whitens it.
  a->color = {0.2f, 0.3f, 0.4f, 0.5f};
  LuaUtils::SetImageGray(a, true);
  EXPECT_EQ(a->material, ma);
  // Whitening covers alpha as well, so the 0.5 set above is gone and the image is opaque.
  EXPECT_EQ(a->color, kNormal);
  // Grey by another road, nothing of its own was kept: it gets the kind's default.
  b->material = gray;
  // The earlier restore of B must have removed its saved entry. If that entry were still there, mb
  // would come back here in place of null.
  LuaUtils::SetImageGray(b, true);
  EXPECT_EQ(b->material, nullptr);
  LuaUtils::SetImageGray(nullptr, false);
}

// The saved materials are kept per image, so entries of destroyed images would pile up unless they
// are dropped. The test mixes one living grey image with 300 dead ones.
TEST_F(LuaUtilsLookTest, GreyImagesDestroyedWhileGreyAreForgotten) {
  auto mine = NewMaterial();
  auto* kept = ImageWith("Kept", mine);
  LuaUtils::SetImageGray(kept, false);
  // Many images greyed and destroyed while grey: the table lets them go, and never the live one.
  for (int i = 0; i < 300; ++i) {
    auto* gone = ImageWith("Gone", NewMaterial());
    LuaUtils::SetImageGray(gone, false);
    // Destroyed at once and still grey, so no restore call ever comes to remove the entry.
    engine::GameObject::DestroyImmediate(gone->gameObject());
  }
  // This entry is older than the other 300. A table that dropped its oldest entries to save room
  // would have nothing left for it, and the material would come back as null.
  LuaUtils::SetImageGray(kept, true);
  EXPECT_EQ(kept->material, mine);
}

// The facade greys through the same LuaUtils state, so each image under the panel gets its own
// material back here too. It also switches off input, the raycast target and the button, and turns
// both on again.
TEST_F(LuaUtilsLookTest, SetEnableColorGreysAPanelThroughTheFacade) {
  auto ma = NewMaterial(), mb = NewMaterial();
  engine::GameObject* panel = Rect("Panel", root, {0, 0}, {300, 300}, false);
  auto* a = ImageWith("A", ma, panel);
  auto* b = ImageWith("B", mb, panel);
  // An inactive child must be greyed and restored like the active one. A search limited to active
  // objects would miss it.
  b->gameObject()->SetActive(false);
  auto* button = a->gameObject()->AddComponent<engine::Button>();
  VOVudu::Utility::SetEnableColor(panel, false, false);
  EXPECT_EQ(a->material, LuaUtils::_grayMaterial);
  EXPECT_EQ(b->material, LuaUtils::_grayMaterial);
  EXPECT_EQ(b->color, kGray);
  EXPECT_FALSE(a->raycastTarget);
  EXPECT_FALSE(button->interactable);
  VOVudu::Utility::SetEnableColor(panel, true, false);
  EXPECT_EQ(a->material, ma);
  EXPECT_EQ(b->material, mb);
  EXPECT_EQ(a->color, kNormal);
  EXPECT_TRUE(a->raycastTarget);
  EXPECT_TRUE(button->interactable);
}

// Unlike SetImageGray, this call does not give the image's own material back: restoring changes
// the colour and leaves the shared grey material in place.
TEST_F(LuaUtilsLookTest, GreySceneObjectsKeepTheGreyMaterial) {
  auto mine = NewMaterial();
  auto* image = ImageWith("Img", mine);
  LuaUtils::SetSceneObjectGray(image->gameObject(), false);
  EXPECT_EQ(image->material, LuaUtils::_grayMaterial);
  EXPECT_EQ(image->color, kGray);
  LuaUtils::SetSceneObjectGray(image->gameObject(), true);
  EXPECT_EQ(image->material, LuaUtils::_grayMaterial);  // the look comes from the colour alone
  EXPECT_EQ(image->color, kNormal);
  LuaUtils::SetSceneObjectGray(nullptr, false);
  // A missing object is ignored, but an object without an image to grey is an error.
  EXPECT_THROW(LuaUtils::SetSceneObjectGray(engine::GameObject::Create("Bare").get(), false), std::invalid_argument);
}

TEST_F(LuaUtilsLookTest, ColoursAndAlpha) {
  auto* image = ImageWith("Img", nullptr);
  auto* raw = Rect("Raw", root, {0, 0}, {10, 10}, false)->AddComponent<engine::RawImage>();
  LuaUtils::SetImageColor(image, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(image->color, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  LuaUtils::SetImageAlph(image, 0.9f);
  // The alpha setter replaces the fourth channel and leaves the three colour channels as they
  // were.
  EXPECT_EQ(image->color, glm::vec4(0.1f, 0.2f, 0.3f, 0.9f));
  LuaUtils::SetRawImageColor(raw, 0.5f, 0.6f, 0.7f, 0.8f);
  EXPECT_EQ(raw->color, glm::vec4(0.5f, 0.6f, 0.7f, 0.8f));
  // Null is treated differently within this group: the alpha setter ignores it, while both colour
  // setters throw.
  LuaUtils::SetImageAlph(nullptr, 0.5f);
  EXPECT_THROW(LuaUtils::SetImageColor(nullptr, 1, 1, 1, 1), std::invalid_argument);
  EXPECT_THROW(LuaUtils::SetRawImageColor(nullptr, 1, 1, 1, 1), std::invalid_argument);
}

TEST_F(LuaUtilsLookTest, OutlineShadowAndGradientSwitches) {
  engine::GameObject* go = Rect("Label", root, {0, 0}, {100, 100});
  LuaUtils::SetOutLineColor(go, 1, 0, 0, 1);  // no outline yet: nothing, and none added
  EXPECT_EQ(go->GetComponent<engine::Outline>(), nullptr);
  // Switching off an outline that does not exist still adds one and leaves it disabled.
  // SetOutLineColor, in contrast, changes an existing outline and creates none.
  LuaUtils::SetOutLine(go, false);
  auto* outline = go->GetComponent<engine::Outline>();
  ASSERT_NE(outline, nullptr);
  EXPECT_FALSE(outline->enabled());
  LuaUtils::SetOutLine(go, true);
  EXPECT_TRUE(outline->enabled());
  // Switching on reuses the component added by the first call. A second one would draw the outline
  // twice.
  EXPECT_EQ(go->GetComponents<engine::Outline>().size(), 1u);
  LuaUtils::SetOutLineColor(go, 1, 0, 0, 1);
  EXPECT_EQ(outline->effectColor, glm::vec4(1, 0, 0, 1));

  // The outline is a shadow kind and comes first, so the shadow switch turns it off.
  LuaUtils::SetTextShadow(go, false);
  EXPECT_FALSE(outline->enabled());
  // The lookup for a Shadow accepts derived kinds, so the outline was taken as the shadow and no
  // second component was added.
  EXPECT_EQ(go->GetComponents<engine::Shadow>().size(), 1u);
  engine::GameObject* other = Rect("Other", root, {0, 0}, {100, 100});
  LuaUtils::SetTextShadow(other, true);
  auto* shadow = other->GetComponent<engine::Shadow>();
  ASSERT_NE(shadow, nullptr);
  // Where the object has no shadow of either kind, the one added is a plain Shadow and not an
  // Outline.
  EXPECT_EQ(dynamic_cast<engine::Outline*>(shadow), nullptr);
  EXPECT_TRUE(shadow->enabled());

  // The gradient colours the built mesh bottom black to top white while it is on.
  engine::GameObject* plain = Rect("Plain", root, {0, 0}, {100, 100});
  LuaUtils::SetTextGriadient(plain, true);
  ASSERT_NE(plain->GetComponent<Gradient>(), nullptr);
  // The mesh is built during the canvas update, so the gradient is not in the vertices before this
  // call.
  engine::Canvas::ForceUpdateCanvases();
  const auto& mesh = plain->GetComponent<engine::Image>()->drawnMesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // The rectangle is 100 high around a centre pivot, so y runs from -50 to 50 and its sign
  // separates the top vertices from the bottom ones.
  for (const auto& v : mesh.vertices)
    EXPECT_EQ(v.color, v.position.y > 0 ? engine::Color32(255, 255, 255, 255) : engine::Color32(0, 0, 0, 255));
  LuaUtils::SetTextGriadient(plain, false);
  engine::Canvas::ForceUpdateCanvases();
  for (const auto& v : plain->GetComponent<engine::Image>()->drawnMesh().vertices)
    EXPECT_EQ(v.color, engine::Color32(255, 255, 255, 255));
  EXPECT_THROW(LuaUtils::SetOutLine(nullptr, true), std::invalid_argument);
}

// The first call makes a texture half the size of the camera's picture and stores it in a static
// member. Each later call draws into the same texture, so raw images filled earlier show the
// newest picture.
TEST_F(LuaUtilsLookTest, CameraRenderedIntoARawImageKeepsTheFirstSize) {
  auto* raw = Rect("Raw", root, {0, 0}, {10, 10}, false)->AddComponent<engine::RawImage>();
  auto* camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
  // Every test of this program renders its first camera at 1280 x 720, so the kept texture is
  // half that whichever test made it.
  LuaUtils::SetRawImageTex(raw, camera);
  auto texture = LuaUtils::_renderTexture;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 640);
  EXPECT_EQ(texture->height(), 360);
  EXPECT_EQ(texture->depth, 24);
  EXPECT_EQ(raw->texture, texture);
  // The call renders once, immediately. The next checks see that it cleans up: a target left on
  // the camera would keep it from drawing to the screen.
  EXPECT_EQ(camera->renderCount(), 1);
  EXPECT_EQ(texture->lastCamera(), camera);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_EQ(engine::RenderTexture::active(), nullptr);

  // Another camera of another size, after a screen change: the same texture, the same size.
  engine::Screen::SetResolution(800, 600);
  auto* small = engine::GameObject::Create("Small")->AddComponent<engine::Camera>();
  // This camera covers 400 x 300 of the new screen. A texture sized anew would be 200 x 150, so
  // the 640 below shows that the old one was kept.
  small->rect = {0, 0, 0.5f, 0.5f};
  // Measured as a difference, because the texture may carry renders from other tests, whereas each
  // camera here is new and counts from zero.
  int before = texture->renderCount();
  auto* other = Rect("Other", root, {0, 0}, {10, 10}, false)->AddComponent<engine::RawImage>();
  LuaUtils::SetRawImageTex(other, small);
  EXPECT_EQ(LuaUtils::_renderTexture, texture);
  EXPECT_EQ(texture->width(), 640);
  EXPECT_EQ(texture->renderCount(), before + 1);
  EXPECT_EQ(texture->lastCamera(), small);
  EXPECT_EQ(other->texture, texture);
  EXPECT_THROW(LuaUtils::SetRawImageTex(raw, nullptr), std::invalid_argument);
  EXPECT_THROW(LuaUtils::SetRawImageTex(nullptr, camera), std::invalid_argument);
}

// Runs the same operations through the Lua binding, with one image taken through the whole
// sequence so that each record depends on the calls before it.
TEST_F(LuaUtilsLookTest, FromLua) {
  qrva::test::LuaHarness lua(true);
  ImageWith("Img", NewMaterial());
  // The "false 1" near the end is the outline after SetTextShadow(go, false): switched off,
  // because it counts as the first shadow, but still green, since its colour is not touched.
  EXPECT_EQ(lua.RunJoined(R"(
    local U = Assets.Code._Manager.LuaUtils
    local go = GameObject.Find('Img')
    local img = go:GetComponent('Image')
    local own = img.material
    U.SetImageGray(img, false)
    record(img.material.shader.name, img.color.y)
    U.SetImageGray(img, true)
    record(img.material == own, img.color.y)
    U.SetImageColor(img, 0, 0.5, 1, 1) U.SetImageAlph(img, 0.25)
    record(img.color.y, img.color.w)
    U.SetOutLine(go, true) U.SetOutLineColor(go, 0, 1, 0, 1) U.SetTextShadow(go, false) U.SetTextGriadient(go, true)
    local outline = go:GetComponent('Outline')
    record(outline.enabled, outline.effectColor.y)
    U.SetSceneObjectGray(go, false)
    record(img.material.shader.name)
  )"),
            "UI/DefaultGray 0 true 1 0.5 0.25 false 1 UI/DefaultGray");
  // The exception that C++ callers see for null reaches Lua as an error with a readable message.
  EXPECT_NE(lua.RunError("Assets.Code._Manager.LuaUtils.SetImageColor(nil, 1, 1, 1, 1)").find("an image expected"),
            std::string::npos);
}

}  // namespace
