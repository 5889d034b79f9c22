// The text layout of any text, tags included, at any settings: four vertices a quad, never more
// quads than UTF-16 code units, finite positions, and preferred sizes that are not negative.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/text_generator.h"
#include "engine/ui/utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  engine::TextGenerationSettings s;
  s.fontSize = in.ConsumeIntegralInRange<int>(-5, 300);
  s.lineSpacing = in.ConsumeFloatingPointInRange<float>(-2, 4);
  s.richText = in.ConsumeBool();
  s.scaleFactor = in.ConsumeFloatingPointInRange<float>(0, 4);
  s.textAnchor = static_cast<engine::TextAnchor>(in.ConsumeIntegralInRange<int>(0, 8));
  s.horizontalOverflow = static_cast<engine::HorizontalWrapMode>(in.ConsumeIntegralInRange<int>(0, 1));
  s.verticalOverflow = static_cast<engine::VerticalWrapMode>(in.ConsumeIntegralInRange<int>(0, 1));
  s.generationExtents = {in.ConsumeFloatingPointInRange<float>(0, 2000), in.ConsumeFloatingPointInRange<float>(0, 2000)};
  s.pivot = {in.ConsumeProbability<float>(), in.ConsumeProbability<float>()};
  const std::string text = in.ConsumeRemainingBytesAsString();
  const size_t units = engine::Utf8ToUtf16(text).size();

  engine::TextGenerator g;
  g.Populate(text, s);
  const auto& v = g.verts();
  if (v.size() % 4 != 0 || v.size() / 4 > units) std::abort();
  for (const auto& x : v)
    if (!std::isfinite(x.position.x) || !std::isfinite(x.position.y)) std::abort();
  if (!(g.GetPreferredWidth(text, s) >= 0) || !(g.GetPreferredHeight(text, s) >= 0)) std::abort();
  return 0;
}
