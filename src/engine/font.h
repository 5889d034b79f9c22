// A font by its fixed metrics, so that text lays out the same everywhere: a UTF-16 code unit below
// U+2E80 advances half the size, one from U+2E80 on a whole size (the high half of a surrogate
// pair is wide, the low half takes no room); a space advances half the size, a tab two sizes;
// glyph boxes are one size high. New texts take the built-in font. Main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {

class Font : public Object {
 public:
  explicit Font(std::string name, int fontSize = 16) : Object(std::move(name)), fontSize(fontSize) {}

  // The size the font was made for (what a size of 0 falls back to).
  int fontSize;

  // Horizontal advance of one code unit at `size`.
  static float Advance(char16_t unit, float size) {
    if (unit == u'\t') return 2 * size;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;
    return unit >= 0x2E80 ? size : 0.5f * size;
  }
  // Whether a code unit draws a glyph.
  static bool Draws(char16_t unit) { return unit != u'\n' && unit != u'\t' && unit != u'\r' && unit != u' '; }

  static std::shared_ptr<Font> builtIn();
};

}  // namespace engine
