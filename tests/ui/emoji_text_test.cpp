// Emoji chat text: the index asset, the text forms, span ranges and emoji positions, the mesh
// walk over hand-made vertex lists, boxes and underline bands, and the limits on hostile text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/asset_bundle_manager.h"
#include "engine/asset_bundle.h"
#include "engine/ui/ui_fixture.h"
#include "engine/ui/utf16.h"
#include "support/log_capture.h"
#include "support/pack_tool.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "ui/emoji_animation.h"
#include "ui/emoji_data.h"
#include "ui/emoji_markup.h"
#include "ui/emoji_text.h"

namespace {

using engine::UIVertex;
using UI::EmojiText;
using VOVudu::Manager::AssetBundleManager;
namespace fs = std::filesystem;

std::u16string U(const std::string& s) { return engine::Utf8ToUtf16(s); }
std::string S(const std::u16string& s) { return engine::Utf16ToUtf8(s); }

// Loads an index with the given keys (cell i at x = 0.1 i) into the slot.
void LoadIndex(std::vector<std::string> keys) {
  auto asset = std::make_shared<UI::EmojiDataAsset>();
  for (size_t i = 0; i < keys.size(); ++i) asset->infos.emplace_back("e", keys[i], 1, 0.1f * i, 0.5f, 0.25f);
  AssetBundleManager::Emoji = asset;
  EmojiText::ResetEmojiIndex();
  EmojiText::GetEmojiAssetInfo();
}

class EmojiTextTest : public qrva::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    EmojiText::ResetEmojiIndex();
    AssetBundleManager::Emoji = nullptr;
  }
  void TearDown() override {
    EmojiText::ResetEmojiIndex();
    AssetBundleManager::Emoji = nullptr;
    EmojiText::maxMarkupLength = 8192;
    UiTest::TearDown();
  }
  EmojiText* MakeText(const std::string& value, glm::vec2 size = {400, 200}) {
    auto* go = Rect("T", Canvas(), {0, 0}, size, false);
    auto* t = go->AddComponent<EmojiText>();
    t->SetText(value);
    return t;
  }
};

TEST_F(EmojiTextTest, IndexAssetRoundTripsThroughPackAndBundle) {
  fs::path dir = fs::temp_directory_path() / ("emoji_pack_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "e.json") << R"({"infos": [{"name": "smile", "key": "{1}", "frames": 2, "x": 0.5, "y": 0.25, "size": 0.25},
                                                {"name": "again", "key": "{1}", "frames": 1, "x": 0, "y": 0, "size": 0.5},
                                                {"name": "long", "key": "{ab}", "frames": 1, "x": 0, "y": 0, "size": 0.5}]})";
  std::ofstream(dir / "bad.json") << R"({"infos": [{"key": 5}]})";
  auto out = dir / "emoji.assetbundle";
  ASSERT_EQ(qrva::test::RunPack("bundle -o " + qrva::test::Quoted(out) + " --emoji Emoji=" + qrva::test::Quoted(dir / "e.json"))
                .status,
            0);
  EXPECT_NE(qrva::test::RunPack("bundle -o " + qrva::test::Quoted(dir / "x") + " --emoji Emoji=" +
                                qrva::test::Quoted(dir / "bad.json"))
                .status,
            0);
  auto bundle = engine::AssetBundle::LoadFromFile(out.string());
  ASSERT_TRUE(bundle);
  auto asset = std::dynamic_pointer_cast<UI::EmojiDataAsset>(bundle->LoadAsset("Emoji", engine::AssetType::EmojiData));
  ASSERT_TRUE(asset);
  ASSERT_EQ(asset->infos.size(), 3u);
  EXPECT_EQ(asset->infos[0].name, "smile");
  EXPECT_EQ(asset->infos[0].frames, 2);

  // A repeated key keeps the first entry, a key of another length is skipped; both are logged.
  qrva::test::LogCapture log;
  AssetBundleManager::Emoji = asset;
  EmojiText::GetEmojiAssetInfo();
  ASSERT_TRUE(EmojiText::EmojiIndex);
  ASSERT_EQ(EmojiText::EmojiIndex->size(), 1u);
  EXPECT_FLOAT_EQ(EmojiText::EmojiIndex->at(u"{1}").x, 0.5f);
  EXPECT_TRUE(log.Contains("repeated key '{1}'"));
  EXPECT_TRUE(log.Contains("'{ab}'"));
  // Built once: a later asset in the slot changes nothing.
  AssetBundleManager::Emoji = std::make_shared<UI::EmojiDataAsset>();
  EmojiText::GetEmojiAssetInfo();
  EXPECT_EQ(EmojiText::EmojiIndex->size(), 1u);
  bundle->Unload(true);
  fs::remove_all(dir);
}

TEST_F(EmojiTextTest, TextForms) {
  struct Case {
    std::string written, layout, reduced;
  };
  const Case cases[] = {
      {"ab{1}", "ab{", "ab{"},
      {"x{abc}y", "x{{{y", "x{{{y"},
      {"{1}z", "{{{z", "{{{z"},
      {"<url=item1>Sword</url>", "Sword", "Sword"},
      {"<u>U</u>v", "Uv", "Uv"},
      {"<color=#f00>a<color=#0f0>b<color=red>c</color></color></color>", "<color=#f00>a<color=#0f0>b<color=red>c</color></color></color>", "abc"},
      {"<b><b>x</b></b>", "<b><b>x</b></b>", "<b>x</b>"},
      {"<size=3><i>s</i></size>\n\tq", "<size=3><i>s</i></size>\n\tq", "sq"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.written);
    auto layout = EmojiText::GetPopulateMeshText(U(c.written));
    EXPECT_EQ(S(layout), c.layout);
    EXPECT_EQ(S(UI::EmojiMarkup::ReduceTags(layout)), c.reduced);
  }
  // A written space is stored as U+3000, and \s in the link name stops at it.
  auto* t = MakeText("a b <url=x y>L</url>");
  EXPECT_EQ(t->GetText(), "a\u3000b\u3000<url=x\u3000y>L</url>");
  EXPECT_EQ(S(EmojiText::GetPopulateMeshText(U(t->GetText()))), t->GetText());
}

TEST_F(EmojiTextTest, SpanRangesCountQuads) {
  struct Case {
    bool index;
    std::string cleaned;
    int start, end;
    std::string name, text;
  };
  const Case cases[] = {
      {true, "{1}<url=x>S</url>", 4, 7, "x", "S"},
      {false, "{1}<url=x>S</url>", 12, 15, "x", "S"},
      {true, "{2}<url=x>S</url>", 12, 15, "x", "S"},       // not a key
      {true, "{abc}<url=x>S</url>", 12, 15, "x", "S"},     // five long: its three placeholders
      {true, "ab<url=item1>Sw{1}</url>", 8, 19, "item1", "Sw{{{"},
      {true, "<url=a>A</url><u>u</u><url=b>BB</url>", 8, 15, "b", "BB"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.cleaned);
    if (c.index)
      LoadIndex({"{1}"});
    else
      EmojiText::ResetEmojiIndex();
    std::vector<EmojiText::HrefInfo> hrefs, unders;
    EmojiText::GetOutputTextInfo(U(c.cleaned), hrefs, unders);
    ASSERT_FALSE(hrefs.empty());
    auto& h = hrefs.back();
    EXPECT_EQ(h.startIndex, c.start);
    EXPECT_EQ(h.endIndex, c.end);
    EXPECT_EQ(h.name, c.name);
    EXPECT_EQ(h.text, c.text);
  }
  std::vector<EmojiText::HrefInfo> hrefs, unders;
  EmojiText::GetOutputTextInfo(u"<url=a>A</url><u>uv</u>", hrefs, unders);
  ASSERT_EQ(unders.size(), 1u);
  EXPECT_EQ(unders[0].startIndex, 4);
  EXPECT_EQ(unders[0].endIndex, 11);
  EXPECT_EQ(unders[0].name, "");
}

TEST_F(EmojiTextTest, EmojiPositions) {
  LoadIndex({"{1}", "{2}"});
  auto dic = EmojiText::GetEmojiInfoDic(u"a{1}{x}{abc}{2}", true);
  ASSERT_EQ(dic.size(), 2u);
  EXPECT_EQ(dic.count(1), 1u);
  EXPECT_EQ(dic.at(1).len, 3);
  EXPECT_EQ(dic.count(10), 1u);  // {abc} counts as its three placeholders
  EXPECT_FLOAT_EQ(dic.at(10).x, 0.1f);
  EXPECT_TRUE(EmojiText::GetEmojiInfoDic(u"{1}", false).empty());  // no rich text
  EmojiText::ResetEmojiIndex();
  EXPECT_TRUE(EmojiText::GetEmojiInfoDic(u"{1}", true).empty());   // no index
}

TEST_F(EmojiTextTest, PreferredWidthOfTheLayoutText) {
  auto* probe = MakeText("");
  auto width = [&](const std::string& s) {
    probe->SetText(s);
    return probe->preferredWidth();
  };
  const float brace = width("{");
  EXPECT_GT(brace, 0);
  EXPECT_FLOAT_EQ(width("{1}"), brace);
  EXPECT_FLOAT_EQ(width("{1}a"), width("{{{a"));
  EXPECT_GT(probe->preferredHeight(), 0);
}

// Hand-made layout: quads for (x, top, width, height), corners TL, TR, BR, BL.
std::vector<UIVertex> Quads(std::initializer_list<glm::vec4> chars) {
  std::vector<UIVertex> v;
  for (auto& c : chars) {
    UIVertex a;
    a.position = {c.x, c.y, 0};
    v.push_back(a);
    a.position = {c.x + c.z, c.y, 0};
    v.push_back(a);
    a.position = {c.x + c.z, c.y - c.w, 0};
    v.push_back(a);
    a.position = {c.x, c.y - c.w, 0};
    v.push_back(a);
  }
  return v;
}

TEST_F(EmojiTextTest, EmojiWalkLinesAndWrappedRuns) {
  EmojiText::EmojiInfo e{0.5f, 0.25f, 0.25f, 3};
  {
    // Line 1: an emoji run 20 wide; line 2: an emoji run 30 wide and "ab"; line 3: "c".
    auto V = Quads({{0, 0, 8, 20}, {6, 0, 8, 20}, {12, 0, 8, 20},
                    {0, -30, 10, 20}, {10, -30, 10, 20}, {20, -30, 10, 20}, {30, -30, 10, 20}, {40, -30, 10, 20},
                    {0, -60, 10, 20}});
    engine::VertexHelper vh;
    EmojiText::EmojiWalk(V, {{0, e}, {3, e}}, 1, vh);
    const auto& M = vh.vertices();
    ASSERT_EQ(M.size(), 20u);
    // Both squares have the first one's side, listed bottom-left, bottom-right, top-right, top-left.
    EXPECT_EQ(M[0].position, glm::vec3(0, -20, 0));
    EXPECT_EQ(M[2].position, glm::vec3(20, 0, 0));
    EXPECT_EQ(M[4].position, glm::vec3(0, -50, 0));
    EXPECT_EQ(M[6].position, glm::vec3(20, -30, 0));
    EXPECT_FLOAT_EQ(M[0].uv1.x, 0.515625f);
    EXPECT_FLOAT_EQ(M[0].uv1.y, 0.265625f);
    EXPECT_FLOAT_EQ(M[2].uv1.x, 0.734375f);
    EXPECT_FLOAT_EQ(M[2].uv1.y, 0.484375f);
    EXPECT_FLOAT_EQ(M[8].position.x, 20);   // a: 10 further left
    EXPECT_FLOAT_EQ(M[12].position.x, 30);  // b
    EXPECT_FLOAT_EQ(M[16].position.x, 0);   // c: unshifted
  }
  {
    // "xy" and the first placeholder on line 1, the other two and "z" on line 2.
    auto V = Quads({{0, 0, 10, 20}, {10, 0, 10, 20}, {20, 0, 10, 20}, {0, -30, 10, 20}, {10, -30, 10, 20},
                    {20, -30, 10, 20}});
    engine::VertexHelper vh;
    EmojiText::EmojiWalk(V, {{2, e}}, 0.5f, vh);
    const auto& M = vh.vertices();
    ASSERT_EQ(M.size(), 16u);
    EXPECT_EQ(M[8].position, glm::vec3(10, -10, 0));  // at the end of line 1, side 20 (scaled by 0.5)
    EXPECT_EQ(M[10].position, glm::vec3(20, 0, 0));
    EXPECT_FLOAT_EQ(M[12].position.x, 0);             // z moved left by the two wrapped placeholders
  }
  // Short and odd lists read nothing past their end.
  for (size_t n : {0u, 3u, 5u, 11u}) {
    auto V = Quads({{0, 0, 10, 20}, {10, 0, 10, 20}, {20, 0, 10, 20}});
    V.resize(n);
    engine::VertexHelper vh;
    EmojiText::EmojiWalk(V, {{0, e}, {2, e}}, 1, vh);
    EXPECT_LE(vh.vertices().size(), n);
  }
}

TEST_F(EmojiTextTest, LinkAndUnderlineBoxes) {
  // A span over three characters: the second of line 1 and both of line 2.
  auto M = Quads({{0, 0, 10, 20}, {10, 0, 10, 20}, {0, -30, 10, 20}, {10, -30, 10, 20}});
  M[14].color = {255, 0, 0, 255};
  std::vector<EmojiText::HrefInfo> spans(2);
  spans[0].startIndex = 4;
  spans[0].endIndex = 15;
  spans[1].startIndex = 99;
  EmojiText::MeasureLinkBoxes(spans, M);
  ASSERT_EQ(spans[0].boxes.size(), 2u);
  EXPECT_EQ(spans[0].boxes[0], (engine::Rect{10, -20, 10, 20}));
  EXPECT_EQ(spans[0].boxes[1], (engine::Rect{0, -50, 20, 20}));
  EXPECT_EQ(spans[0].color, glm::vec4(1, 0, 0, 1));  // the last vertex read
  EXPECT_TRUE(spans[1].boxes.empty());
  auto under = spans;
  EmojiText::MeasureUnderlineBoxes(under, M);
  ASSERT_EQ(under[0].boxes.size(), 2u);
  EXPECT_EQ(under[0].boxes[0], (engine::Rect{10, -20, 10, 20}));
  EXPECT_EQ(under[0].boxes[1], (engine::Rect{0, -50, 20, 20}));

  // The band: 0.2 x the font size high, centred on the box's bottom edge, in the span's colour.
  auto dash = Quads({{0, 0, 5, 5}});
  dash[2].uv0 = {0.7f, 0.1f};
  engine::VertexHelper vh;
  EmojiText::AddUnderlineQuad(vh, dash, {0, -20, 0}, {20, -20, 0}, {1, 0, 0, 1}, 30);
  ASSERT_EQ(vh.vertices().size(), 4u);
  EXPECT_EQ(vh.vertices()[0].position, glm::vec3(0, -17, 0));
  EXPECT_EQ(vh.vertices()[2].position, glm::vec3(20, -23, 0));
  EXPECT_EQ(vh.vertices()[2].uv0, glm::vec2(0.7f, 0.1f));
  EXPECT_EQ(vh.vertices()[1].color, engine::Color32(255, 0, 0, 255));
  dash.resize(3);  // the dash did not fit its rectangle
  EmojiText::AddUnderlineQuad(vh, dash, {0, -20, 0}, {20, -20, 0}, {1, 0, 0, 1}, 30);
  EXPECT_EQ(vh.vertices().size(), 4u);
}

TEST_F(EmojiTextTest, MeshBuildOfAComponent) {
  LoadIndex({"{1}"});
  auto* t = MakeText("{1}");
  t->Rebuild();
  auto& brace = t->cachedTextGenerator().verts();
  ASSERT_EQ(brace.size(), 4u);
  const float side = brace[0].position.y - brace[3].position.y;
  auto& m = t->drawnMesh().vertices;
  ASSERT_EQ(m.size(), 4u);
  EXPECT_FLOAT_EQ(m[1].position.x - m[0].position.x, side);
  EXPECT_FLOAT_EQ(m[3].position.y - m[0].position.y, side);
  EXPECT_EQ(t->onlyEmojiText, "{1}");

  // Underlines: one band per box, none with UnderLine off.
  t->SetText("<u>ab</u>c");
  t->Rebuild();
  EXPECT_EQ(t->drawnMesh().vertices.size(), 16u);
  t->SetUnderLine(false);
  t->Rebuild();
  EXPECT_EQ(t->drawnMesh().vertices.size(), 12u);
  ASSERT_EQ(t->m_UnderLineInfos.size(), 1u);
  EXPECT_EQ(t->m_UnderLineInfos[0].boxes.size(), 1u);

  // A wrapped link gets one box per line.
  auto* narrow = MakeText("x<url=n>abcdefgh</url>", {50, 200});
  narrow->Rebuild();
  ASSERT_EQ(narrow->m_HrefInfos.size(), 1u);
  EXPECT_GE(narrow->m_HrefInfos[0].boxes.size(), 2u);
  EXPECT_EQ(narrow->onlyEmojiText, "xabcdefgh");
}

TEST_F(EmojiTextTest, SnapOffsetDrawsPlaceholdersAsBraces) {
  LoadIndex({"{1}"});
  auto* canvas = Canvas();
  canvas->GetComponent<engine::Canvas>()->pixelPerfect = true;
  auto* go = Rect("T", canvas, {0.3f, 0}, {400, 100}, false);
  auto* t = go->AddComponent<EmojiText>();
  t->SetText("{1}a");
  t->Rebuild();
  EXPECT_EQ(t->drawnMesh().vertices.size(), 16u);  // "{{{a", no square
  RectOf(go)->anchoredPosition = {0, 0};
  t->Rebuild();
  EXPECT_EQ(t->drawnMesh().vertices.size(), 8u);  // the square and "a"
}

TEST_F(EmojiTextTest, HostileTextIsBounded) {
  std::string opens;
  while (opens.size() < 8000) opens += opens.size() % 2 ? "<url=a>" : "<color=#fff>";
  opens.resize(8000);
  auto* t = MakeText(opens, {4000, 4000});
  t->Rebuild();  // unclosed openings: nothing replaced
  EXPECT_EQ(S(EmojiText::GetPopulateMeshText(U(opens))), opens);
  EXPECT_TRUE(t->m_HrefInfos.empty());

  // A pass that hits the match limit keeps the rest of its input.
  const unsigned limit = UI::EmojiPattern::matchLimit;
  UI::EmojiPattern::matchLimit = 50;
  std::string s = "<b>x</b>" + std::string(200, 'y') + "<b>" + std::string(200, 'z');
  auto r = S(UI::EmojiMarkup::Replace(UI::EmojiMarkup::Bold(), U(s), 1));
  UI::EmojiPattern::matchLimit = limit;
  EXPECT_EQ(r.substr(r.size() - 200), std::string(200, 'z'));

  // Over the cap the text is laid out as written, with one log line.
  qrva::test::LogCapture log;
  EmojiText::maxMarkupLength = 10;
  auto* big = MakeText("<url=a>linkinglonger</url>");
  big->Rebuild();
  EXPECT_EQ(S(big->_populateMeshText), "<url=a>linkinglonger</url>");
  EXPECT_TRUE(big->m_HrefInfos.empty());
  EXPECT_EQ(log.Count("over the markup cap"), 1);
}

TEST_F(EmojiTextTest, ClicksReachLinksOnlyWhileTheTextLives) {
  EventSystem();
  auto* target = Rect("Target", Canvas(), {0, 0}, {400, 100});  // x 440..840, y 310..410
  auto* go = Rect("T", target, {0, 0}, {400, 100}, false);
  auto* t = go->AddComponent<EmojiText>();
  t->raycastTarget = false;
  t->SetText("ab<url=n>cd</url>");
  std::vector<std::string> got;
  t->m_OnHrefClick->AddListener([&](std::string name, glm::vec3 p, std::string text) {
    got.push_back(name + " " + text + " " + std::to_string(static_cast<int>(p.x)));
  });
  t->SetOnHrefClick({}, target);
  Frames(2);
  engine::InputDriver::Tap(1, 470, 400);  // on "cd"
  Frames(2);
  engine::InputDriver::Tap(1, 450, 400);  // on "ab"
  Frames(2);
  ASSERT_EQ(got, (std::vector<std::string>{"n cd 470"}));
  // Destroyed: the event is dropped and the hook left on the living target does nothing.
  engine::GameObject::Destroy(go);
  Frames(2);
  engine::InputDriver::Tap(1, 470, 400);
  Frames(2);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(EmojiTextTest, AnimationHoldsTheLastFrameLonger) {
  auto* go = Rect("A", Canvas(), {0, 0}, {10, 10});
  auto* anim = go->AddComponent<UI::EmojiAnimation>();
  std::vector<std::shared_ptr<engine::Sprite>> frames;
  for (int i = 0; i < 3; ++i) frames.push_back(std::make_shared<engine::Sprite>());
  anim->frameList = frames;
  auto* img = go->GetComponent<engine::Image>();
  // Frames of 1/8 s (exact in floating point): the run lengths of B and C, then A again.
  std::string seq;
  for (int step = 0; step < 30; ++step) {
    Frames(1, 0.125);
    for (int i = 0; i < 3; ++i)
      if (img->sprite() == frames[i]) seq += static_cast<char>('A' + i);
  }
  auto b = seq.find('B'), c = seq.find('C');
  ASSERT_NE(c, std::string::npos);
  EXPECT_EQ(c - b, 4u);  // 0.5 s
  EXPECT_EQ(seq.find('A', c) - c, 12u);  // 1.5 s
  EXPECT_LE(b, 4u);

  auto* one = Rect("B", Canvas(), {0, 0}, {10, 10})->AddComponent<UI::EmojiAnimation>();
  one->frameList = {frames[1]};
  Frames(100, 0.02);
  EXPECT_EQ(one->gameObject()->GetComponent<engine::Image>()->sprite(), frames[1]);
}

}  // namespace
