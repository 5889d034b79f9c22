/*
 * Lays text out in pixels and returns sizes and mesh in canvas units. GetGenerationSettings
 * multiplies extents by pixelsPerUnit, and the preferred sizes and OnPopulateMesh divide by the
 * same factor, so the two sides must change together.
 */
#include "engine/ui/text.h"

#include "engine/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::shared_ptr<Font> Font::builtIn() {
  static auto f = std::make_shared<Font>("Arial", 16);
  return f;
}

Text::Text() : font(Font::builtIn()) {}

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  // Callers divide by the result, so a zero or negative scale falls back to 1.
  if (!c || c->scaleFactor() <= 0) return 1;
  return c->scaleFactor();
}

TextGenerationSettings Text::GetGenerationSettings(glm::vec2 extents) const {
  TextGenerationSettings s;
  float ppu = pixelsPerUnit();
  s.font = font;
  s.color = color;
  s.fontSize = fontSize;
  s.lineSpacing = lineSpacing;
  s.richText = supportRichText;
  s.scaleFactor = ppu;
  s.fontStyle = fontStyle;
  s.textAnchor = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  // An extent of 100 units at scale 2 becomes 200 pixels.
  s.generationExtents = extents * ppu;
  if (auto* r = rectTransform()) s.pivot = r->pivot;
  return s;
}

float Text::preferredWidth() const {
  TextGenerator g;
  return g.GetPreferredWidth(text, GetGenerationSettings(glm::vec2(0))) / pixelsPerUnit();
}

float Text::preferredHeight() const {
  TextGenerator g;
  return g.GetPreferredHeight(text, GetGenerationSettings({GetPixelAdjustedRect().width, 0})) / pixelsPerUnit();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  // Cleared before the font test, so a text without a font ends with an empty mesh.
  vh.Clear();
  if (!font) return;
  Rect r = GetPixelAdjustedRect();
  generator_.Populate(text, GetGenerationSettings(r.size()));
  const float unitsPerPixel = 1 / pixelsPerUnit();
  const auto& v = generator_.verts();
  // Four vertices make one quad; the i + 3 test skips an incomplete group and cannot underflow on
  // an empty list.
  for (size_t i = 0; i + 3 < v.size(); i += 4) {
    std::array<UIVertex, 4> quad{v[i], v[i + 1], v[i + 2], v[i + 3]};
    for (auto& q : quad) q.position *= unitsPerPixel;
    vh.AddUIVertexQuad(quad);
  }
}

void Text::WriteState(std::string& out) const {
  Graphic::WriteState(out);
  Put(out, font.get());
  Put(out, fontSize);
  Put(out, fontStyle);
  Put(out, lineSpacing);
  Put(out, supportRichText);
  Put(out, alignment);
  Put(out, horizontalOverflow);
  Put(out, verticalOverflow);
  // The length goes first to mark where the characters end.
  Put(out, text.size());
  out += text;
}

}  // namespace engine
