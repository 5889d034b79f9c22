#include "content/content_path.h"

#include <cstdint>
#include <cstring>

namespace VOVudu::Update {

namespace {
bool SegmentOk(const char* begin, const char* end) {
  size_t n = static_cast<size_t>(end - begin);
  if (n == 0) return false;
  if (begin[0] == '.' && (n == 1 || (n == 2 && begin[1] == '.'))) return false;
  return true;
}
}  // namespace

// Whether any byte of the word is '/', '\\' or NUL (the classic has-zero-byte test per byte value).
inline bool HasSpecial(uint64_t w) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  auto zero = [&](uint64_t x) { return (x - ones) & ~x & highs; };
  return zero(w) | zero(w ^ (ones * '/')) | zero(w ^ (ones * '\\'));
}

bool IsSafeContentPath(std::string_view path) {
  const char* p = path.data();
  const char* end = p + path.size();
  const char* seg = p;
  auto step = [&](const char* at) {
    char c = *at;
    if (c == '/') {
      if (!SegmentOk(seg, at)) return false;
      seg = at + 1;
    } else if (c == '\\' || c == '\0') {
      return false;
    }
    return true;
  };
  // Runs without a separator are skipped eight bytes at a time; lists hold tens of thousands.
  for (; end - p >= 8; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if (!HasSpecial(w)) continue;
    for (int k = 0; k < 8; ++k) {
      if (!step(p + k)) return false;
    }
  }
  for (; p != end; ++p) {
    if (!step(p)) return false;
  }
  return SegmentOk(seg, end);
}

}  // namespace VOVudu::Update
