// Lua face of the graphics: Texture2D, Sprite, Material, Shader and Font as globals; in the module
// table UI the image, raw image and text graphics, the shadow and outline effects, the input field
// and the dropdown. Assets made from Lua are kept by the runtime asset list. Every graphic gives
// its drawn mesh as GetVertices(): a list of vertices with position (Vector3), color (r, g, b, a,
// 0-255), uv0 and uv1 (Vector2).
#include <memory>

#include "engine/font.h"
#include "engine/material.h"
#include "engine/runtime_assets.h"
#include "engine/shader.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/shadow.h"
#include "lua/class_builder.h"
#include "lua/color.h"
#include "lua/engine_bindings.h"
#include "lua/lua_ref.h"
#include "lua/ui_event_lua.h"

namespace lua {

namespace {

constexpr const char* kUi = "UI";

using engine::Texture;
using engine::Sprite;
using engine::Shader;
using engine::Material;
using engine::Font;
using engine::Graphic;
using engine::Image;
using engine::RawImage;
using engine::Text;
using engine::Shadow;
using engine::InputField;
using engine::Dropdown;
using Option = Dropdown::OptionData;

// One drawn vertex as Lua reads it.
struct VertexView {
  glm::vec3 position;
  int r, g, b, a;
  glm::vec2 uv0, uv1;
};

// Builds the list afresh on each call, in mesh order, with every value copied. A script that holds
// the list across a redraw keeps the old vertices, and writing to one of them leaves the drawn
// mesh as it was.
std::vector<std::shared_ptr<VertexView>> Vertices(const engine::Graphic& g) {
  std::vector<std::shared_ptr<VertexView>> out;
  out.reserve(g.drawnMesh().vertices.size());
  // Each vertex gets its own shared_ptr, so a script can keep a single one after the list is gone.
  // The color channels are widened to int here, which is what lets Lua read 255 as a plain number.
  for (const auto& v : g.drawnMesh().vertices)
    out.push_back(std::make_shared<VertexView>(VertexView{v.position, v.color.r, v.color.g, v.color.b, v.color.a, v.uv0, v.uv1}));
  return out;
}

// An enumeration member as an integer property.
template <class C, class E>
auto EnumProp(E C::*member) {
  // The pair is getter first, setter second, and callers pass the halves as two arguments to
  // Property. Both lambdas capture the member pointer by value, so they stay usable after EnumProp
  // returns. Writing 2 from Lua stores static_cast<E>(2), and reading it back gives 2 again.
  return std::make_pair([member](const C& c) { return static_cast<int>(c.*member); },
                        [member](C& c, int v) { c.*member = static_cast<E>(v); });
}

// The assets scripts make and read, as globals. A list of bindings, one entry a member: its length
// is the classes' surface.
void RegisterAssetClasses(LuaState& s) {
  // The two constructors differ in argument count: with a width and a height the texture starts
  // with pixels of that size, and without arguments it starts as a default Texture, which
  // LoadImage can fill.
  ClassBuilder<Texture>(s, "Texture2D")
      .Constructor([](int w, int h) {
        auto t = std::make_shared<Texture>();
        // The product is taken in 64 bits because 65536 * 65536 would overflow an int. The limit
        // is 16777216 pixels, so 4096 x 4096 just passes and 4096 x 4097 is refused. The throw
        // comes before Keep, so a refused texture does not enter the asset list.
        if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > (1 << 24)) throw ArgError("Texture2D: bad size");
        // Both sides are known to be positive by now, so the casts to size_t cannot turn a
        // negative number into a huge allocation.
        t->SetPixels(w, h, std::vector<glm::u8vec4>(static_cast<size_t>(w) * static_cast<size_t>(h)));
        return engine::RuntimeAssets::Keep(t);
      })
      .Constructor([] { return engine::RuntimeAssets::Keep(std::make_shared<Texture>()); })
      .Property("width", &Texture::width)
      .Property("height", &Texture::height)
      .Property("isReadable", &Texture::isReadable)
      .Property("name", &Texture::GetName, &Texture::SetName)
      .Method("LoadImage", [](Texture& t, const std::string& bytes) { return t.LoadImage(bytes); })
      .Method("SetPixel", [](Texture& t, int x, int y, glm::vec4 c) { return t.SetPixel(x, y, engine::ToColor32(c)); })
      .Method("GetPixel", [](const Texture& t, int x, int y) { return engine::ToColor(t.GetPixel(x, y)); })
      .Method("GetPixelBilinear", &Texture::GetPixelBilinear);

  // The full five-argument form, which the shorter overloads call with their defaults filled in.
  // Every sprite made from Lua therefore passes through this one Keep.
  auto create = [](std::shared_ptr<Texture> t, const engine::Rect& r, glm::vec2 pivot, float ppu, glm::vec4 border) {
    return engine::RuntimeAssets::Keep(Sprite::Create(std::move(t), r, pivot, ppu, border));
  };
  // The shorter Create overloads capture the lambda by value, since the local variable is gone by
  // the time a script calls them. The rect and textureRect getters hand out fresh copies, so
  // editing a returned rect does not alter the sprite.
  ClassBuilder<Sprite>(s, "Sprite")
      .StaticFunction("Create", create)
      .StaticFunction("Create", [create](std::shared_ptr<Texture> t, const engine::Rect& r, glm::vec2 pivot, float ppu) {
        return create(std::move(t), r, pivot, ppu, glm::vec4(0));
      })
      .StaticFunction("Create", [create](std::shared_ptr<Texture> t, const engine::Rect& r, glm::vec2 pivot) {
        // With only a texture, a rect and a pivot given, the sprite gets 100 pixels per unit and a
        // zero border.
        return create(std::move(t), r, pivot, 100, glm::vec4(0));
      })
      .Property("name", &Sprite::GetName, &Sprite::SetName)
      .Property("texture", [](const Sprite& x) { return x.texture(); })
      .Property("rect", [](const Sprite& x) { return std::make_shared<engine::Rect>(x.rect()); })
      .Property("textureRect", [](const Sprite& x) { return std::make_shared<engine::Rect>(x.textureRect()); })
      .Property("pivot", &Sprite::pivot)
      .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
      .Property("border", &Sprite::border)
      .Property("outerUV", &Sprite::outerUV)
      .Property("innerUV", &Sprite::innerUV)
      .Property("associatedAlphaTexture", &Sprite::associatedAlphaTexture);

  // globalMaximumLOD is a static of Shader, so a write from any script changes the one value that
  // all of them read. The shader's name has a getter and no setter.
  ClassBuilder<Shader>(s, "Shader")
      .StaticFunction("Find", &Shader::Find)
      .Property("name", [](const Shader& x) { return x.name(); })
      .StaticProperty("globalMaximumLOD", [] { return Shader::globalMaximumLOD; },
                      [](int v) { Shader::globalMaximumLOD = v; });

  // Both constructors take one argument, so the type of that argument decides: a Shader starts a
  // new material, a Material is copied.
  ClassBuilder<Material>(s, "Material")
      .Constructor([](std::shared_ptr<Shader> sh) {
        if (!sh) throw ArgError("Material: a shader expected");
        return engine::RuntimeAssets::Keep(std::make_shared<Material>(std::move(sh)));
      })
      .Constructor([](std::shared_ptr<Material> m) {
        // The copy below dereferences the pointer, so an empty one has to be turned into a Lua
        // argument error first.
        if (!m) throw ArgError("Material: a material expected");
        // Material's copy constructor makes a second object, which is kept as an asset of its own
        // beside the source material.
        return engine::RuntimeAssets::Keep(std::make_shared<Material>(*m));
      })
      .Property("shader", &Material::shader)
      .Property("color", &Material::color)
      .Property("name", &Material::GetName, &Material::SetName)
      .Method("SetFloat", &Material::SetFloat)
      .Method("GetFloat", &Material::GetFloat)
      .Method("SetVector", &Material::SetVector)
      .Method("GetVector", &Material::GetVector)
      .Method("SetColor", &Material::SetColor)
      .Method("GetColor", &Material::GetColor)
      .Method("SetTexture", &Material::SetTexture)
      .Method("GetTexture", &Material::GetTexture)
      .Method("SetFloatArray", &Material::SetFloatArray)
      .Method("GetFloatArray", &Material::GetFloatArray)
      .Method("SetColorArray",
              [](Material& m, const std::string& name, const std::vector<lua::Color>& colors) {
                // Lua passes wrapped colors while the material takes bare vec4 values, so each is
                // unwrapped in order. The new vector is then moved into the material, leaving the
                // script's list untouched.
                std::vector<glm::vec4> v;
                v.reserve(colors.size());
                for (const lua::Color& c : colors) v.push_back(c.rgba);
                m.SetColorArray(name, std::move(v));
              })
      .Method("GetColorArray",
              [](const Material& m, const std::string& name) {
                // The reverse of SetColorArray: each vec4 is wrapped again as a lua::Color. The
                // result is a new list, so changing it has no effect until it is passed back to
                // SetColorArray.
                std::vector<lua::Color> out;
                for (const glm::vec4& c : m.GetColorArray(name)) out.push_back(lua::Color{c});
                return out;
              })
      .Method("HasProperty", &Material::HasProperty);

  ClassBuilder<Font>(s, "Font")
      .Constructor([](const std::string& name) { return engine::RuntimeAssets::Keep(std::make_shared<Font>(name)); })
      .Property("name", &Font::GetName)
      .Property("fontSize", &Font::fontSize)
      .StaticProperty("builtIn", &Font::builtIn);
}

// The drawn graphics in UI, and the canvas update. A list of bindings, one entry a member: its
// length is the classes' surface.
void RegisterGraphicClasses(LuaState& s) {
  // No constructor is bound, so scripts obtain these objects from GetVertices. The color getter
  // builds a new list at each read; changing that list does not change r, g, b or a.
  ClassBuilder<VertexView>(s, "UIVertex", kUi)
      .Property("position", &VertexView::position)
      .Property("color", [](const VertexView& v) { return std::vector<int>{v.r, v.g, v.b, v.a}; })
      .Property("r", &VertexView::r)
      .Property("g", &VertexView::g)
      .Property("b", &VertexView::b)
      .Property("a", &VertexView::a)
      .Property("uv0", &VertexView::uv0)
      .Property("uv1", &VertexView::uv1);

  // The image, raw image and text classes below name this one in Inherits, so a binding added here
  // serves them too. GetVertices and GetIndices both read the mesh as it stands at the call; fetch
  // them together, with no canvas update between, for indices that match the vertices.
  ClassBuilder<Graphic>(s, "Graphic", kUi)
      .Property("material", &Graphic::material)
      .Property("materialForRendering", &Graphic::materialForRendering)
      .Property("mainTexture", &Graphic::mainTexture)
      .Method("GetVertices", &Vertices)
      .Method("GetIndices", [](const Graphic& g) { return g.drawnMesh().indices; })
      .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
      .Method("SetAllDirty", &Graphic::SetAllDirty)
      .Method("GetPixelAdjustedRect", [](const Graphic& g) { return std::make_shared<engine::Rect>(g.GetPixelAdjustedRect()); })
      .Method("PixelAdjustPoint", &Graphic::PixelAdjustPoint)
      .Property("drawnTexture", [](const Graphic& g) { return g.drawnTexture(); })
      .Property("drawnAlphaTexture", [](const Graphic& g) { return g.drawnAlphaTexture(); })
      .Property("drawnMaterial", [](const Graphic& g) { return g.drawnMaterial(); });
  // Registered without kUi, unlike its neighbours, so scripts reach Canvas as a global rather than
  // through the UI table.
  ClassBuilder<engine::Canvas>(s, "Canvas").StaticFunction("ForceUpdateCanvases", &engine::Canvas::ForceUpdateCanvases);

  // The pairs are held in locals because Property takes the getter and the setter as separate
  // arguments, and one EnumProp call supplies both.
  auto type = EnumProp(&Image::type);
  auto method = EnumProp(&Image::fillMethod);
  // Writes to sprite and overrideSprite go through SetSprite and SetOverrideSprite instead of a
  // bare member, so whatever the image does on a change of sprite also happens for a change made
  // from Lua.
  ClassBuilder<Image>(s, "Image", kUi)
      .Inherits<Graphic>()
      .Property("grey", &Image::grey)
      .Property("sprite", [](const Image& i) { return i.sprite(); }, [](Image& i, std::shared_ptr<Sprite> sp) { i.SetSprite(std::move(sp)); })
      .Property("overrideSprite", [](const Image& i) { return i.overrideSprite(); },
                [](Image& i, std::shared_ptr<Sprite> sp) { i.SetOverrideSprite(std::move(sp)); })
      .Property("type", type.first, type.second)
      .Property("preserveAspect", &Image::preserveAspect)
      .Property("fillCenter", &Image::fillCenter)
      .Property("fillMethod", method.first, method.second)
      .Property("fillAmount", &Image::fillAmount)
      .Property("fillClockwise", &Image::fillClockwise)
      .Property("fillOrigin", &Image::fillOrigin)
      .Property("eventAlphaThreshold", &Image::eventAlphaThreshold)
      .Property("hasBorder", &Image::hasBorder)
      .Property("pixelsPerUnit", &Image::pixelsPerUnit)
      .Property("preferredWidth", &Image::preferredWidth)
      .Property("preferredHeight", &Image::preferredHeight)
      .Method("SetNativeSize", [](Image& i) { i.SetNativeSize(); });

  // uvRect is read as a copy and written as a whole. Editing the rect that the getter returned
  // changes nothing on screen until the script assigns it back to uvRect.
  ClassBuilder<RawImage>(s, "RawImage", kUi)
      .Inherits<Graphic>()
      .Property("texture", &RawImage::texture)
      .Property("uvRect", [](const RawImage& r) { return std::make_shared<engine::Rect>(r.uvRect); },
                [](RawImage& r, const engine::Rect& v) { r.uvRect = v; })
      .Method("SetNativeSize", &RawImage::SetNativeSize);

  // Four enumerations of Text cross to Lua as integers, each through its own getter and setter
  // pair.
  auto style = EnumProp(&Text::fontStyle);
  auto align = EnumProp(&Text::alignment);
  auto hwrap = EnumProp(&Text::horizontalOverflow);
  auto vwrap = EnumProp(&Text::verticalOverflow);
  // Reading text takes the field directly, but writing it goes through SetText, so an assignment
  // from Lua follows the same path as a call in C++.
  ClassBuilder<Text>(s, "Text", kUi)
      .Inherits<Graphic>()
      .Property("text", [](const Text& t) { return t.text; }, &Text::SetText)
      .Property("font", &Text::font)
      .Property("fontSize", &Text::fontSize)
      .Property("fontStyle", style.first, style.second)
      .Property("lineSpacing", &Text::lineSpacing)
      .Property("supportRichText", &Text::supportRichText)
      .Property("alignment", align.first, align.second)
      .Property("horizontalOverflow", hwrap.first, hwrap.second)
      .Property("verticalOverflow", vwrap.first, vwrap.second)
      .Property("pixelsPerUnit", &Text::pixelsPerUnit)
      .Property("preferredWidth", [](const Text& t) { return t.preferredWidth(); })
      .Property("preferredHeight", [](const Text& t) { return t.preferredHeight(); });

  // Binds no members of its own; it is the link that gives Shadow and Outline the UIBehaviour
  // bindings.
  ClassBuilder<engine::BaseMeshEffect>(s, "BaseMeshEffect", kUi).Inherits<engine::UIBehaviour>();
  ClassBuilder<Shadow>(s, "Shadow", kUi)
      .Inherits<engine::BaseMeshEffect>()
      .Property("effectColor", &Shadow::effectColor)
      .Property("effectDistance", &Shadow::effectDistance)
      .Property("useGraphicAlpha", &Shadow::useGraphicAlpha);
  // Outline adds nothing to the bindings: effectColor, effectDistance and useGraphicAlpha reach it
  // through Shadow.
  ClassBuilder<engine::Outline>(s, "Outline", kUi).Inherits<Shadow>();
}

// The input field and the dropdown in UI, with their events.
void RegisterInputClasses(LuaState& s) {
  // Two event classes are needed because the payload types differ, a string for the input field
  // and an int for the dropdown. They are registered ahead of the classes whose properties give
  // events to scripts.
  RegisterEvent<std::string>(s, "InputFieldEvent");
  RegisterEvent<int>(s, "DropdownEvent");
  auto validation = EnumProp(&InputField::characterValidation);
  // The textComponent field holds a handle, not a raw pointer: the getter unwraps it with get(),
  // and the setter makes a new handle from the Text it is given. The dropdown's captionText and
  // captionImage work the same way.
  ClassBuilder<InputField>(s, "InputField", kUi)
      .Inherits<engine::Selectable>()
      .Property("text", &InputField::text, &InputField::SetText)
      .Property("characterLimit", &InputField::characterLimit)
      .Property("characterValidation", validation.first, validation.second)
      .Property("textComponent", [](const InputField& f) { return f.textComponent.get(); },
                [](InputField& f, Text* t) { f.textComponent = engine::HandleOf(t); })
      .Property("isFocused", &InputField::isFocused)
      .Property("onValueChanged", EventOf(&InputField::onValueChanged))
      .Property("onEndEdit", EventOf(&InputField::onEndEdit))
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);

  // The dotted module name puts the class inside the dropdown's table, so scripts write
  // UI.Dropdown.OptionData. The one-argument constructor leaves the image empty.
  ClassBuilder<Option>(s, "OptionData", "UI.Dropdown")
      .Constructor([](const std::string& t) { return std::make_shared<Option>(Option{t, nullptr}); })
      .Constructor([](const std::string& t, std::shared_ptr<Sprite> i) { return std::make_shared<Option>(Option{t, std::move(i)}); })
      .Property("text", &Option::text)
      .Property("image", &Option::image);
  ClassBuilder<Dropdown>(s, "Dropdown", kUi)
      .Inherits<engine::Selectable>()
      .Property("value", &Dropdown::value, &Dropdown::SetValue)
      .Property("captionText", [](const Dropdown& d) { return d.captionText.get(); },
                [](Dropdown& d, Text* t) { d.captionText = engine::HandleOf(t); })
      .Property("captionImage", [](const Dropdown& d) { return d.captionImage.get(); },
                [](Dropdown& d, Image* i) { d.captionImage = engine::HandleOf(i); })
      .Property("onValueChanged", EventOf(&Dropdown::onValueChanged))
      .Property("optionCount", [](const Dropdown& d) { return static_cast<int>(d.options.size()); })
      .Method("GetOptionText", [](const Dropdown& d, int i) {
        // Indices count from 0, unlike Lua's own lists. With three options 0, 1 and 2 are
        // accepted, while 3 and -1 raise an error that names the index.
        if (i < 0 || static_cast<size_t>(i) >= d.options.size()) throw ArgError("GetOptionText: no option " + std::to_string(i));
        return d.options[static_cast<size_t>(i)].text;
      })
      .Method("AddOptions", [](Dropdown& d, const std::vector<std::string>& texts) { d.AddOptions(texts); })
      .Method("AddOptionData", [](Dropdown& d, const std::vector<std::shared_ptr<Option>>& more) {
        // The options are copied by value, so editing an OptionData afterwards does not change the
        // dropdown, though the image pointer in the copy still refers to the same sprite. Empty
        // entries are dropped and later ones move up: from A, empty, B the dropdown receives A, B.
        std::vector<Option> copy;
        for (auto& o : more)
          if (o) copy.push_back(*o);
        d.AddOptions(copy);
      })
      .Method("ClearOptions", &Dropdown::ClearOptions)
      .Method("RefreshShownValue", &Dropdown::RefreshShownValue)
      .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify);
}

}  // namespace

// The entry point of these bindings and the only function here with external linkage. Assets come
// first, then the graphics that refer to them, then the input controls that refer to texts, images
// and sprites; a new class belongs after the classes it inherits from.
void RegisterGraphicsClasses(LuaState& s) {
  RegisterAssetClasses(s);
  RegisterGraphicClasses(s);
  RegisterInputClasses(s);
}


}  // namespace lua
