// The "struct" module: binary packing of numbers and strings by a format string.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "lua/class_builder.h"
#include "lua/native_modules.h"

namespace lua {

namespace {

// Packs Lua values into a byte string, reads them back, and computes the length a format takes.
// Pack, Unpack and Size each walk the format letter by letter: ItemSize consumes any digits and
// gives a size, Padding aligns, then the item is written, read or counted. A Header lives for one
// call and carries byte order and alignment, so an option such as '>' affects only the items after
// it. Until a '!' appears nothing is padded.
struct Header {
  bool little = true;
  size_t align = 1;
};

// Also the length of PutInteger's buffer, and as many bytes as the uint64_t that carries the
// values can hold.
constexpr size_t kMaxIntSize = 8;
constexpr double kTwo53 = 9007199254740992.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves fmt past the digits it reads. No digits gives dflt, while a written 0 gives 0, which is
// how 'c0' differs from a plain 'c'.
size_t ReadNumber(const char*& fmt, size_t dflt) {
  if (!IsDigit(*fmt)) return dflt;
  size_t n = 0;
  while (IsDigit(*fmt)) {
    n = n * 10 + static_cast<size_t>(*fmt++ - '0');
    // Tested after each digit, so n stops long before it could overflow.
    if (n > (1u << 24)) throw ArgError("struct: size in format too large");
  }
  return n;
}

// Size of the next item; letter and options are consumed. 0 for items without a fixed size.
size_t ItemSize(const char*& fmt, char opt, Header& h) {
  switch (opt) {
    case 'b': case 'B': case 'x': return 1;
    case 'h': case 'H': return 2;
    case 'l': case 'L': return 8;
    case 'T': return sizeof(size_t);
    case 'f': return sizeof(float);
    case 'd': return sizeof(double);
    case 'c': return ReadNumber(fmt, 1);
    case 's': case ' ': return 0;
    case 'i': case 'I': {
      // A bare 'i' is 4 bytes and 'i3' is 3; 'i0' and 'i9' throw.
      size_t n = ReadNumber(fmt, 4);
      if (n < 1 || n > kMaxIntSize) throw ArgError(std::string("struct: integral size ") + std::to_string(n) + " out of limits");
      return n;
    }
    case '<': h.little = true; return 0;
    case '>': h.little = false; return 0;
    case '=': {
      // The first byte in memory of a 16-bit 1 is 1 only on a little-endian machine.
      const uint16_t one = 1;
      h.little = *reinterpret_cast<const uint8_t*>(&one) == 1;
      return 0;
    }
    case '!': {
      size_t a = ReadNumber(fmt, alignof(std::max_align_t));
      // A power of 2 shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4 and
      // throws.
      if (a & (a - 1)) throw ArgError("struct: alignment must be a power of 2");
      h.align = a;
      return 0;
    }
    default:
      throw ArgError(std::string("struct: invalid format option '") + opt + "'");
  }
}

// Padding before an item of the given size at position pos.
size_t Padding(size_t pos, size_t size, char opt, const Header& h) {
  if (opt == 'c' || opt == 's' || opt == 'x' || size <= 1 || h.align <= 1) return 0;
  // An item aligns to its own size, capped by h.align. After '!8', a 4-byte item at pos 5 gets (4
  // - 1) & 3 = 3 bytes and starts at 8; at pos 8 the outer mask turns 4 into 0.
  size_t a = std::min(size, h.align);
  return (a - (pos & (a - 1))) & (a - 1);
}

// strchr also matches the terminating zero, but the callers' loops end before opt can be zero.
bool IsInteger(char opt) { return std::strchr("bBhHiIlLT", opt) != nullptr; }
bool IsSigned(char opt) { return opt == 'b' || opt == 'h' || opt == 'i' || opt == 'l'; }

uint64_t IntegerArg(lua_State* L, int arg, bool isSigned, size_t size) {
  if (lua_type(L, arg) == LUA_TNUMBER) {
    // The range test below is negated so that NaN, which fails every comparison, is refused too.
    double d = lua_tonumber(L, arg);
    // Values past 64 bits have no byte form; fractions are cut towards zero like C would.
    if (!(std::fabs(d) < 18446744073709551616.0)) throw ArgError("bad argument #" + std::to_string(arg) + " (integer overflow)");
    d = std::trunc(d);
    // A negative double goes through int64_t because converting it straight to unsigned is
    // undefined. The size is not checked: PutInteger keeps the low bytes, so 300 packed as 'B'
    // becomes 44.
    uint64_t v = d < 0 ? static_cast<uint64_t>(static_cast<int64_t>(d)) : static_cast<uint64_t>(d);
    (void)size;
    return v;
  }
  if (isSigned) {
    int64_t v;
    if (ToInt64(L, arg, &v)) return static_cast<uint64_t>(v);
  } else {
    uint64_t v;
    if (ToUInt64(L, arg, &v)) return v;
    // A value refused as unsigned gets a second try as signed, and its two's complement bits are
    // used.
    int64_t s;
    if (ToInt64(L, arg, &s)) return static_cast<uint64_t>(s);
  }
  ThrowArgError(L, arg, "number");
}

void PutInteger(std::string& out, uint64_t v, size_t size, bool little) {
  char buf[kMaxIntSize];
  for (size_t i = 0; i < size; ++i) {
    // The lowest byte is taken first: 0x0102 in two bytes becomes 02 01 when little, 01 02 when
    // big.
    buf[little ? i : size - 1 - i] = static_cast<char>(v & 0xff);
    v >>= 8;
  }
  out.append(buf, size);
}

void PushInteger(lua_State* L, uint64_t v, size_t size, bool isSigned) {
  if (isSigned && size < 8) {
    uint64_t sign = uint64_t(1) << (size * 8 - 1);
    // Copies the sign bit into all higher bits: for one byte 0xff, sign is 0x80 and bits 8 to 63
    // are set, giving -1.
    if (v & sign) v |= ~((sign << 1) - 1);
  }
  if (isSigned) {
    auto s = static_cast<int64_t>(v);
    if (size < 8 || std::fabs(static_cast<double>(s)) <= kTwo53) lua_pushnumber(L, static_cast<lua_Number>(s));
    else PushInt64(L, s);
  } else {
    if (size < 8 || static_cast<double>(v) <= kTwo53) lua_pushnumber(L, static_cast<lua_Number>(v));
    else PushUInt64(L, v);
  }
}

int Pack(lua_State* L) {
  std::string fmtText = Stack<std::string>::Get(L, 1);
  const char* fmt = fmtText.c_str();
  Header h;
  std::string out;
  // Argument 1 is the format, so values start at 2; only options that take a value advance arg.
  int arg = 2;
  while (*fmt) {
    char opt = *fmt++;
    size_t size = ItemSize(fmt, opt, h);
    out.append(Padding(out.size(), size, opt, h), '\0');
    if (IsInteger(opt)) {
      PutInteger(out, IntegerArg(L, arg++, IsSigned(opt), size), size, h.little);
    } else if (opt == 'x') {
      out.push_back('\0');
    } else if (opt == 'f' || opt == 'd') {
      double d = Stack<double>::Get(L, arg++);
      uint64_t bits = 0;
      if (opt == 'f') {
        float f = static_cast<float>(d);
        uint32_t b32;
        // Copying the bits lets PutInteger apply the byte order to floats as well.
        std::memcpy(&b32, &f, 4);
        bits = b32;
      } else {
        std::memcpy(&bits, &d, 8);
      }
      PutInteger(out, bits, size, h.little);
    } else if (opt == 'c' || opt == 's') {
      std::string_view s = Stack<std::string_view>::Get(L, arg);
      if (opt == 's') {
        // Unpack ends an 's' at the first zero byte, so an embedded one would cut the string
        // short.
        if (s.find('\0') != std::string_view::npos) throw ArgError("bad argument #" + std::to_string(arg) + " (string contains zeros)");
        out.append(s);
        out.push_back('\0');
      } else {
        // 'c0' writes the whole string without its length, which the format must store beforehand
        // for Unpack. 'c3' cuts "hello" to "hel" and refuses "hi".
        size_t n = size == 0 ? s.size() : size;
        if (s.size() < n) throw ArgError("bad argument #" + std::to_string(arg) + " (string too short)");
        out.append(s.substr(0, n));
      }
      ++arg;
    }
  }
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

// The integer or float option opt read from its bytes.
void PushNumber(lua_State* L, std::string_view bytes, char opt, bool little) {
  const size_t size = bytes.size();
  uint64_t v = 0;
  // Starts from the most significant byte, which is the last one when little.
  for (size_t i = 0; i < size; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[little ? size - 1 - i : i]);
  if (opt == 'f') {
    auto b32 = static_cast<uint32_t>(v);
    float f;
    std::memcpy(&f, &b32, 4);
    lua_pushnumber(L, f);
  } else if (opt == 'd') {
    double d;
    std::memcpy(&d, &v, 8);
    lua_pushnumber(L, d);
  } else {
    PushInteger(L, v, size, IsSigned(opt));
  }
}

int Unpack(lua_State* L) {
  std::string fmtText = Stack<std::string>::Get(L, 1);
  std::string_view data = Stack<std::string_view>::Get(L, 2);
  lua_Number start = lua_isnoneornil(L, 3) ? 1 : Stack<double>::Get(L, 3);
  // One past the end is accepted, so a call can resume at the position an earlier one returned.
  if (start < 1 || start > static_cast<lua_Number>(data.size()) + 1) throw ArgError("bad argument #3 (offset out of range)");
  size_t pos = static_cast<size_t>(start) - 1;
  const char* fmt = fmtText.c_str();
  Header h;
  int n = 0;
  auto need = [&](size_t k) {
    // The second test catches pos + k wrapping around.
    if (pos + k > data.size() || pos + k < pos) throw ArgError("bad argument #2 (data string too short)");
  };
  while (*fmt) {
    char opt = *fmt++;
    size_t size = ItemSize(fmt, opt, h);
    pos += Padding(pos, size, opt, h);
    if (IsInteger(opt) || opt == 'f' || opt == 'd') {
      need(size);
      PushNumber(L, data.substr(pos, size), opt, h.little);
      ++n;
      pos += size;
    } else if (opt == 'x') {
      need(1);
      pos += 1;
    } else if (opt == 'c') {
      if (size == 0) {
        // The length is the number read just before: it is replaced by the string.
        if (n == 0 || !lua_isnumber(L, -1)) throw ArgError("struct: format 'c0' needs a previous size");
        // For "Bc0" on the bytes 3, a, b, c, the 3 is popped and "abc" takes its place, so n stays
        // 1. The n == 0 test above keeps this pop from removing an argument.
        double len = lua_tonumber(L, -1);
        lua_pop(L, 1);
        --n;
        if (len < 0) throw ArgError("struct: negative length for 'c0'");
        size = static_cast<size_t>(len);
      }
      need(size);
      lua_pushlstring(L, data.data() + pos, size);
      ++n;
      pos += size;
    } else if (opt == 's') {
      size_t end = data.find('\0', pos);
      if (end == std::string_view::npos) throw ArgError("bad argument #2 (unfinished string in data)");
      lua_pushlstring(L, data.data() + pos, end - pos);
      ++n;
      pos = end + 1;
    }
    // Keeps room for the next result and the final position.
    if (!lua_checkstack(L, 2)) throw ArgError("struct: too many results");
  }
  // Converted back to 1-based, ready to be passed as argument 3 of the next unpack.
  lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
  return n + 1;
}

int Size(lua_State* L) {
  std::string fmtText = Stack<std::string>::Get(L, 1);
  const char* fmt = fmtText.c_str();
  Header h;
  size_t pos = 0;
  while (*fmt) {
    char opt = *fmt++;
    size_t size = ItemSize(fmt, opt, h);
    if (opt == 's' || (opt == 'c' && size == 0)) throw ArgError("struct: options 's' and 'c0' have no fixed size");
    // Padding counts from position 0: "!4bi4" is 1 + 3 + 4 = 8.
    pos += Padding(pos, size, opt, h) + size;
  }
  lua_pushnumber(L, static_cast<lua_Number>(pos));
  return 1;
}

// The workers throw C++ exceptions, so Lua is given only these Guarded wrappers.
int GuardedPack(lua_State* L) {
  return Guarded(L, "struct.pack", [L] { return Pack(L); });
}
int GuardedUnpack(lua_State* L) {
  return Guarded(L, "struct.unpack", [L] { return Unpack(L); });
}
int GuardedSize(lua_State* L) {
  return Guarded(L, "struct.size", [L] { return Size(L); });
}

}  // namespace

int luaopen_struct(lua_State* L) {
  const luaL_Reg fns[] = {{"pack", GuardedPack}, {"unpack", GuardedUnpack}, {"size", GuardedSize}, {nullptr, nullptr}};
  lua_newtable(L);
  // With a null name, luaL_register fills the table on top of the stack and creates no global.
  luaL_register(L, nullptr, fns);
  return 1;
}

}  // namespace lua
