// The text layout of 1,000 lines of 40 characters carrying rich-text tags, and one canvas update
// that rebuilds 500 changed texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_generator.h"
#include "engine/ui/ui_types.h"
#include "support/lua_bench.h"

namespace {

// 40 visible characters a line: tags around some of them.
std::string TaggedLines(int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    out += "<color=#ff8800>Sword</color> of <b>the</b> <size=24>North</size> ";
    // Counting from 1000 keeps the number at four digits for up to 9000 lines, so every line has
    // the same length.
    out += "<i>wind</i> +" + std::to_string(1000 + i) + " atk, spd ok\n";
  }
  return out;
}

void BM_TextLayoutTagged1000Lines(benchmark::State& state) {
  const std::string text = TaggedLines(1000);
  engine::TextGenerationSettings s;
  s.fontSize = 20;
  // The height of 0 goes with the Overflow mode set next, which lets the lines run past the bottom
  // of the box.
  s.generationExtents = {800, 0};
  s.verticalOverflow = engine::VerticalWrapMode::Overflow;
  // One generator serves all passes, so storage it keeps between calls is not paid for anew each
  // time.
  engine::TextGenerator g;
  for (auto _ : state) {
    g.Populate(text, s);
    benchmark::DoNotOptimize(g.verts().data());
  }
  // Four vertices make a quad. The count is that of the last Populate.
  state.counters["quads"] = static_cast<double>(g.verts().size() / 4);
}
BENCHMARK(BM_TextLayoutTagged1000Lines)->Unit(benchmark::kMillisecond);

void BM_CanvasUpdate500Texts(benchmark::State& state) {
  engine::GameObject* canvas = bench::FreshCanvas();
  std::vector<engine::Text*> texts;
  for (int i = 0; i < 500; ++i) {
    engine::GameObject* go = engine::GameObject::Create("T" + std::to_string(i), canvas).get();
    auto* r = go->AddComponent<engine::RectTransform>();
    r->sizeDelta = {300, 40};
    r->anchoredPosition = {0, static_cast<float>(i)};
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize = 20;
    // The pointers are kept so that the timed loop needs no lookups.
    texts.push_back(t);
  }
  int n = 0;
  for (auto _ : state) {
    // The pass number is part of each text, so no text equals its previous value and all 500
    // change. In pass 3, text 7 becomes "<b>Name</b> 3 <color=red>level</color> 7".
    ++n;
    for (size_t i = 0; i < texts.size(); ++i)
      texts[i]->SetText("<b>Name</b> " + std::to_string(n) + " <color=red>level</color> " + std::to_string(i));
    // The timed work is both the 500 SetText calls and this update.
    engine::Canvas::ForceUpdateCanvases();
  }
  // The text pointers are not used after this reset, which clears the scene for the next
  // benchmark.
  engine::Player::Reset();
}
BENCHMARK(BM_CanvasUpdate500Texts)->Unit(benchmark::kMillisecond);

// The update with nothing changed: what every frame pays for 500 texts.
void BM_CanvasUpdate500TextsUnchanged(benchmark::State& state) {
  engine::GameObject* canvas = bench::FreshCanvas();
  for (int i = 0; i < 500; ++i) {
    engine::GameObject* go = engine::GameObject::Create("T", canvas).get();
    go->AddComponent<engine::RectTransform>()->sizeDelta = {300, 40};
    go->AddComponent<engine::Text>()->SetText("<b>Name</b> 12 <color=red>level</color> 3");
  }
  // This update does the first build of the new texts outside the timing. Without it the first
  // pass would include 500 rebuilds.
  engine::Canvas::ForceUpdateCanvases();
  for (auto _ : state) engine::Canvas::ForceUpdateCanvases();
  engine::Player::Reset();
}
BENCHMARK(BM_CanvasUpdate500TextsUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
