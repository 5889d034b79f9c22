// The chat markup on UTF-16 text (every index and length is a UTF-16 code unit, the unit the text
// layout counts): patterns compiled once on the 16-bit regular-expression library with UTF and
// Unicode properties (so "\s" matches U+3000 too), every match run under match and depth limits.
// A pass that hits a limit keeps the rest of its input unreplaced. Main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;

namespace UI {

class EmojiPattern {
 public:
  struct Group {
    size_t start = 0, end = 0;
    bool set = false;
  };
  struct Match {
    size_t start = 0, end = 0;
    Group groups[4];
  };
  // Throws std::logic_error when the pattern does not compile.
  EmojiPattern(std::u16string_view pattern, bool dotAll);
  ~EmojiPattern();
  EmojiPattern(const EmojiPattern&) = delete;
  EmojiPattern& operator=(const EmojiPattern&) = delete;

  // Calls f for each match in order; false when a limit (or an error) stopped the search early.
  bool ForEach(std::u16string_view s, const std::function<void(const Match&)>& f) const;
  // The last match, if any.
  bool Last(std::u16string_view s, Match& out) const;

  // The limits of every match call (program settings; tests lower them).
  static inline unsigned matchLimit = 10000;
  static inline unsigned depthLimit = 2000;

 private:
  pcre2_real_code_16* code_ = nullptr;
};

namespace EmojiMarkup {
const EmojiPattern& Token();
const EmojiPattern& Href();
const EmojiPattern& UnderLine();
const EmojiPattern& Color();
const EmojiPattern& Size();
const EmojiPattern& Bold();
const EmojiPattern& Italic();

// The replacement pass: each match is replaced by its group `keep`, through the one shared builder.
// `replaced` (when given) is set to whether any match was found.
std::u16string Replace(const EmojiPattern& p, std::u16string_view s, int keep, bool* replaced = nullptr);
// Removes "\n", "\t", "\r" and U+0020.
std::u16string StripWhitespace(std::u16string_view s);
// Whitespace removed, colour passes until none matches, then one size, bold and italic pass.
std::u16string ReduceTags(std::u16string_view s);
}  // namespace EmojiMarkup

}  // namespace UI
