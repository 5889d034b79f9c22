// Emoji chat text over 1,000 typical chat lines (plain, emoji, links, colour tags): the markup
// passes (every text form, the span ranges and the emoji positions) and a full mesh build of each
// line on one component; plus one hostile line of 8,000 code units of unclosed openings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "engine/ui/utf16.h"
#include "ui/emoji_markup.h"
#include "ui/emoji_text.h"

namespace {

using UI::EmojiText;

// Times the emoji markup passes and the mesh build on generated chat lines, and the passes alone
// on one long line of unclosed tags. The line benchmarks first fill the shared emoji index, then
// take their lines from one generator, so both work on the same texts. The passes run on UTF-16
// text converted before timing, while the mesh build hands UTF-8 lines to a single component under
// a canvas.
std::vector<std::string> ChatLines() {
  const char* kinds[] = {
      "Anyone up for the dungeon run tonight? need a healer",
      "gg {1}{2} that was close {3}",
      "selling <url=item42>[Sword of the North]</url> cheap, pm me {1}",
      "<color=#ff8800>[Guild]</color> <color=#00ff00>Mira</color>: meet at the <u>east gate</u> {5}",
  };
  std::vector<std::string> out;
  // Each of the four kinds appears 250 times, and the number at the end makes every line different
  // from the one before it.
  for (int i = 0; i < 1000; ++i) out.push_back(std::string(kinds[i % 4]) + " #" + std::to_string(i));
  return out;
}

// Replaces the shared index with ten keys, {0} to {9}, which covers every emoji that ChatLines
// uses.
void Index() {
  EmojiText::Index index;
  for (char c = '0'; c <= '9'; ++c) index[std::u16string{u'{', static_cast<char16_t>(c), u'}'}] = {0.5f, 0.25f, 0.25f, 0};
  EmojiText::EmojiIndex = index;
}

// The results form two chains: layout feeds reduced, and tags feeds the href lists, the emoji-only
// text and then the position table. The caller owns h and u and passes the same pair each time.
void Passes(const std::u16string& w, std::vector<EmojiText::HrefInfo>& h, std::vector<EmojiText::HrefInfo>& u) {
  auto layout = EmojiText::GetPopulateMeshText(w);
  auto reduced = UI::EmojiMarkup::ReduceTags(layout);
  auto plain = EmojiText::ReplaceRichText_OriginText(w, false);
  auto tags = EmojiText::ReplaceRichText_OriginText(w, true);
  EmojiText::GetOutputTextInfo(tags, h, u);
  auto only = EmojiText::GetOnlyEmojiText(tags);
  auto dic = EmojiText::GetEmojiInfoDic(only, true);
  benchmark::DoNotOptimize(reduced.data());
  benchmark::DoNotOptimize(plain.data());
  benchmark::DoNotOptimize(dic.size());
}

void BM_EmojiMarkupPasses1000Lines(benchmark::State& state) {
  Index();
  std::vector<std::u16string> lines;
  for (auto& l : ChatLines()) lines.push_back(engine::Utf8ToUtf16(l));
  std::vector<EmojiText::HrefInfo> h, u;
  for (auto _ : state)
    for (auto& w : lines) Passes(w, h, u);
  // The 1000 must match the number of lines from ChatLines. A pass of 20 ms would show as 50,000
  // lines/s.
  state.counters["lines/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmojiMarkupPasses1000Lines)->Unit(benchmark::kMillisecond);

void BM_EmojiMeshBuild1000Lines(benchmark::State& state) {
  // Starting from a reset player keeps objects of earlier benchmarks out of this one; the reset at
  // the end does the same for later ones.
  engine::Player::Reset();
  engine::RegisterUiTypes();
  Index();
  auto* canvas = engine::GameObject::Create("Canvas").get();
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* go = engine::GameObject::Create("T", canvas).get();
  go->AddComponent<engine::RectTransform>()->sizeDelta = {600, 100};
  auto* t = go->AddComponent<EmojiText>();
  const auto lines = ChatLines();
  for (auto _ : state)
    for (auto& l : lines) {
      t->SetText(l);  // every cache computed anew
      t->Rebuild();
      benchmark::DoNotOptimize(t->drawnMesh().vertices.data());
    }
  state.counters["lines/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
  engine::Player::Reset();
}
BENCHMARK(BM_EmojiMeshBuild1000Lines)->Unit(benchmark::kMillisecond);

void BM_EmojiHostileLine8000(benchmark::State& state) {
  std::string s;
  while (s.size() < 8000) s += s.size() % 2 ? "<url=a>" : "<color=#fff>";
  // The last tag can run past 8000, so the cut sets the exact length. The text is ASCII, so it is
  // also 8000 UTF-16 units.
  s.resize(8000);
  const auto w = engine::Utf8ToUtf16(s);
  std::vector<EmojiText::HrefInfo> h, u;
  for (auto _ : state) Passes(w, h, u);
}
BENCHMARK(BM_EmojiHostileLine8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
