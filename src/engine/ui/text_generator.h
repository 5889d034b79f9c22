// The text layout. Positions are in pixels relative to the pivot of a rectangle of
// generationExtents. Every UTF-16 code unit that draws gives one quad (four vertices, corners
// top-left, top-right, bottom-right, bottom-left) in reading order; "\n", "\t", "\r" and U+0020
// give none (see Font for the advances). With rich text, matched <b>, <i>, <color=#RRGGBB[AA]> or
// <color=name> and <size=N> tags and their closings give no quads: colour sets vertex colours,
// size scales glyphs standing on the line's bottom; a malformed or unmatched tag is text. Lines
// lie size x lineSpacing apart (the largest size on the line); wrapping breaks before the code
// unit that would cross the width (no word wrap; a width of 0 never wraps); vertical truncation
// drops the lines that leave the rectangle (a height of 0 never truncates); the anchor aligns
// each line and the block. Main thread.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/mesh.h"

namespace engine {

class Font;

// Numbered as the engine numbers them.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextGenerationSettings {
  std::shared_ptr<Font> font;
  glm::vec4 color{0, 0, 0, 1};
  int fontSize = 14;  // in points; scaled by scaleFactor to pixels
  float lineSpacing = 1;
  bool richText = true;
  float scaleFactor = 1;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  glm::vec2 generationExtents{0};
  glm::vec2 pivot{0.5f, 0.5f};
};

class TextGenerator {
 public:
  void Populate(std::string_view text, const TextGenerationSettings& settings);
  void Populate(std::u16string_view text, const TextGenerationSettings& settings);
  const std::vector<UIVertex>& verts() const { return verts_; }
  int lineCount() const { return lineCount_; }

  // The widest unwrapped line, and the height of the block at the extents' width, in pixels.
  float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
  float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

 private:
  struct Glyph {
    float x, size, width;
    Color32 color;
    int line;
  };
  struct Line {
    float width = 0;
    float size = 0;
  };
  void Layout(std::u16string_view text, const TextGenerationSettings& s);
  void Truncate(float height, float lineSpacing);

  std::vector<Glyph> glyphs_;
  std::vector<Line> lines_;
  std::vector<UIVertex> verts_;
  std::vector<signed char> tags_;
  int lineCount_ = 0;
  float blockHeight_ = 0;
};

}  // namespace engine
