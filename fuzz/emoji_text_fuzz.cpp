// Any chat text through every markup pass, the layout and the emoji mesh walk, with any index
// hits: the walk draws at most the layout's quads, whole quads only, and the box measures read
// only inside the finished mesh (AddressSanitizer sees the rest).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/font.h"
#include "engine/ui/text_generator.h"
#include "engine/ui/utf16.h"
#include "ui/emoji_markup.h"
#include "ui/emoji_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  using UI::EmojiText;
  if (!EmojiText::EmojiIndex) {
    EmojiText::Index index;
    for (const char16_t* k : {u"{1}", u"{2}", u"{a}", u"{Z}"}) index[k] = {0.5f, 0.25f, 0.25f, 0};
    EmojiText::EmojiIndex = index;
  }
  engine::TextGenerationSettings s;
  s.font = engine::Font::builtIn();
  s.fontSize = in.ConsumeIntegralInRange<int>(1, 60);
  s.richText = in.ConsumeBool();
  s.generationExtents = {in.ConsumeFloatingPointInRange<float>(0, 500), 0};
  const bool stripTags = in.ConsumeBool();
  const std::u16string written = engine::Utf8ToUtf16(in.ConsumeRemainingBytesAsString());

  const std::u16string layout = EmojiText::GetPopulateMeshText(written);
  const std::u16string reduced = UI::EmojiMarkup::ReduceTags(layout);
  const std::u16string cleaned = EmojiText::ReplaceRichText_OriginText(written, stripTags);
  std::vector<EmojiText::HrefInfo> hrefs, unders;
  EmojiText::GetOutputTextInfo(cleaned, hrefs, unders);
  const std::u16string only = EmojiText::GetOnlyEmojiText(cleaned);
  const auto emojis = EmojiText::GetEmojiInfoDic(only, s.richText);
  for (auto& [at, e] : emojis)
    if (at < 0 || e.len != 3) std::abort();
  if (reduced.size() > layout.size() || only.size() > cleaned.size()) std::abort();

  engine::TextGenerator g;
  g.Populate(layout, s);
  engine::VertexHelper vh;
  EmojiText::EmojiWalk(g.verts(), emojis, 1, vh);
  const auto& m = vh.vertices();
  if (m.size() % 4 != 0 || m.size() > g.verts().size()) std::abort();
  EmojiText::MeasureLinkBoxes(hrefs, m);
  EmojiText::MeasureUnderlineBoxes(unders, m);
  for (auto* spans : {&hrefs, &unders})
    for (auto& h : *spans) {
      if (h.endIndex < h.startIndex - 1) std::abort();
      if (h.startIndex < static_cast<int>(m.size()) && h.boxes.empty()) std::abort();
    }
  return 0;
}
