/*
 * Lays out chat text with links, underlines and emoji pictures and answers clicks on the links.
 * SetText stores the text and marks the cached forms stale; LayoutText builds the string to lay
 * out, and ComputeForms derives from it the link spans, underline spans and emoji positions.
 * OnPopulateMesh runs these in that order, lets EmojiWalk put pictures in place of placeholders,
 * and measures the span boxes on the finished mesh. HrefHitTest later looks clicks up in those
 * boxes. The emoji index is shared by the texts and loaded once.
 */
#include "ui/emoji_text.h"

#include "content/asset_bundle_manager.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/utf16.h"
#include "ui/emoji_data.h"
#include "ui/emoji_markup.h"
#include "lua/value_types.h"
#include "ui/lua_ui_event_listener.h"

namespace UI {

namespace M = EmojiMarkup;
using engine::UIVertex;
using engine::VertexHelper;

namespace {

// Every token replaced by the three placeholder characters "{{{".
std::u16string ReplaceTokens(std::u16string_view s) {
  std::u16string out;
  size_t last = 0;
  M::Token().ForEach(s, [&](const EmojiPattern::Match& m) {
    out.append(s.substr(last, m.start - last));
    out.append(u"{{{");
    last = m.end;
  });
  out.append(s.substr(last));
  return out;
}

bool IsKey(std::u16string_view token) {
  return EmojiText::EmojiIndex && EmojiText::EmojiIndex->count(std::u16string(token)) > 0;
}

// q[k]: the quads that s[0, k) takes in the finished mesh: one per code unit, except a token,
// which takes one when it is an index key and its three placeholder characters otherwise.
std::vector<int> QuadPrefix(std::u16string_view s) {
  // inc[k] is first the number of quads that code unit k - 1 adds. For "a{b}c" with {b} in the
  // index it is 0 1 1 0 0 1, which sums to 0 1 2 2 2 3: the token counts as one quad. With {b} not
  // in the index the sums are 0 1 2 3 4 5.
  std::vector<int> inc(s.size() + 1, 1);
  inc[0] = 0;
  M::Token().ForEach(s, [&](const EmojiPattern::Match& m) {
    for (size_t k = m.start + 1; k <= m.end; ++k) inc[k] = 0;
    inc[m.start + 1] = 1;
    if (!IsKey(s.substr(m.start, m.end - m.start))) {
      // A longer unknown token still adds three: "{abc}" gives 1 1 0 0 1 for its five characters.
      inc[m.start + 2] = 1;
      inc[m.end] = 1;  // tokens are at least three code units long
    }
  });
  for (size_t k = 1; k < inc.size(); ++k) inc[k] += inc[k - 1];
  return inc;
}

// The spans of `pattern` in s, their visible text (group `keep`) kept: fills spans with ranges.
void Spans(const EmojiPattern& pattern, std::u16string_view s, int nameGroup, int keep, std::vector<EmojiText::HrefInfo>& spans) {
  spans.clear();
  std::u16string visible;
  struct At {
    size_t start, end;
  };
  std::vector<At> at;
  size_t last = 0;
  pattern.ForEach(s, [&](const EmojiPattern::Match& m) {
    visible.append(s.substr(last, m.start - last));
    const auto& g = m.groups[keep];
    EmojiText::HrefInfo info;
    if (nameGroup > 0 && m.groups[nameGroup].set) {
      auto& n = m.groups[nameGroup];
      info.name = engine::Utf16ToUtf8(s.substr(n.start, n.end - n.start));
    }
    std::u16string_view inner = g.set ? s.substr(g.start, g.end - g.start) : std::u16string_view();
    if (nameGroup > 0) info.text = engine::Utf16ToUtf8(ReplaceTokens(inner));
    at.push_back({visible.size(), visible.size() + inner.size()});
    visible.append(inner);
    spans.push_back(std::move(info));
    last = m.end;
  });
  visible.append(s.substr(last));
  auto q = QuadPrefix(visible);
  for (size_t k = 0; k < spans.size(); ++k) {
    // With "a" before the span and "bc" inside it, n = 1 and m = 2, so the vertices run from 4 to
    // 11, the end being inclusive. An empty span gets an end one below its start.
    int n = q[at[k].start];
    int m = q[at[k].end] - n;
    spans[k].startIndex = 4 * n;
    spans[k].endIndex = 4 * (n + m) - 1;
  }
}

void Grow(engine::Rect& box, glm::vec2 p) {
  float x0 = std::min(box.x, p.x), y0 = std::min(box.y, p.y);
  float x1 = std::max(box.xMax(), p.x), y1 = std::max(box.yMax(), p.y);
  box = {x0, y0, x1 - x0, y1 - y0};
}

void Measure(std::vector<EmojiText::HrefInfo>& spans, const std::vector<UIVertex>& M, int first, int step, bool newAtEqual) {
  const int count = static_cast<int>(M.size());
  for (auto& span : spans) {
    span.boxes.clear();
    // A span that starts past the mesh, for instance because the layout cut the text off, has no
    // boxes.
    if (span.startIndex < 0 || span.startIndex >= count) continue;
    glm::vec2 p0(M[span.startIndex].position);
    engine::Rect box{p0.x, p0.y, 0, 0};
    int lastRead = span.startIndex;
    for (int v = span.startIndex + first; v < span.endIndex && v < count; v += step) {
      glm::vec2 p(M[v].position);
      // Text moves right within a line, so a step to the left of the box is taken as the next line
      // and starts a new box.
      if (p.x < box.x || (newAtEqual && p.x == box.x)) {
        span.boxes.push_back(box);
        box = {p.x, p.y, 0, 0};
      } else {
        Grow(box, p);
      }
      lastRead = v;
    }
    span.color = engine::ToColor(M[lastRead].color);
    span.boxes.push_back(box);
  }
}

// The emoji's square of side s standing on the first glyph quad of its placeholder (V[i..i+3]),
// showing its atlas cell inset by a sixteenth of the cell on each side.
std::array<UIVertex, 4> EmojiQuad(const std::vector<UIVertex>& V, int i, float s, const EmojiText::EmojiInfo& e) {
  // Corners go bottom left, bottom right, top right, top left, the reverse of the glyph's order.
  // They start as copies, so the glyph's colour and other attributes carry over.
  std::array<UIVertex, 4> q{V[i + 3], V[i + 2], V[i + 1], V[i]};
  q[1].position = q[0].position + glm::vec3(s, 0, 0);
  q[3].position = q[0].position + glm::vec3(0, s, 0);
  q[2].position = q[1].position + glm::vec3(0, s, 0);
  // A cell at x = 0.5 with size 0.25 has d = 0.015625, so u runs from 0.515625 to 0.734375.
  const float d = e.size / 16;
  const glm::vec2 uv[4] = {{e.x + d, e.y + d}, {e.x + e.size - d, e.y + d}, {e.x + e.size - d, e.y + e.size - d},
                           {e.x + d, e.y + e.size - d}};
  for (int c = 0; c < 4; ++c) q[c].uv1 = uv[c];
  return q;
}

// The shifts a placeholder of L glyphs leaves for the glyphs after it on its line (lineOffset) and
// on the next line (pendingOffset); right is the emoji square's right edge.
void WrapOffsets(const std::vector<UIVertex>& V, int i, int L, float shift, float right, float& lineOffset,
                 float& pendingOffset) {
  const int N = static_cast<int>(V.size());
  auto x = [&](int k) { return V[k].position.x; };
  auto y = [&](int k) { return V[k].position.y; };
  const int j = i + 4 * L - 3;
  int found = 0;
  // Searches backwards for the last placeholder glyph whose top is not below the first one's
  // bottom, which means the two share a line.
  for (int n = L - 1; n >= 1; --n)
    if (j < N && y(i + 4 * n) >= y(i + 3)) {
      found = n;
      break;
    }
  if (found) lineOffset = shift + x(i + 4 * found + 1) - right;
  // w is the first glyph that wrapped. With three glyphs advancing by 10 and the last one wrapped,
  // w is i + 8 and the next line moves left by 10, the space that glyph took.
  int w = !found ? i + 4 : (found < L - 1 ? i + 4 * (found + 1) : -1);
  if (w >= 0 && i + 4 * L < N) pendingOffset = x(i + 4 * L) - x(w);
}

}  // namespace

EmojiText::EmojiText() = default;

void EmojiText::SetText(std::string value) {
  std::string stored;
  stored.reserve(value.size());
  for (char c : value) {
    if (c == ' ')
      stored += "\xE3\x80\x80";  // U+3000
    else
      stored += c;
  }
  text = std::move(stored);
  orignText = text;
  // The flags are raised together because the cached forms derive from one text; a stale one would
  // misplace emoji and links.
  _isChangeTxt = _isChangeTxtFlag1 = _isChangeTxtFlag2 = _isChangeTxtFlag3 = _isChangeTxtFlag4 = _isChangeTxtFlag5 = true;
  SetVerticesDirty();
}

std::u16string EmojiText::GetPopulateMeshText(std::u16string_view written) {
  std::u16string t = M::Replace(M::Href(), written, 2);
  t = M::Replace(M::UnderLine(), t, 2);
  EmojiPattern::Match last;
  // A token at the very end keeps just its opening brace, so "hi{b}" is laid out as "hi{" with one
  // placeholder instead of three.
  if (M::Token().Last(t, last) && last.end == t.size()) t.resize(last.start + 1);
  return ReplaceTokens(t);
}

std::u16string EmojiText::ReplaceRichText_OriginText(std::u16string_view written, bool stripTags) {
  return stripTags ? M::ReduceTags(written) : M::StripWhitespace(written);
}

std::u16string EmojiText::GetOnlyEmojiText(std::u16string_view cleaned) {
  return M::Replace(M::UnderLine(), M::Replace(M::Href(), cleaned, 2), 2);
}

void EmojiText::GetOutputTextInfo(std::u16string_view cleaned, std::vector<HrefInfo>& hrefs,
                                  std::vector<HrefInfo>& underlines) {
  // The other kind of tag is removed first so that its characters do not count in the positions.
  Spans(M::Href(), M::Replace(M::UnderLine(), cleaned, 2), 1, 2, hrefs);
  Spans(M::UnderLine(), M::Replace(M::Href(), cleaned, 2), 0, 2, underlines);
}

std::map<int, EmojiText::EmojiInfo> EmojiText::GetEmojiInfoDic(std::u16string_view onlyEmoji, bool richText) {
  std::map<int, EmojiInfo> dic;
  if (!richText || !EmojiIndex) return dic;
  // A token of another length than three lays out as three placeholders: later positions move.
  size_t extra = 0;
  M::Token().ForEach(onlyEmoji, [&](const EmojiPattern::Match& m) {
    size_t len = m.end - m.start;
    auto it = EmojiIndex->find(std::u16string(onlyEmoji.substr(m.start, len)));
    if (it != EmojiIndex->end()) {
      EmojiInfo e = it->second;
      e.len = static_cast<int>(len);
      // The key is the token's place in the placeholder text. In "{ab}x{c}" the second token
      // starts at 5, but {ab} shrank by one, so its key is 4.
      dic[static_cast<int>(m.start - extra)] = e;
    }
    extra += len - 3;
  });
  return dic;
}

void EmojiText::GetEmojiAssetInfo() {
  // While the asset is absent or of another type the index stays unset, and the next mesh build
  // tries again.
  if (EmojiIndex) return;
  auto asset = std::dynamic_pointer_cast<EmojiDataAsset>(VOVudu::Manager::AssetBundleManager::Emoji);
  if (!asset) return;
  Index index;
  for (auto& e : asset->infos) {
    std::u16string key = engine::Utf8ToUtf16(e.key);
    if (key.size() != 3) {
      engine::Log::Write(engine::LogType::Warning, "emoji index: key '" + e.key + "' is not three characters long, skipped");
      continue;
    }
    if (!index.emplace(key, EmojiInfo{e.x, e.y, e.size, 0}).second)
      engine::Log::Write(engine::LogType::Warning, "emoji index: repeated key '" + e.key + "', the first entry is kept");
  }
  EmojiIndex = std::move(index);
}

// Meaningful once LayoutText has run for the current text, since that is where written16_ is
// refreshed.
bool EmojiText::OverCap() const { return written16_.size() > maxMarkupLength; }

const std::u16string& EmojiText::LayoutText() {
  if (_isChangeTxtFlag4) {
    written16_ = engine::Utf8ToUtf16(text);
    if (OverCap()) {
      engine::Log::Write(engine::LogType::Warning, "emoji text: " + std::to_string(written16_.size()) +
                                                       " characters, over the markup cap; laid out as written");
      _populateMeshText = written16_;
    } else {
      _populateMeshText = GetPopulateMeshText(written16_);
    }
    _isChangeTxtFlag4 = false;
  }
  return _populateMeshText;
}

// Order matters: the stripped and unstripped forms come first, then the choice between them, and
// the emoji positions last, because they are read from index16_.
void EmojiText::ComputeForms(int vertexCount) {
  const bool cap = OverCap();
  if (_isChangeTxtFlag5) {
    _repRichTextStr2 = cap ? _populateMeshText : M::ReduceTags(_populateMeshText);
    _isChangeTxtFlag5 = false;
  }
  if (_isChangeTxtFlag2) {
    _repRichTextStr1 = ReplaceRichText_OriginText(written16_, false);
    _repRichTextStr = cap ? _repRichTextStr1 : ReplaceRichText_OriginText(written16_, true);
    _isChangeTxtFlag2 = false;
  }
  // Tells from the vertex count whether the layout gave quads to tag characters. Two characters
  // inside bold tags make 8 vertices when tags take none, so the stripped form is used; the tags'
  // 7 characters would bring it to 36 and select the unstripped form.
  const std::u16string& chosen =
      static_cast<size_t>(vertexCount) <= 4 * _repRichTextStr2.size() ? _repRichTextStr : _repRichTextStr1;
  if (_isChangeTxtFlag1) {
    if (cap) {
      m_HrefInfos.clear();
      m_UnderLineInfos.clear();
    } else {
      GetOutputTextInfo(chosen, m_HrefInfos, m_UnderLineInfos);
    }
    _isChangeTxtFlag1 = false;
  }
  if (_isChangeTxt) {
    index16_ = cap ? chosen : GetOnlyEmojiText(chosen);
    onlyEmojiText = engine::Utf16ToUtf8(index16_);
    _isChangeTxt = false;
  }
  if (_isChangeTxtFlag3) {
    emojiDic = cap ? std::map<int, EmojiInfo>() : GetEmojiInfoDic(index16_, supportRichText);
    _isChangeTxtFlag3 = false;
  }
}

float EmojiText::preferredWidth() const {
  // LayoutText fills caches, hence the cast; the local generator leaves the mesh's own layout
  // untouched.
  auto& self = const_cast<EmojiText&>(*this);
  engine::TextGenerator g;
  return g.GetPreferredWidth(engine::Utf16ToUtf8(self.LayoutText()), GetGenerationSettings(glm::vec2(0))) /
         pixelsPerUnit();
}

float EmojiText::preferredHeight() const {
  auto& self = const_cast<EmojiText&>(*this);
  engine::TextGenerator g;
  return g.GetPreferredHeight(engine::Utf16ToUtf8(self.LayoutText()),
                              GetGenerationSettings({GetPixelAdjustedRect().width, 0})) /
         pixelsPerUnit();
}

// Copies the laid-out quads to the mesh, with one picture quad for a whole emoji placeholder.
// Pictures and placeholders can differ in width, so later glyphs are moved: lineOffset applies to
// the current line, pendingOffset waits for the next.
void EmojiText::EmojiWalk(const std::vector<UIVertex>& V, const std::map<int, EmojiInfo>& emojis, float unitsPerPixel,
                          VertexHelper& vh) {
  const int N = static_cast<int>(V.size());
  if (N < 4) return;
  auto x = [&](int k) { return V[k].position.x; };
  auto y = [&](int k) { return V[k].position.y; };
  float lineBottom = y(3), lineOffset = 0, pendingOffset = 0, emojiSide = 0;
  bool sideSet = false;
  std::array<UIVertex, 4> scratch;
  int i = 0;
  while (i < N) {
    // Map keys count characters and a character has four vertices, so vertex 8 looks up key 2.
    auto it = i % 4 == 0 ? emojis.find(i / 4) : emojis.end();
    if (it != emojis.end() && i + 3 < N) {
      const EmojiInfo& e = it->second;
      const int L = std::max(1, e.len);
      const int j = i + 4 * L - 3;
      // The side is the width of the whole placeholder run, or the glyph height when the run
      // wrapped or was cut off. The first picture's side is then used for the rest.
      float s = (j < N && x(j) > x(i)) ? x(j) - x(i) : y(i) - y(i + 3);
      if (!sideSet) {
        emojiSide = s;
        sideSet = true;
      } else {
        s = emojiSide;
      }
      std::array<UIVertex, 4> q = EmojiQuad(V, i, s, e);
      float shift;
      // A quad whose top is below the line's bottom begins a new line and takes the pending shift.
      if (y(i) < lineBottom) {
        lineBottom = y(i + 3);
        shift = pendingOffset;
        pendingOffset = 0;
      } else {
        shift = lineOffset;
      }
      lineOffset = shift;
      if (L > 1) WrapOffsets(V, i, L, shift, q[2].position.x, lineOffset, pendingOffset);
      for (auto& c : q) {
        c.position.x -= shift;
        c.position *= unitsPerPixel;
      }
      vh.AddUIVertexQuad(q);
      // Skips the placeholder's quads, so an emoji token leaves one quad, as QuadPrefix counted.
      i += 4 * L;
      continue;
    }
    const int u = i % 4;
    float shift;
    // Decided at the first corner; the other three reuse lineOffset, so the glyph keeps its shape.
    if (u == 0 && i + 3 < N && y(i) < lineBottom) {
      lineBottom = y(i + 3);
      shift = pendingOffset;
      lineOffset = pendingOffset;
      pendingOffset = 0;
    } else {
      shift = lineOffset;
    }
    scratch[u] = V[i];
    scratch[u].position.x -= shift;
    scratch[u].position *= unitsPerPixel;
    if (u == 3) vh.AddUIVertexQuad(scratch);
    ++i;
  }
}

void EmojiText::MeasureLinkBoxes(std::vector<HrefInfo>& spans, const std::vector<UIVertex>& M) {
  Measure(spans, M, 0, 1, false);
}

void EmojiText::MeasureUnderlineBoxes(std::vector<HrefInfo>& spans, const std::vector<UIVertex>& M) {
  // Reads corners 2 and 0 in turn, which are opposite and so span a quad. The box's starting
  // corner is not read again, so an equal x is taken as a new line; in the link walk it can be the
  // same quad's left edge.
  Measure(spans, M, 2, 2, true);
}

void EmojiText::AddUnderlineQuad(VertexHelper& vh, const std::vector<UIVertex>& dash, glm::vec3 start, glm::vec3 end,
                                 glm::vec4 color, float fontSize) {
  if (dash.size() < 4) return;  // the dash did not fit: no band
  // With font size 20, h is 2 and the band is 4 high, centred on the line from start to end.
  const float h = 0.1f * fontSize;
  const glm::vec3 pos[4] = {start + glm::vec3(0, h, 0), end + glm::vec3(0, h, 0), end - glm::vec3(0, h, 0),
                            start - glm::vec3(0, h, 0)};
  std::array<UIVertex, 4> q;
  for (int k = 0; k < 4; ++k) {
    q[k] = dash[k];
    q[k].color = engine::ToColor32(color);
    q[k].position = pos[k];
  }
  vh.AddUIVertexQuad(q);
}

void EmojiText::OnPopulateMesh(VertexHelper& vh) {
  if (!font) {
    vh.Clear();
    return;
  }
  GetEmojiAssetInfo();
  orignText = text;
  const std::u16string& layout = LayoutText();
  engine::Rect r = GetPixelAdjustedRect();
  auto settings = GetGenerationSettings(r.size());
  generator_.Populate(layout, settings);
  const auto& V = generator_.verts();
  const int N = static_cast<int>(V.size());
  const float unitsPerPixel = 1 / pixelsPerUnit();
  vh.Clear();
  if (N < 1) return;
  ComputeForms(N);
  // snap is how far pixel alignment moves the first vertex; giving every vertex the same shift
  // keeps the spacing.
  glm::vec2 p0 = glm::vec2(V[0].position) * unitsPerPixel;
  glm::vec2 snap = PixelAdjustPoint(p0) - p0;
  if (snap != glm::vec2(0)) {
    for (size_t i = 0; i + 3 < V.size(); i += 4) {
      std::array<UIVertex, 4> q{V[i], V[i + 1], V[i + 2], V[i + 3]};
      for (auto& v : q) {
        v.position *= unitsPerPixel;
        v.position += glm::vec3(snap, 0);
      }
      vh.AddUIVertexQuad(q);
    }
  } else {
    EmojiWalk(V, emojiDic, unitsPerPixel, vh);
  }
  // Taken before the bands are added, so the boxes are measured on text and pictures alone.
  const std::vector<UIVertex> finished = vh.vertices();
  MeasureLinkBoxes(m_HrefInfos, finished);
  MeasureUnderlineBoxes(m_UnderLineInfos, finished);
  if (underLine && !m_UnderLineInfos.empty()) {
    // The bands borrow the vertices of one laid-out em dash, which supply their texture
    // coordinates.
    engine::TextGenerator dashLayout;
    dashLayout.Populate(std::u16string_view(u"\u2014"), settings);
    for (auto& span : m_UnderLineInfos)
      for (auto& box : span.boxes)
        AddUnderlineQuad(vh, dashLayout.verts(), {box.x, box.y, 0}, {box.x + box.width, box.y, 0}, span.color,
                         static_cast<float>(fontSize));
  }
}

void EmojiText::SetOnHrefClick(lua::LuaFunction func, engine::GameObject* clickListener) {
  if (m_OnHrefClick && func.IsValid())
    m_OnHrefClick->AddListener([func](std::string name, glm::vec3 pos, std::string t) { func.Call(name, pos, t); },
                               func.Id());
  if (!clickListener) return;
  using Listener = Assets::Code::Core::UIEvent::LuaUIEventListener;
  // The click listener can outlive this text, so it holds a handle and does nothing once get() is
  // null.
  engine::Handle<EmojiText> self = engine::HandleOf(this);
  Listener::Get(clickListener)->SetEmojiTextClick(std::make_shared<Listener::VoidFuncDelegate>(
      std::function<void(engine::PointerEvent&)>([self](engine::PointerEvent& e) {
        if (auto* t = self.get()) t->HrefHitTest(e);
      })));
}

void EmojiText::HrefHitTest(engine::PointerEvent& e) {
  if (!m_OnHrefClick) return;
  // The boxes were measured on scaled mesh vertices, so the screen point is first converted to the
  // rectangle's local units.
  glm::vec2 local;
  if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(rectTransform(), e.position, e.pressEventCamera.get(),
                                                                 local))
    return;
  // The first span whose box holds the point wins, and a click raises at most one event.
  for (auto& span : m_HrefInfos)
    for (auto& box : span.boxes)
      if (box.Contains(local)) {
        auto ev = m_OnHrefClick;  // a listener may destroy the text
        ev->Invoke(span.name, transform()->TransformPoint(glm::vec3(local, 0)), span.text);
        return;
      }
}

}  // namespace UI
