/*
 * Turns a string into coloured quads in two passes. Layout walks the UTF-16 code units once,
 * follows matched rich-text tags with stacks of colours and sizes, and fills glyphs_ and lines_
 * without any vertical position; Populate then places the lines by anchor and pivot, y growing
 * upwards, and writes four vertices per glyph. The preferred-size methods run the same Layout with
 * limits lifted and leave verts_ alone. All passes overwrite the shared glyphs_, lines_ and tags_,
 * so lineCount() describes the latest pass, which may be a measurement.
 */
#include "engine/ui/text_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/font.h"
#include "engine/ui/utf16.h"

namespace engine {

namespace {

// The values double as marks: +kind at an opening and -kind at its closing. kNone must therefore
// stay 0, which marks ordinary text, and the others positive and small enough for a signed char.
enum Kind : signed char { kNone = 0, kBold, kItalic, kColor, kSize };

struct Tag {
  Kind kind = kNone;
  bool closing = false;
  size_t end = 0;  // one past '>'
  Color32 color{};
  // The number as written in the tag; Layout multiplies it by the scale factor, so 30 at scale 2
  // gives 60 pixels.
  float size = 0;
};

struct NamedColor {
  const char* name;
  uint32_t rgb;
};
constexpr std::array<NamedColor, 22> kColors{{
    {"aqua", 0x00ffff}, {"black", 0x000000}, {"blue", 0x0000ff}, {"brown", 0xa52a2a}, {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000}, {"grey", 0x808080}, {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00}, {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000}, {"orange", 0xffa500}, {"purple", 0x800080}, {"red", 0xff0000}, {"silver", 0xc0c0c0},
    {"teal", 0x008080}, {"white", 0xffffff},
}};

int Hex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Names are compared exactly, so "Red" fails where "red" is found. On failure `out` is untouched
// and ParseTag rejects the tag, which then shows as text.
bool ParseColor(std::u16string_view v, Color32& out) {
  if (!v.empty() && v[0] == u'#') {
    if (v.size() != 7 && v.size() != 9) return false;
    uint8_t ch[4] = {0, 0, 0, 255};
    // Each step reads the two digits at i + 1 and i + 2, behind the "#": "#ff8000" gives 255, 128
    // and 0 for i = 0, 2 and 4, and alpha keeps its preset 255.
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      int hi = Hex(v[i + 1]), lo = Hex(v[i + 2]);
      if (hi < 0 || lo < 0) return false;
      ch[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  if (v == u"yellow") {
    out = {255, 255, 0, 255};
    return true;
  }
  for (const auto& c : kColors) {
    size_t n = std::strlen(c.name);
    if (v.size() != n) continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) same = v[i] == static_cast<char16_t>(c.name[i]);
    if (same) {
      out = {static_cast<uint8_t>(c.rgb >> 16), static_cast<uint8_t>(c.rgb >> 8), static_cast<uint8_t>(c.rgb), 255};
      return true;
    }
  }
  return false;
}

bool ParseSize(std::u16string_view v, float& out) {
  // Six digits at most keep the sum exact in a float. Signs and decimal points fail the digit
  // test, and "0" fails the test after the loop.
  if (v.empty() || v.size() > 6) return false;
  float n = 0;
  for (char16_t c : v) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + static_cast<float>(c - u'0');
  }
  if (n <= 0) return false;
  out = n;
  return true;
}

// The tag starting at text[i] ('<'), when it is one.
bool ParseTag(std::u16string_view text, size_t i, Tag& tag) {
  // The body ends at the first '>'. If it holds another '<' it matches no tag, and MatchTags tries
  // again from that later '<'.
  size_t close = text.find(u'>', i + 1);
  if (close == std::u16string_view::npos) return false;
  std::u16string_view body = text.substr(i + 1, close - i - 1);
  tag = Tag{};
  tag.end = close + 1;
  if (!body.empty() && body[0] == u'/') {
    tag.closing = true;
    body.remove_prefix(1);
    if (body == u"b") tag.kind = kBold;
    else if (body == u"i") tag.kind = kItalic;
    else if (body == u"color") tag.kind = kColor;
    else if (body == u"size") tag.kind = kSize;
    return tag.kind != kNone;
  }
  if (body == u"b") tag.kind = kBold;
  else if (body == u"i") tag.kind = kItalic;
  else if (body.starts_with(u"color=") && ParseColor(body.substr(6), tag.color)) tag.kind = kColor;
  else if (body.starts_with(u"size=") && ParseSize(body.substr(5), tag.size)) tag.kind = kSize;
  return tag.kind != kNone;
}

// The rich-text tags of a text: `parsed` and `len` (the tag's length) at each opening, `len` at
// each matched closing. marks (one per code unit) gets +kind at an opening that is matched and
// -kind at its closing.
struct MatchedTags {
  std::vector<size_t> len;
  std::vector<Tag> parsed;
};

// A stack pairs the tags: a closing counts only when its kind is that of the innermost open tag.
// After a bold and then an italic opening, a bold closing finds italic on top, pairs with nothing,
// and all three stay text.
MatchedTags MatchTags(std::u16string_view text, std::vector<signed char>& marks) {
  MatchedTags m{std::vector<size_t>(text.size(), 0), std::vector<Tag>(text.size())};
  std::vector<size_t> open;  // positions of unmatched openings
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'<') continue;
    Tag t;
    if (!ParseTag(text, i, t)) continue;
    if (!t.closing) {
      open.push_back(i);
      // Recorded before a closing is known to exist; Layout reads parsed and len only where the
      // mark is not 0.
      m.parsed[i] = t;
      m.len[i] = t.end - i;
      i = t.end - 1;
      continue;
    }
    if (!open.empty() && m.parsed[open.back()].kind == t.kind) {
      size_t o = open.back();
      open.pop_back();
      marks[o] = static_cast<signed char>(t.kind);
      marks[i] = static_cast<signed char>(-t.kind);
      m.len[i] = t.end - i;
      i = t.end - 1;
    }
  }
  return m;
}

}  // namespace

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
  Populate(Utf8ToUtf16(text), settings);
}

void TextGenerator::Populate(std::u16string_view text, const TextGenerationSettings& s) {
  Layout(text, s);
  verts_.clear();
  verts_.reserve(glyphs_.size() * 4);
  const float width = s.generationExtents.x;
  const float height = s.generationExtents.y;
  // TextAnchor is numbered row by row, so the remainder is the column and the quotient the row:
  // MiddleRight is 5, column 2 and row 1.
  const int col = static_cast<int>(s.textAnchor) % 3;
  const int row = static_cast<int>(s.textAnchor) / 3;
  const float align[3] = {0, 0.5f, 1};
  // Moves the block down by its share of the free height: with height 100 and a block of 40, the
  // upper row gives 0, the middle -30 and the lower -60.
  const float blockY = -(height - blockHeight_) * align[row];
  // The rectangle's top-left corner seen from the pivot: 200 by 100 with a centred pivot gives
  // (-100, 50).
  const glm::vec2 origin(-s.pivot.x * width, (1 - s.pivot.y) * height);
  // The top of each line.
  std::vector<float> tops(lines_.size());
  float y = 0;
  for (size_t k = 0; k < lines_.size(); ++k) {
    tops[k] = y;
    y -= lines_[k].size * s.lineSpacing;
  }
  for (const Glyph& g : glyphs_) {
    const Line& line = lines_[static_cast<size_t>(g.line)];
    float left = origin.x + g.x + (width - line.width) * align[col];
    float bottom = origin.y + blockY + tops[static_cast<size_t>(g.line)] - line.size;
    float top = bottom + g.size;
    float right = left + g.width;
    verts_.push_back({{left, top, 0}, g.color, {0, 1}, {}});
    verts_.push_back({{right, top, 0}, g.color, {1, 1}, {}});
    verts_.push_back({{right, bottom, 0}, g.color, {1, 0}, {}});
    verts_.push_back({{left, bottom, 0}, g.color, {0, 0}, {}});
  }
}

void TextGenerator::Layout(std::u16string_view text, const TextGenerationSettings& s) {
  glyphs_.clear();
  lines_.clear();
  // A zero, negative, infinite or NaN factor counts as 1.
  const float scale = s.scaleFactor > 0 && std::isfinite(s.scaleFactor) ? s.scaleFactor : 1;
  int points = s.fontSize > 0 ? s.fontSize : (s.font ? s.font->fontSize : 14);
  const float baseSize = static_cast<float>(points) * scale;
  const Color32 baseColor = ToColor32(s.color);
  const float width = s.generationExtents.x;
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && width > 0;

  tags_.assign(text.size(), 0);
  const MatchedTags matched = s.richText ? MatchTags(text, tags_) : MatchedTags{};
  const std::vector<size_t>& len = matched.len;
  const std::vector<Tag>& parsed = matched.parsed;

  // The first entries are the base colour and size and are never popped, so back() is valid
  // throughout. The stacks outlive endLine, so a tag's effect carries across line breaks.
  std::vector<Color32> colors{baseColor};
  std::vector<float> sizes{baseSize};
  Line line;
  float x = 0;
  auto endLine = [&] {
    line.width = x;
    // A line without code units, as between two newlines, takes the size in force so that it still
    // has a height.
    if (line.size <= 0) line.size = sizes.back();
    lines_.push_back(line);
    line = Line{};
    x = 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (s.richText && tags_[i] != 0) {
      // Bold and italic marks match none of the branches below: their tags are skipped but change
      // nothing in the quads.
      signed char k = tags_[i];
      if (k == kColor) colors.push_back(parsed[i].color);
      if (k == kSize) sizes.push_back(parsed[i].size * scale);
      if (k == -kColor && colors.size() > 1) colors.pop_back();
      if (k == -kSize && sizes.size() > 1) sizes.pop_back();
      // Lands on the tag's '>', and the loop's ++i steps past it.
      i += len[i] - 1;
      continue;
    }
    char16_t u = text[i];
    if (u == u'\n') {
      endLine();
      continue;
    }
    if (u == u'\r') continue;
    float size = sizes.back();
    float advance = Font::Advance(u, size);
    // Without x > 0, a unit wider than the rectangle would leave an empty line before it. With
    // width 50 and advances of 20, units stand at 0 and 20; the third would end at 60, so it
    // starts the next line.
    if (wrap && x > 0 && x + advance > width) endLine();
    line.size = std::max(line.size, size);
    if (Font::Draws(u))
      glyphs_.push_back({x, size, advance, colors.back(), static_cast<int>(lines_.size())});
    x += advance;
  }
  // The last line has no newline to end it. Empty text thus still gives one line, and a trailing
  // newline adds an empty one.
  endLine();
  // Must come before the count and the block height are taken, so that Populate aligns only the
  // lines that remain.
  if (s.verticalOverflow == VerticalWrapMode::Truncate && s.generationExtents.y > 0)
    Truncate(s.generationExtents.y, s.lineSpacing);
  lineCount_ = static_cast<int>(lines_.size());
  // Spacing counts between lines but not after the last: two lines of size 20 at spacing 1.5 make
  // 30 + 20 = 50.
  blockHeight_ = 0;
  for (size_t k = 0; k < lines_.size(); ++k)
    blockHeight_ += k + 1 < lines_.size() ? lines_[k].size * s.lineSpacing : lines_[k].size;
}

// Keeps the lines whose bottom stays inside the rectangle, and their glyphs.
void TextGenerator::Truncate(float height, float lineSpacing) {
  float top = 0;
  size_t kept = lines_.size();
  for (size_t k = 0; k < lines_.size(); ++k) {
    // The small margin keeps a line that ends on the edge despite float rounding. With height 50
    // and three lines of 20 at spacing 1, the bottoms are -20, -40 and -60, so the third is
    // dropped, as would be any after it.
    if (top - lines_[k].size < -height - 1e-3f) {
      kept = k;
      break;
    }
    top -= lines_[k].size * lineSpacing;
  }
  lines_.resize(kept);
  std::erase_if(glyphs_, [kept](const Glyph& g) { return static_cast<size_t>(g.line) >= kept; });
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.generationExtents = glm::vec2(0);
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  Layout(Utf8ToUtf16(text), s);
  float w = 0;
  for (const Line& l : lines_) w = std::max(w, l.width);
  return w;
}

// Keeps the width of the extents, so lines wrap here as they do when drawn.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.generationExtents.y = 0;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  Layout(Utf8ToUtf16(text), s);
  return std::max(blockHeight_, 0.0f);  // lines drawn upwards by a negative spacing take no room
}

}  // namespace engine
