#include "content/content_path.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VOVudu::Update {

namespace {
bool SegmentOk(const char* begin, const char* end) {
  size_t n = static_cast<size_t>(end - begin);
  if (n == 0) return false;
  if (begin[0] == '.' && (n == 1 || (n == 2 && begin[1] == '.'))) return false;
  return true;
}

// Eight bytes, byte k of the text in bits 8k..8k+7.
uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The top bit of every byte of the word that equals c, and no other bit.
uint64_t BytesEqual(uint64_t w, char c) {
  constexpr uint64_t ones = 0x0101010101010101ull, low7 = 0x7f7f7f7f7f7f7f7full;
  uint64_t t = w ^ (ones * static_cast<uint8_t>(c));
  return ~(((t & low7) + low7) | t | low7);
}
}  // namespace

// Lists hold tens of thousands of paths, so the text is read a block at a time (sixteen bytes with
// SSE2, else eight) and only the separators are visited one by one. A text shorter than a block is
// read byte by byte. The last block is the text's last bytes, with the bytes already seen masked out.
bool IsSafeContentPath(std::string_view path) {
  const char* p = path.data();
  const size_t n = path.size();
  const char* seg = p;
  auto separator = [&](const char* at) {
    if (!SegmentOk(seg, at)) return false;
    seg = at + 1;
    return true;
  };
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i backslash = _mm_set1_epi8('\\'), slash = _mm_set1_epi8('/'), nul = _mm_setzero_si128();
    for (size_t at = 0; at < n; at += 16) {
      size_t base = at + 16 <= n ? at : n - 16;
      unsigned keep = 0xffffu << (at - base);
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + base));
      unsigned bad = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, nul))));
      if (bad & keep) return false;
      unsigned slashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, slash))) & keep;
      for (; slashes != 0; slashes &= slashes - 1) {
        if (!separator(p + base + std::countr_zero(slashes))) return false;
      }
    }
    return SegmentOk(seg, p + n);
  }
#endif
  if (n >= 8) {
    for (size_t at = 0; at < n; at += 8) {
      size_t base = at + 8 <= n ? at : n - 8;
      uint64_t keep = ~0ull << (8 * (at - base));
      uint64_t w = Load8(p + base);
      if ((BytesEqual(w, '\\') | BytesEqual(w, '\0')) & keep) return false;
      for (uint64_t slashes = BytesEqual(w, '/') & keep; slashes != 0; slashes &= slashes - 1) {
        if (!separator(p + base + (std::countr_zero(slashes) >> 3))) return false;
      }
    }
    return SegmentOk(seg, p + n);
  }
  for (const char* at = p; at != p + n; ++at) {
    if (*at == '\\' || *at == '\0') return false;
    if (*at == '/' && !separator(at)) return false;
  }
  return SegmentOk(seg, p + n);
}

}  // namespace VOVudu::Update
