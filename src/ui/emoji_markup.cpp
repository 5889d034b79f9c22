// Finds and rewrites chat tags with the 16-bit PCRE2 library. The pattern functions build their
// EmojiPattern on first call and keep it; ForEach runs a pattern over a text and reports the
// matches, and both Last and Replace are built on ForEach. Replace puts its result together in one
// shared buffer and returns a copy, so the output of one pass can be the input of the next.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "ui/emoji_markup.h"

#include <pcre2.h>

#include <stdexcept>

namespace UI {

namespace {

// One match context for every call, carrying the current limits.
pcre2_match_context_16* Context() {
  static pcre2_match_context_16* ctx = pcre2_match_context_create_16(nullptr);
  // Set again on each call because the limits are static members that can change while the context
  // lives on.
  pcre2_set_match_limit_16(ctx, EmojiPattern::matchLimit);
  pcre2_set_depth_limit_16(ctx, EmojiPattern::depthLimit);
  return ctx;
}

std::u16string& Builder() {
  static std::u16string b;
  return b;
}

}  // namespace

EmojiPattern::EmojiPattern(std::u16string_view pattern, bool dotAll) {
  int err = 0;
  PCRE2_SIZE off = 0;
  uint32_t opts = PCRE2_UTF | PCRE2_UCP | (dotAll ? PCRE2_DOTALL : 0u);
  code_ = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.data()), pattern.size(), opts, &err, &off, nullptr);
  if (!code_) throw std::logic_error("emoji pattern does not compile");
}

EmojiPattern::~EmojiPattern() { pcre2_code_free_16(code_); }

bool EmojiPattern::ForEach(std::u16string_view s, const std::function<void(const Match&)>& f) const {
  pcre2_match_data_16* md = pcre2_match_data_create_from_pattern_16(code_, nullptr);
  struct Free {
    pcre2_match_data_16* md;
    ~Free() { pcre2_match_data_free_16(md); }
  } free{md};
  pcre2_match_context_16* ctx = Context();
  auto subject = reinterpret_cast<PCRE2_SPTR16>(s.data());
  size_t at = 0;
  while (at <= s.size()) {
    int rc = pcre2_match_16(code_, subject, s.size(), at, 0, md, ctx);
    if (rc == PCRE2_ERROR_NOMATCH) return true;
    if (rc < 0) return false;  // a limit, or text the library refuses
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(md);
    Match m;
    m.start = ov[0];
    m.end = ov[1];
    // rc is one more than the highest group that took part, so later groups stay unset; groups
    // past 3 are not reported.
    for (int g = 0; g < 4 && g < rc; ++g) {
      if (ov[2 * g] == PCRE2_UNSET) continue;
      m.groups[g] = {ov[2 * g], ov[2 * g + 1], true};
    }
    f(m);
    at = m.end > m.start ? m.end : m.end + 1;  // none of the patterns matches empty; kept safe anyway
  }
  return true;
}

bool EmojiPattern::Last(std::u16string_view s, Match& out) const {
  bool found = false;
  ForEach(s, [&](const Match& m) {
    out = m;
    found = true;
  });
  return found;
}

namespace EmojiMarkup {

const EmojiPattern& Token() {
  static const EmojiPattern p(u"\\{[a-z0-9A-Z]+\\}", false);
  return p;
}
const EmojiPattern& Href() {
  // The lazy body ends at the first closing tag, so with one link nested in another the outer name
  // is kept and the inner opening tag stays in the body.
  static const EmojiPattern p(u"<url=([^>\\n\\s]+)>(.*?)(</url>)", true);
  return p;
}
const EmojiPattern& UnderLine() {
  static const EmojiPattern p(u"(<u>)(.*?)(</u>)", true);
  return p;
}
const EmojiPattern& Color() {
  static const EmojiPattern p(u"<color([^>\\n\\s]*)>(.*?)(</color>)", true);
  return p;
}
const EmojiPattern& Size() {
  static const EmojiPattern p(u"<size([^>\\n\\s]*)>(.*?)(</size>)", true);
  return p;
}
const EmojiPattern& Bold() {
  static const EmojiPattern p(u"<b>(.*?)</b>", true);
  return p;
}
const EmojiPattern& Italic() {
  static const EmojiPattern p(u"<i>(.*?)</i>", true);
  return p;
}

std::u16string Replace(const EmojiPattern& p, std::u16string_view s, int keep, bool* replaced) {
  std::u16string& b = Builder();
  b.clear();
  size_t last = 0;
  bool any = false;
  p.ForEach(s, [&](const EmojiPattern::Match& m) {
    // Copies the text since the previous match, then the kept group; an unset group drops the
    // match altogether.
    b.append(s.substr(last, m.start - last));
    const auto& g = m.groups[keep];
    if (g.set) b.append(s.substr(g.start, g.end - g.start));
    last = m.end;
    any = true;
  });
  b.append(s.substr(last));
  if (replaced) *replaced = any;
  return b;
}

std::u16string StripWhitespace(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  // U+3000 is kept, and SetText stores blanks as U+3000, so blanks in a text still count as
  // characters.
  for (char16_t c : s)
    if (c != u'\n' && c != u'\t' && c != u'\r' && c != u' ') out.push_back(c);
  return out;
}

std::u16string ReduceTags(std::u16string_view s) {
  // A colour pass pairs an opening tag with the nearest closing one, so two nested colours take
  // two passes to remove and a third to find nothing left.
  std::u16string t = StripWhitespace(s);
  // Each pass that matches makes the text shorter, so this ends.
  for (bool again = true; again;) t = Replace(Color(), t, 2, &again);
  t = Replace(Size(), t, 2);
  t = Replace(Bold(), t, 1);
  return Replace(Italic(), t, 1);
}

}  // namespace EmojiMarkup

}  // namespace UI
