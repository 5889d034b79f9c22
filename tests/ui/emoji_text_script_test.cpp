// Scripts from the Lua bundle, started by the Lua host, load the emoji index from a bundle made
// with qrva-pack through the bundle manager, set texts on an EmojiText, read what it derived,
// register two link functions and tap the link and beside it through InputDriver.
#include <gtest/gtest.h>

#include "content/asset_bundle_manager.h"
#include "content/content_settings.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "support/lua_script_test.h"
#include "support/pack_tool.h"
#include "support/temp_dir.h"
#include "ui/emoji_text.h"

namespace {

using VOVudu::Manager::AssetBundleManager;
// ET is a global so that the test can read its log and its done flag from C++.
constexpr const char* kMain = R"(
  ET = require 'ui.emojitest'
  function Main() ET.Build() UpdateBeat:Add(ET.Update) end
)";

// Build loads the index and notes the derived values at once; onlyEmojiText and the taps are left
// to the steps, with empty steps after each tap before the next thing happens. The text starts at
// x 440 and "Sword" lies 84 to 144 into it, so 524 to 584 on screen: the tap at 540 hits the link,
// the one at 840 misses it.
constexpr const char* kEmojiTest = R"(
  local ET = { log = {}, done = false }
  local K = require 'test.kit'
  local M = VOVudu.Manager.AssetBundleManager
  local function note(s) ET.log[#ET.log + 1] = s end

  function ET.Build()
    M.Initialize('AssetBundles', true)
    M.Emoji = M.LoadAsset('emoji', 'Emoji', 4)
    note('asset ' .. M.Emoji.name)
    local canvas = K.canvas()
    local go = GameObject.New('Chat')
    go.transform:SetParent(canvas.transform, false)
    local rt = go:AddComponent('RectTransform')
    rt.sizeDelta = Vector2.New(400, 100)
    local t = go:AddComponent('EmojiText')
    ET.t = t
    t.text = '{1}'
    note(string.format('one %.1f', t.preferredWidth))
    t.text = 'hi {1}<url=item1>Sword</url>'
    note('text ' .. t.text)
    note(string.format('pref %.1f %.1f', t.preferredWidth, t.preferredHeight))
    t:SetOnHrefClick(function(name, pos, text) note(string.format('first %s %s %.0f %.0f', name, text, pos.x, pos.y)) end, go)
    t:SetOnHrefClick(function(name, pos, text) note('second ' .. name .. ' ' .. text) end, go)
    t.onHrefClick:AddListener(function(name) note('event ' .. name) end)
    t.UnderLine = false
    note('underline ' .. tostring(t.UnderLine))
  end

  local steps = {
    function() end, function() note('only ' .. ET.t.onlyEmojiText) end,
    -- "hi", U+3000 and the emoji (as wide as its three braces) before "Sword": 24 + 24 + 36 in.
    function() InputDriver.Tap(1, 440 + 100, 400) end, function() end, function() end,
    function() InputDriver.Tap(1, 840, 400) end, function() end, function() end,
  }
  ET.Update = K.stepper(ET, steps)
  return ET
)";

// Packs a one-entry emoji bundle and its manifest into a temporary folder before the script runs.
// The bundle manager and the emoji index are static, so they are reset on both sides of a test to
// keep one from seeing another's.
class EmojiTextScript : public qrva::test::LuaScriptTest {
 protected:
  void SetUp() override {
    LuaScriptTest::SetUp();
    AssetBundleManager::Reset();
    UI::EmojiText::ResetEmojiIndex();
    engine::Application::SetPersistentDataPath((dir / "data").string());
    auto root = std::filesystem::path(VOVudu::Update::ContentSettings::PersistentRoot());
    std::filesystem::create_directories(root);
    dir.Write("emoji.json", R"({"infos": [{"name": "smile", "key": "{1}", "frames": 1, "x": 0.5, "y": 0.25, "size": 0.25}]})");
    using qrva::test::Quoted;
    EXPECT_EQ(qrva::test::RunPack("bundle -c lz4 -n emoji -o " + Quoted(root / "emoji") + " --emoji Emoji=" +
                                  Quoted(dir / "emoji.json"))
                  .status,
              0);
    EXPECT_EQ(qrva::test::RunPack("manifest -c lz4 -o " + Quoted(root / "AssetBundles") + " emoji").status, 0);
    source->Add("main", kMain);
    // The script requires 'ui.emojitest'; the source holds it with an underscore in place of the
    // dot.
    source->Add("ui_emojitest", kEmojiTest);
  }
  void TearDown() override {
    StopHost();
    // Build stored the loaded index in this static field. It is cleared once the host has stopped
    // and before the bundles are unloaded, so it does not outlast them.
    AssetBundleManager::Emoji = nullptr;
    AssetBundleManager::Reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    UI::EmojiText::ResetEmojiIndex();
    LuaScriptTest::TearDown();
  }
  qrva::test::TempDir dir;
};

// U+3000 stands in for the typed space. The width of 144 is 24 for "hi", 24 for that space, 36 for
// {1} and 60 for "Sword". The one tap on the link calls both registered functions in order, then
// the listener.
TEST_F(EmojiTextScript, ScriptsLoadTheIndexAndClickLinks) {
  StartHost();
  ASSERT_TRUE(FramesUntilTrue("ET.done", 100));
  // The tap beside the link (the last) calls nothing.
  EXPECT_EQ(Eval("table.concat(ET.log, ', ')"),
            "asset Emoji, one 12.0, text hi\u3000{1}<url=item1>Sword</url>, pref 144.0 24.0, underline false, "
            "only hi\u3000{1}Sword, first item1 Sword 540 400, second item1 Sword, event item1");
  ExpectNoErrors();
}

}  // namespace
