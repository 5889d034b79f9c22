/*
 * Boxes 64-bit integers as Lua userdata and gives them operators, conversions and two global
 * tables. Every incoming value, be it a box, a number or a decimal string, passes through one
 * converter that refuses what does not fit the wanted type. Arithmetic then works on raw 64-bit
 * patterns and boxes the result, while comparisons widen both sides to 128 bits so that signed and
 * unsigned values order correctly. OpenInt64 has to run on a state before values are pushed to it,
 * because the metatables that carry the operators are created there.
 */
#include "lua/int64.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lua/stack.h"

namespace lua {

namespace {

// The tag does two jobs: it marks a userdata as one of these boxes, and which of the two it holds
// tells signed from unsigned.
constexpr uint64_t kInt64Magic = 0x71727661693634ull;
constexpr uint64_t kUInt64Magic = 0x71727661753634ull;
const char* const kInt64Meta = "qrva.int64";
const char* const kUInt64Meta = "qrva.uint64";

struct Int64Box {
  uint64_t magic;
  uint64_t bits;
};

Int64Box* ToInt64Box(lua_State* L, int idx) {
  // The size is compared before the tag is read, so a smaller foreign userdata is not read past
  // its end. One that happens to have the same size is then turned away by its tag.
  if (lua_type(L, idx) != LUA_TUSERDATA || lua_objlen(L, idx) != sizeof(Int64Box)) return nullptr;
  auto* b = static_cast<Int64Box*>(lua_touserdata(L, idx));
  return (b->magic == kInt64Magic || b->magic == kUInt64Magic) ? b : nullptr;
}

bool ParseDecimal(const char* s, bool isSigned, uint64_t* bits) {
  // An empty string has to be refused here: strtoll would convert nothing, leave end at the
  // terminator and look like a valid 0.
  if (!s || !*s) return false;
  // strtoll and strtoull set errno on overflow but do not clear it, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  if (isSigned) {
    long long v = std::strtoll(s, &end, 10);
    if (errno || *end) return false;
    *bits = static_cast<uint64_t>(v);
  } else {
    // strtoull accepts a minus sign and wraps, turning "-1" into 18446744073709551615.
    if (*s == '-') return false;
    unsigned long long v = std::strtoull(s, &end, 10);
    if (errno || *end) return false;
    *bits = v;
  }
  return true;
}

// A number that is integral and fits: converted exactly; anything else refused.
bool NumberTo(lua_Number n, bool isSigned, uint64_t* bits) {
  // Refuses fractions, and NaN as well, since NaN differs from itself. Infinity gets past this
  // line and is stopped by the range checks.
  if (std::floor(n) != n) return false;
  if (isSigned) {
    // The upper bound is exclusive because 2^63 is exact as a double while INT64_MAX is not.
    // Casting an out-of-range double would be undefined behaviour.
    if (n < -9223372036854775808.0 || n >= 9223372036854775808.0) return false;
    *bits = static_cast<uint64_t>(static_cast<int64_t>(n));
  } else {
    if (n < 0 || n >= 18446744073709551616.0) return false;
    *bits = static_cast<uint64_t>(n);
  }
  return true;
}

// Writes *bits only on success, so a caller's default survives a refusal.
bool ValueTo(lua_State* L, int idx, bool isSigned, uint64_t* bits) {
  switch (lua_type(L, idx)) {
    case LUA_TNUMBER:
      return NumberTo(lua_tonumber(L, idx), isSigned, bits);
    case LUA_TSTRING:
      return ParseDecimal(lua_tostring(L, idx), isSigned, bits);
    case LUA_TUSERDATA:
      if (Int64Box* b = ToInt64Box(L, idx)) {
        bool fromSigned = b->magic == kInt64Magic;
        // Values out of the other type's range are refused rather than wrapped.
        if (fromSigned && !isSigned && static_cast<int64_t>(b->bits) < 0) return false;
        if (!fromSigned && isSigned && b->bits > static_cast<uint64_t>(INT64_MAX)) return false;
        *bits = b->bits;
        return true;
      }
      return false;
    default:
      return false;
  }
}

void PushBits(lua_State* L, uint64_t bits, bool isSigned) {
  auto* b = static_cast<Int64Box*>(lua_newuserdata(L, sizeof(Int64Box)));
  b->magic = isSigned ? kInt64Magic : kUInt64Magic;
  b->bits = bits;
  // Before OpenInt64 has run this lookup gives nil, and the value would be left without any
  // operators.
  luaL_getmetatable(L, isSigned ? kInt64Meta : kUInt64Meta);
  lua_setmetatable(L, -2);
}

// The type of an operation: unsigned when either side is a uint64, else signed.
bool OperandsSigned(lua_State* L) {
  for (int i = 1; i <= 2; ++i)
    if (Int64Box* b = ToInt64Box(L, i); b && b->magic == kUInt64Magic) return false;
  return true;
}

// luaL_argerror does not return, so v is set whenever this function does.
uint64_t Operand(lua_State* L, int idx, bool isSigned) {
  uint64_t v;
  if (!ValueTo(L, idx, isSigned, &v)) luaL_argerror(L, idx, isSigned ? "int64 expected" : "uint64 expected");
  return v;
}

template <class Op>
int Arith(lua_State* L, Op op) {
  bool s = OperandsSigned(L);
  // Both operands are converted to the shared type. With int64 -1 and uint64 1 the operation is
  // unsigned, so the -1 raises "uint64 expected".
  uint64_t a = Operand(L, 1, s), b = Operand(L, 2, s);
  uint64_t r;
  if (!op(a, b, s, &r)) return luaL_error(L, "integer division by zero");
  PushBits(L, r, s);
  return 1;
}

// Unsigned addition wraps modulo 2^64, and the same bits are right for both types: INT64_MAX + 1
// gives INT64_MIN.
int Add(lua_State* L) {
  return Arith(L, [](uint64_t a, uint64_t b, bool, uint64_t* r) { *r = a + b; return true; });
}
int Sub(lua_State* L) {
  return Arith(L, [](uint64_t a, uint64_t b, bool, uint64_t* r) { *r = a - b; return true; });
}
int Mul(lua_State* L) {
  return Arith(L, [](uint64_t a, uint64_t b, bool, uint64_t* r) { *r = a * b; return true; });
}
int Div(lua_State* L) {
  return Arith(L, [](uint64_t a, uint64_t b, bool s, uint64_t* r) {
    if (b == 0) return false;
    if (s) {
      // INT64_MIN / -1 does not fit and is undefined in C++, so the wrapped result, INT64_MIN
      // itself, is returned instead.
      auto x = static_cast<int64_t>(a), y = static_cast<int64_t>(b);
      *r = (x == INT64_MIN && y == -1) ? a : static_cast<uint64_t>(x / y);
    } else {
      *r = a / b;
    }
    return true;
  });
}
int Mod(lua_State* L) {
  return Arith(L, [](uint64_t a, uint64_t b, bool s, uint64_t* r) {
    if (b == 0) return false;
    if (s) {
      // Lua's rule: the result takes the divisor's sign (a - floor(a / b) * b).
      auto x = static_cast<int64_t>(a), y = static_cast<int64_t>(b);
      // A divisor of -1 always leaves 0; it is answered directly because INT64_MIN % -1 is
      // undefined.
      int64_t m = (y == -1) ? 0 : x % y;
      // For -7 and 3, C++ gives -1; the signs differ, so 3 is added and the result is 2. For 7 and
      // -3, 1 becomes -2.
      if (m != 0 && (m < 0) != (y < 0)) m += y;
      *r = static_cast<uint64_t>(m);
    } else {
      *r = a % b;
    }
    return true;
  });
}
int Unm(lua_State* L) {
  Int64Box* b = ToInt64Box(L, 1);
  PushBits(L, 0 - b->bits, b->magic == kInt64Magic);
  return 1;
}

// Comparisons are exact across int64, uint64, integral numbers and decimal strings.
using Wide = __int128;

// Signed is tried first, so the unsigned attempt matters only for numbers and strings above
// INT64_MAX, such as "9223372036854775808".
bool WideValue(lua_State* L, int idx, Wide* out) {
  if (Int64Box* b = ToInt64Box(L, idx)) {
    *out = b->magic == kInt64Magic ? Wide{static_cast<int64_t>(b->bits)} : Wide{b->bits};
    return true;
  }
  uint64_t bits;
  if (ValueTo(L, idx, true, &bits)) {
    *out = static_cast<int64_t>(bits);
    return true;
  }
  if (ValueTo(L, idx, false, &bits)) {
    *out = bits;
    return true;
  }
  return false;
}

int Compare(lua_State* L) {
  Wide a, b;
  if (!WideValue(L, 1, &a)) return luaL_argerror(L, 1, "int64 expected");
  if (!WideValue(L, 2, &b)) return luaL_argerror(L, 2, "int64 expected");
  return a < b ? -1 : (a == b ? 0 : 1);
}
int Eq(lua_State* L) {
  // A value that cannot be converted makes the result false, where Compare would raise an error.
  Wide a, b;
  lua_pushboolean(L, WideValue(L, 1, &a) && WideValue(L, 2, &b) && a == b);
  return 1;
}
int Lt(lua_State* L) {
  lua_pushboolean(L, Compare(L) < 0);
  return 1;
}
int Le(lua_State* L) {
  lua_pushboolean(L, Compare(L) <= 0);
  return 1;
}
// int64.compare(a, b): -1, 0 or 1, for any two of int64, uint64, numbers and decimal strings (the
// operators cannot compare a userdata with a number under Lua 5.1's rules).
int CompareFn(lua_State* L) {
  lua_pushnumber(L, Compare(L));
  return 1;
}

int ToString(lua_State* L) {
  Int64Box* b = ToInt64Box(L, 1);
  if (!b) return luaL_argerror(L, 1, "int64 expected");
  char buf[32];
  if (b->magic == kInt64Magic) snprintf(buf, sizeof buf, "%lld", static_cast<long long>(static_cast<int64_t>(b->bits)));
  else snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(b->bits));
  lua_pushstring(L, buf);
  return 1;
}

int Concat(lua_State* L) {
  for (int i = 1; i <= 2; ++i) {
    if (ToInt64Box(L, i)) {
      lua_pushcfunction(L, ToString);
      lua_pushvalue(L, i);
      lua_call(L, 1, 1);
      lua_replace(L, i);
    } else {
      luaL_checkstring(L, i);
    }
  }
  lua_concat(L, 2);
  return 1;
}

int ToNumber(lua_State* L) {
  Int64Box* b = ToInt64Box(L, 1);
  if (!b) {
    lua_pushnumber(L, luaL_checknumber(L, 1));
    return 1;
  }
  // With Lua's usual double numbers, values beyond 2^53 may be rounded: 9007199254740993 becomes
  // 9007199254740992.
  if (b->magic == kInt64Magic) lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(b->bits)));
  else lua_pushnumber(L, static_cast<lua_Number>(b->bits));
  return 1;
}

template <bool Signed>
int New(lua_State* L) {
  uint64_t bits = 0;
  // None or nil gives 0.
  if (!lua_isnoneornil(L, 1) && !ValueTo(L, 1, Signed, &bits))
    return luaL_argerror(L, 1, Signed ? "not a value of int64" : "not a value of uint64");
  PushBits(L, bits, Signed);
  return 1;
}

int IsInt64(lua_State* L) {
  lua_pushboolean(L, ToInt64Box(L, 1) != nullptr);
  return 1;
}

// Both metatables hold the same function values: Lua 5.1 runs __eq, __lt and __le for two
// userdata only when both carry the same metamethod, so int64 and uint64 values compare.
void MakeMeta(lua_State* L, const char* name, const char* global, lua_CFunction ctor, int shared) {
  luaL_newmetatable(L, name);
  lua_pushnil(L);
  // lua_next needs its key left on the stack, so a duplicate of the key is used up by the rawset.
  while (lua_next(L, shared)) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -4);
  }
  lua_newtable(L);  // methods: v:tostring(), v:tonumber()
  lua_getfield(L, shared, "__tostring");
  lua_setfield(L, -2, "tostring");
  lua_pushcfunction(L, ToNumber);
  lua_setfield(L, -2, "tonumber");
  // The method table is also the global table, so the functions added below can be called on a
  // value too, as in v:compare(w).
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, "__index");
  // The global table: int64.new(v), int64.tostring(v), int64.tonumber(v), int64.equals(a, b),
  // int64.compare(a, b), int64.is(v).
  lua_pushcfunction(L, ctor);
  lua_setfield(L, -2, "new");
  lua_getfield(L, shared, "__eq");
  lua_setfield(L, -2, "equals");
  lua_pushcfunction(L, CompareFn);
  lua_setfield(L, -2, "compare");
  lua_pushcfunction(L, IsInt64);
  lua_setfield(L, -2, "is");
  lua_setglobal(L, global);
  lua_pop(L, 1);
}

}  // namespace

void OpenInt64(lua_State* L) {
  lua_newtable(L);
  const luaL_Reg meta[] = {{"__add", Add}, {"__sub", Sub}, {"__mul", Mul}, {"__div", Div},   {"__mod", Mod},
                           {"__unm", Unm}, {"__eq", Eq},   {"__lt", Lt},   {"__le", Le},     {"__tostring", ToString},
                           {"__concat", Concat}, {nullptr, nullptr}};
  luaL_register(L, nullptr, meta);
  // An absolute index, since MakeMeta pushes more values while it reads this table.
  int shared = lua_gettop(L);
  MakeMeta(L, kInt64Meta, "int64", New<true>, shared);
  MakeMeta(L, kUInt64Meta, "uint64", New<false>, shared);
  lua_pop(L, 1);
}

void PushInt64(lua_State* L, int64_t v) { PushBits(L, static_cast<uint64_t>(v), true); }
void PushUInt64(lua_State* L, uint64_t v) { PushBits(L, v, false); }

bool ToInt64(lua_State* L, int idx, int64_t* out) {
  uint64_t bits;
  if (!ValueTo(L, idx, true, &bits)) return false;
  *out = static_cast<int64_t>(bits);
  return true;
}

bool ToUInt64(lua_State* L, int idx, uint64_t* out) { return ValueTo(L, idx, false, out); }

bool IsInt64Value(lua_State* L, int idx) { return ToInt64Box(L, idx) != nullptr; }

}  // namespace lua
