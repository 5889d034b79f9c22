// Scripts from the Lua bundle, started by the Lua host, build texts, images, extended images,
// mirrors, effects, an input field, a dropdown and JSON objects, force the canvas update and note
// the meshes and strings they read back.
#include <gtest/gtest.h>

#include "support/lua_script_test.h"

namespace {

constexpr const char* kMain = R"(
  GT = require 'ui.graphicstest'
  function Main() GT.Run() end
)";

// The helper xs keeps the vertices where i % 4 == 1, because Lua counts from 1: vertices 1, 5 and
// 9 are the first corners of the first three quads. A change reaches the mesh with a canvas
// update, so ForceUpdateCanvases comes between changing a graphic and reading its vertices. The
// parentheses round each pcall keep just its first result, so the log gets true or false and no
// error text.
constexpr const char* kGraphicsTest = R"(
  local GT = { log = {} }
  local function note(...) local t = {} for i, v in ipairs({...}) do t[i] = tostring(v) end
    GT.log[#GT.log + 1] = table.concat(t, ' ') end

  local canvas
  local function rect(name, w, h, pivot)
    local go = GameObject.New(name)
    go.transform:SetParent(canvas.transform, false)
    local rt = go:AddComponent('RectTransform')
    rt.sizeDelta = Vector2.New(w, h)
    if pivot then rt.pivot = pivot end
    return go, rt
  end
  local function xs(g)
    local t = {}
    for i, v in ipairs(g:GetVertices()) do if i % 4 == 1 then t[#t + 1] = v.position.x end end
    return table.concat(t, ',')
  end

  function GT.Run()
    canvas = GameObject.New('Canvas')
    canvas:AddComponent('RectTransform')
    canvas:AddComponent('Canvas')

    -- A text at size 20 from the top-left corner.
    local tgo = rect('Label', 100, 50, Vector2.New(0, 1))
    local text = tgo:AddComponent('Text')
    text.fontSize = 20
    text.text = 'ab<color=#ff0000>c</color>'
    Canvas.ForceUpdateCanvases()
    local v = text:GetVertices()
    note('text', #v, xs(text), v[9].r, v[9].g, v[1].r, text.preferredWidth)
    tgo:AddComponent('TextSpacing')
    tgo:AddComponent('Outline')
    Canvas.ForceUpdateCanvases()
    note('outlined', #text:GetVertices())

    -- A sliced image from a sprite of a texture made here.
    local tex = Texture2D.New(4, 4)
    tex:SetPixel(0, 0, Vector4.New(1, 0, 0, 1))
    local sprite = Sprite.Create(tex, Rect.New(0, 0, 4, 4), Vector2.New(0.5, 0.5), 100, Vector4.New(1, 1, 1, 1))
    local igo = rect('Pic', 40, 40)
    local img = igo:AddComponent('Image')
    img.sprite = sprite
    img.type = 1
    Canvas.ForceUpdateCanvases()
    note('sliced', #img:GetVertices(), img.hasBorder, tex:GetPixel(0, 0).x)
    img.type = 0
    img:SetNativeSize()
    note('native', igo:GetComponent('RectTransform').sizeDelta.x)
    local mat = Material.New(Shader.Find('UI/Default'))
    mat:SetFloat('_Cut', 0.5)
    note('material', Material.New(mat):GetFloat('_Cut'), img.materialForRendering.shader.name, Shader.Find('nope') == nil)

    -- An extended image with a rotated sprite and a mirror.
    local xgo = rect('X', 10, 10)
    local x = xgo:AddComponent('XImage')
    local turned = Sprite.Create(tex, Rect.New(0, 0, 4, 2), Vector2.New(0.25, 0.5), 1)
    turned.name = 'card:1'
    x.sprite = turned
    note('rotate', x.rotate, UI.XImage.IsSetToRotate('a:0'), UI.XImage.IsSetToRotate('a:'))
    canvas:GetComponent('Canvas').referencePixelsPerUnit = 1
    x:ApplySpriteData()
    local xr = xgo:GetComponent('RectTransform')
    note('xsize', xr.sizeDelta.x, xr.sizeDelta.y, xr.pivot.x)
    Canvas.ForceUpdateCanvases()
    local uv = x:GetVertices()[1].uv0
    note('xuv', uv.x, uv.y)
    x.rotate = false
    local m = xgo:AddComponent('Mirror')
    Canvas.ForceUpdateCanvases()
    note('mirror', #x:GetVertices())

    -- An input field with typing from the driver, a dropdown.
    local fgo = rect('Field', 200, 40)
    fgo:AddComponent('Image')
    local field = fgo:AddComponent('InputField')
    field.onValueChanged:AddListener(function(s) GT.typed = s end)
    field:ActivateInputField()
    field.characterLimit = 3
    InputDriver.Type('abcd')
    local dgo = rect('Choice', 200, 40)
    local dd = dgo:AddComponent('Dropdown')
    local changes = 0
    dd.onValueChanged:AddListener(function(i) changes = changes + 1 end)
    dd:AddOptions({ 'one', 'two' })
    dd.value = 5  -- clamped to 1: one change
    dd.value = 1  -- no change
    note('dropdown', dd.value, changes, dd:GetOptionText(1))

    -- JSON through the agent.
    local doc = JsonAgent.Parse('{"a":{"b":[1,"x"]},"s":"v"}')
    note('json', JsonAgent.Count(doc), JsonAgent.Value(doc, 's'), JsonAgent.Count(JsonAgent.Node(JsonAgent.Node(doc, 'a'), 'b')),
      JsonAgent.Node(doc, 'missing') == nil, JsonAgent.Value(doc, 'missing') == '', JsonAgent.Parse('{') == nil)
    local o = JsonAgent.CreateJsonClass()
    JsonAgent.WriteJsonClass(o, 'n', 12)
    JsonAgent.WriteJsonClass(o, 'ok', false)
    JsonAgent.WriteJsonClass(o, 'q', '"12"')
    note(JsonAgent.JsonClassToString(o))
    -- Refused input from Lua: a texture of no size, a sprite outside its texture, a material
    -- without shader, a missing option.
    note('refused', (pcall(Texture2D.New, 0, 0)), Sprite.Create(tex, Rect.New(0, 0, 9, 9), Vector2.New(0, 0)) == nil,
      (pcall(Material.New, nil)), (pcall(dd.GetOptionText, dd, 9)))
    note('bad', (pcall(JsonAgent.WriteJsonClass, o, 'f', 1.5)), (pcall(JsonAgent.WriteJsonClass, o, 'f', {})),
      (pcall(JsonAgent.WriteJsonClass, nil, 'f', 1)))
  end
  return GT
)";

// Puts the two scripts into the host's source, so that the test body needs to do no more than
// start the host and read GT back.
class GraphicsScript : public qrva::test::LuaScriptTest {
 protected:
  void SetUp() override {
    LuaScriptTest::SetUp();
    // The dot in require 'ui.graphicstest' becomes an underscore in the name the source is asked
    // for, so the second script must be stored as ui_graphicstest.
    source->Add("main", kMain);
    source->Add("ui_graphicstest", kGraphicsTest);
  }
};

// The whole script runs once and leaves one log line per note call, so an error part of the way
// through shows up as missing lines at the end. The text line is three visible glyphs of four
// vertices, 12, each 10 wide at size 20, hence a preferred width of 30; the colour tag makes no
// quads. Vertex 9 opens the third glyph and is red. Outline draws the text five times, 12 x 5 =
// 60, while TextSpacing adds no vertices. The sliced image is nine quads, 36 vertices.
TEST_F(GraphicsScript, ScriptsBuildGraphicsAndReadTheirMeshes) {
  StartHost(false);
  Frames(2);
  // Order matters here, as the lines are compared as one string. The 4 x 2 sprite named 'card:1'
  // is turned, so its size comes out as 2 x 4, and an empty suffix as in 'a:' also counts as
  // turned. The dropdown counts options from 0: 5 is clamped to 1, which is 'two', and setting 1
  // again raises no event. WriteJsonClass stores 12 and false as quoted strings, and refuses a
  // fraction, a table and a nil object.
  EXPECT_EQ(Eval("table.concat(GT.log, '\\n')"),
            "text 12 0,10,20 255 0 255 30\n"
            "outlined 60\n"
            "sliced 36 true 1\n"
            "native 4\n"
            "material 0.5 UI/Default true\n"
            "rotate true false true\n"
            "xsize 2 4 0.25\n"
            "xuv 1 0\n"
            "mirror 12\n"
            "dropdown 1 1 two\n"
            "json 2 v 2 true true true\n"
            "{\"n\":\"12\", \"ok\":\"false\", \"q\":\"\\\"12\\\"\"}\n"
            "refused false true false false\n"
            "bad false false false");
  // The listener overwrites GT.typed on each change, so this is the last value it was given:
  // 'abcd' cut to three characters by characterLimit.
  EXPECT_EQ(Eval("GT.typed"), "abc");
  // The refused calls were caught by pcall or returned nil, so none of them may leave an error in
  // the log.
  ExpectNoErrors();
}

}  // namespace
