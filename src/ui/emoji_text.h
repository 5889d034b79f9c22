// Chat text with emoji, links and underlines on top of the UI text. Emoji tokens ("{1}") are laid
// out as three placeholder braces and drawn as one square quad sampling the emoji atlas (second
// texture coordinates); the characters after an emoji close up behind it. Link spans
// ("<url=name>text</url>") report clicks; underline spans ("<u>text</u>") are drawn as stretched
// dash glyphs. The derived forms of the text are cached until the text changes. Text longer than
// maxMarkupLength skips the markup and is laid out as written. Main thread.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "lua/lua_ref.h"

namespace UI {

class EmojiText : public engine::Text {
 public:
  struct EmojiInfo {
    float x = 0, y = 0, size = 0;
    int len = 0;
  };
  struct HrefInfo {
    int startIndex = 0;
    int endIndex = 0;
    std::string name;
    std::vector<engine::Rect> boxes;
    glm::vec4 color{0};
    std::string text;
  };
  class HrefClickEvent : public engine::UIEvent<std::string, glm::vec3, std::string> {};
  using Index = std::map<std::u16string, EmojiInfo>;

  EmojiText();

  bool underLine = true;
  std::vector<HrefInfo> m_HrefInfos;
  std::vector<HrefInfo> m_UnderLineInfos;
  std::shared_ptr<HrefClickEvent> m_OnHrefClick = std::make_shared<HrefClickEvent>();
  std::string onlyEmojiText;
  bool _isChangeTxt = true, _isChangeTxtFlag1 = true, _isChangeTxtFlag2 = true, _isChangeTxtFlag3 = true,
       _isChangeTxtFlag4 = true, _isChangeTxtFlag5 = true;
  std::u16string _populateMeshText;
  std::map<int, EmojiInfo> emojiDic;
  std::string orignText;
  std::u16string _repRichTextStr, _repRichTextStr1, _repRichTextStr2;

  // Built once per process from the asset slot; ResetEmojiIndex forgets it (tests).
  static inline std::optional<Index> EmojiIndex;
  static void ResetEmojiIndex() { EmojiIndex.reset(); }
  // Texts longer than this (UTF-16 code units) skip the markup passes (a program setting).
  static inline size_t maxMarkupLength = 8192;

  // The written text: U+0020 stored as U+3000; writing raises every cache flag.
  const std::string& GetText() const { return text; }
  void SetText(std::string value);
  bool UnderLine() const { return underLine; }
  void SetUnderLine(bool on) {
    underLine = on;
    SetVerticesDirty();
  }
  float preferredWidth() const override;
  float preferredHeight() const override;

  // The forms of the text (UTF-16).
  static std::u16string GetPopulateMeshText(std::u16string_view written);
  static std::u16string ReplaceRichText_OriginText(std::u16string_view written, bool stripTags);
  static std::u16string GetOnlyEmojiText(std::u16string_view cleaned);
  // Span ranges of the chosen cleaned text, against the index as it is.
  static void GetOutputTextInfo(std::u16string_view cleaned, std::vector<HrefInfo>& hrefs,
                                std::vector<HrefInfo>& underlines);
  static std::map<int, EmojiInfo> GetEmojiInfoDic(std::u16string_view onlyEmoji, bool richText);
  static void GetEmojiAssetInfo();

  // The mesh build's steps over vertex lists, for the build and for tests.
  static void EmojiWalk(const std::vector<engine::UIVertex>& V, const std::map<int, EmojiInfo>& emojis,
                        float unitsPerPixel, engine::VertexHelper& vh);
  static void MeasureLinkBoxes(std::vector<HrefInfo>& spans, const std::vector<engine::UIVertex>& M);
  static void MeasureUnderlineBoxes(std::vector<HrefInfo>& spans, const std::vector<engine::UIVertex>& M);
  static void AddUnderlineQuad(engine::VertexHelper& vh, const std::vector<engine::UIVertex>& dash, glm::vec3 start,
                               glm::vec3 end, glm::vec4 color, float fontSize);

  // Adds a Lua listener (protected call) and hooks the link hit test into clickListener's listener.
  void SetOnHrefClick(lua::LuaFunction func, engine::GameObject* clickListener);
  // The link hit test for a click.
  void HrefHitTest(engine::PointerEvent& e);

  void OnDestroy() override { m_OnHrefClick.reset(); }

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  void ComputeForms(int vertexCount);
  const std::u16string& LayoutText();
  bool OverCap() const;
  std::u16string written16_;
  std::u16string index16_;
};

}  // namespace UI
