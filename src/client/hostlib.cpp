/*
 * Implements the Lua-callable functions of `hostlib` and its two sub-tables, and the ground query
 * and file reader behind them. Each Lua function checks its stack arguments, does its work through
 * the engine or Hostlib, pushes its results and returns how many there are. Wrong arguments raise
 * ArgError in the strict helpers and count as 0 in the lenient ones. The ground query runs on
 * Hostlib's static settings, which SetDefaultValue changes for all later calls. RegisterHostlib
 * binds everything to one state.
 */
#include "client/hostlib.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/my_coroutine.h"
#include "engine/game_object.h"
#include "engine/navmesh.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/ui/utf16.h"
#include "lua/class_builder.h"

namespace {

constexpr int kGroundMask = 1 << 15;

// --- Text decoding for ReadFileText ---------------------------------------------------------

using engine::AppendUtf8;

// UTF-8 as a decoder reads it: malformed sequences become U+FFFD.
std::string DecodeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // The lead byte gives the sequence length and how many of its bits are payload. Bytes 0x80 to
    // 0xC1 get length 0: they are stray continuation bytes or could only begin an overlong
    // two-byte form.
    int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    uint32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
    int k = 1;
    for (; len && k < len && i + k < s.size(); ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) break;
      cp = (cp << 6) | (d & 0x3F);
    }
    // A full sequence can still be invalid: E0 80 AF yields 0x2F, which is below 0x800 and so
    // overlong, and values from 0xD800 to 0xDFFF are surrogates. E2 82 AC yields 0x20AC and
    // passes.
    bool ok = len && k == len && !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
              !(cp >= 0xD800 && cp <= 0xDFFF);
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      AppendUtf8(out, 0xFFFD);
      // Skips the lead and the continuation bytes accepted so far, but not the byte that broke the
      // sequence. E2 82 41 gives one U+FFFD and then a normal "A".
      i += std::max(1, k);
    }
  }
  return out;
}

std::string DecodeUtf16(std::string_view s, bool big) {
  std::string out;
  auto unit = [&](size_t i) -> uint32_t {
    auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    return big ? (a << 8) | b : (b << 8) | a;
  };
  size_t i = 0;
  for (; i + 1 < s.size(); i += 2) {
    uint32_t u = unit(i);
    // A high surrogate is joined with the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600. The extra step of 2 here and the loop's own step consume both units.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      uint32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u);
  }
  // An odd last byte cannot form a unit and becomes one U+FFFD.
  if (i < s.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

std::string DecodeUtf32(std::string_view s, bool big) {
  std::string out;
  size_t i = 0;
  for (; i + 3 < s.size(); i += 4) {
    uint32_t cp = 0;
    for (int k = 0; k < 4; ++k) {
      // Bytes are taken most significant first, so little-endian input is indexed backwards, from
      // 3 down to 0.
      auto b = static_cast<unsigned char>(s[i + (big ? k : 3 - k)]);
      cp = (cp << 8) | b;
    }
    AppendUtf8(out, cp);
  }
  if (i < s.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

// --- Lua functions ------------------------------------------------------------------------

using lua::ArgError;

// Accepts a game object or any component and gives the transform of its object. A value that is no
// object and an object already destroyed raise different errors, so a script can tell them apart.
engine::Transform* TransformArg(lua_State* L, int idx) {
  lua::Box* box = lua::ToBox(L, idx);
  if (!box) lua::ThrowArgError(L, idx, "GameObject or Component");
  if (lua::BoxIsNull(box)) throw ArgError("bad argument #" + std::to_string(idx) + " (the object has been destroyed)");
  if (void* c = lua::BoxCast(box, &lua::ClassOf<engine::Component>())) return static_cast<engine::Component*>(c)->transform();
  if (void* g = lua::BoxCast(box, &lua::ClassOf<engine::GameObject>())) return static_cast<engine::GameObject*>(g)->transform();
  lua::ThrowArgError(L, idx, "GameObject or Component");
}

float Coordinate(lua_State* L, int idx) {
  // The type is checked first because lua_tonumber would accept a numeric string and turn other
  // values into 0.
  if (lua_type(L, idx) != LUA_TNUMBER) lua::ThrowArgError(L, idx, "number");
  return static_cast<float>(lua_tonumber(L, idx));
}

// A number argument where anything else counts as 0.
float NumberOrZero(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER ? lua::Stack<float>::Get(L, idx) : 0.0f; }

template <bool World, bool Add>
int MovePos(lua_State* L) {
  // A null object makes the call do nothing, before the coordinates are even checked; other
  // unsuitable values raise an error.
  if (lua::IsNullValue(L, 1)) return 0;
  engine::Transform* t = TransformArg(L, 1);
  glm::vec3 v(Coordinate(L, 2), Coordinate(L, 3), Coordinate(L, 4));
  // With Add the arguments are an offset: an object at (5, 2, 3) moved by (1, 0, 0) ends at (6, 2,
  // 3). World and local variants read and write the same space.
  if (World) t->SetPosition(Add ? t->position() + v : v);
  else t->SetLocalPosition(Add ? t->localPosition() + v : v);
  return 0;
}

template <bool World>
int GetPos(lua_State* L) {
  glm::vec3 p(0.0f);
  // A null object reads as (0, 0, 0) without an error.
  if (!lua::IsNullValue(L, 1)) {
    engine::Transform* t = TransformArg(L, 1);
    p = World ? t->position() : t->localPosition();
  }
  lua::Stack<glm::vec3>::Push(L, p);
  return 1;
}

int IsTypeof(lua_State* L) {
  if (lua_gettop(L) < 2) throw ArgError("isTypeof needs an object and a type");
  const lua::ClassInfo* cls = lua::ClassOfTypeObject(L, 2);
  if (!cls) lua::ThrowArgError(L, 2, "type");
  lua_pushboolean(L, lua::IsExactType(lua::ToBox(L, 1), cls));
  return 1;
}

int RaycastSamplePosFn(lua_State* L) {
  glm::vec3 p = Hostlib::RaycastSamplePos(NumberOrZero(L, 1), NumberOrZero(L, 2), NumberOrZero(L, 3));
  lua_pushnumber(L, p.x);
  lua_pushnumber(L, p.y);
  lua_pushnumber(L, p.z);
  return 3;
}

// Integers are read as integers (a mask through a float loses its low bits); a missing argument is 0.
int IntegerOrZero(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER ? lua::Stack<int>::Get(L, idx) : 0; }

// Sets all four values on every call: an argument left out becomes 0 and does not keep the earlier
// setting.
int SetDefaultValue(lua_State* L) {
  Hostlib::_sample_radius = NumberOrZero(L, 1);
  Hostlib::_default_layer_mask = IntegerOrZero(L, 2);
  Hostlib::_raycastH = NumberOrZero(L, 3);
  Hostlib::_forceSample = IntegerOrZero(L, 4);
  return 0;
}

int ReadFileTextFn(lua_State* L) {
  std::string text = Hostlib::ReadFileText(lua::Stack<std::string>::Get(L, 1));
  // The length is passed along, so text with embedded zero bytes arrives whole.
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// The engine stand-in keeps no unreferenced assets, so its unload is over by the next frame;
// the full collection of the Lua heap follows it (when the state is still open).
engine::Routine CollectAfterUnload(std::shared_ptr<lua::StateLife> life) {
  co_await engine::NextFrame{};
  if (life->L) lua_gc(life->L, LUA_GCCOLLECT, 0);
}

int UnloadUnusedAssets(lua_State* L) {
  // The coroutine gets the shared life record and not L itself, since the state may be closed
  // before the next frame.
  MyCoroutine(CollectAfterUnload(lua::LifeOf(L)), true);
  return 0;
}

std::string KeyArg(lua_State* L) {
  // Numbers are accepted as keys and read as their text; nil, booleans and tables raise an error.
  if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) lua::ThrowArgError(L, 1, "string");
  return lua::Stack<std::string>::Get(L, 1);
}

// The getters answer nothing at all for no argument or more than two.
int PrefsGetInt(lua_State* L) {
  int n = lua_gettop(L);
  if (n < 1 || n > 2) return 0;
  std::string key = KeyArg(L);
  int dflt = n == 2 ? lua::Stack<int>::Get(L, 2) : 0;
  lua_pushnumber(L, engine::Prefs::GetInt(key, dflt));
  return 1;
}

int PrefsGetFloat(lua_State* L) {
  int n = lua_gettop(L);
  if (n < 1 || n > 2) return 0;
  std::string key = KeyArg(L);
  float dflt = 0;
  if (n == 2) {
    std::string text = lua::Stack<std::string>::Get(L, 2);
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    // The whole default must be one number in range: "1.5" passes, while "", "1.5x" and "1e999"
    // raise, the last through errno. That is why errno is cleared before strtod.
    if (text.empty() || *end || errno) throw ArgError("GetFloat: default '" + text + "' is not a number");
    dflt = static_cast<float>(d);
  }
  lua_pushnumber(L, engine::Prefs::GetFloat(key, dflt));
  return 1;
}

int PrefsGetString(lua_State* L) {
  int n = lua_gettop(L);
  if (n < 1 || n > 2) return 0;
  std::string key = KeyArg(L);
  std::string dflt = n == 2 ? lua::Stack<std::string>::Get(L, 2) : std::string();
  std::string v = engine::Prefs::GetString(key, dflt);
  lua_pushlstring(L, v.data(), v.size());
  return 1;
}

// Common path of the three setters: check the key, refuse a nil or absent value before anything is
// stored, let `set` convert and store, then save. Lua gets back whether the key now exists.
template <class Set>
int PrefsSet(lua_State* L, Set set) {
  std::string key = KeyArg(L);
  if (lua_isnoneornil(L, 2)) throw ArgError("bad argument #2 (value expected, got no value)");
  set(key);
  engine::Prefs::Save();
  lua_pushboolean(L, engine::Prefs::HasKey(key));
  return 1;
}

int PrefsSetInt(lua_State* L) {
  return PrefsSet(L, [L](const std::string& k) { engine::Prefs::SetInt(k, lua::Stack<int>::Get(L, 2)); });
}
int PrefsSetFloat(lua_State* L) {
  return PrefsSet(L, [L](const std::string& k) { engine::Prefs::SetFloat(k, lua::Stack<float>::Get(L, 2)); });
}
int PrefsSetString(lua_State* L) {
  return PrefsSet(L, [L](const std::string& k) { engine::Prefs::SetString(k, lua::Stack<std::string>::Get(L, 2)); });
}
int PrefsSave(lua_State* L) {
  engine::Prefs::Save();
  lua_pushboolean(L, 1);
  return 1;
}

int PhysicsRaycast(lua_State* L) {
  if (lua_gettop(L) != 3) throw ArgError("Raycast takes a ray, a maximum distance and a layer mask");
  engine::Ray ray = lua::Stack<engine::Ray>::Get(L, 1);
  float maxDistance = lua::Stack<float>::Get(L, 2);
  int mask = lua::Stack<int>::Get(L, 3);
  engine::RaycastHit hit;
  bool found = engine::Physics::Raycast(ray, maxDistance, mask, &hit);
  lua_pushboolean(L, found);
  // The hit is pushed even when nothing was struck, so the call always gives two results; the
  // first says whether the second means anything.
  lua::Stack<engine::RaycastHit>::Push(L, hit);
  return 2;
}

}  // namespace

glm::vec3 Hostlib::RaycastSamplePos(float x, float y, float z) {
  ray.origin = glm::vec3(x, 100.0f, z);
  engine::RaycastHit hit;
  // With _forceSample at 1 a ray hit is ignored and the navigation mesh decides. If the mesh has
  // no point within _sample_radius, the input point comes back unchanged.
  if (engine::Physics::Raycast(ray, _raycastH, kGroundMask, &hit) && _forceSample != 1) {
    dstPosition = glm::vec3(x, hit.point.y, z);
  } else {
    glm::vec3 p(x, y, z);
    engine::NavMeshHit nav;
    dstPosition = engine::NavMesh::SamplePosition(p, &nav, _sample_radius, engine::NavMesh::AllAreas) ? nav.position : p;
  }
  return dstPosition;
}

std::string Hostlib::ReadFileText(const std::string& path) {
  std::error_code ec;
  // With the error code passed in, a failed check also reads as "not there" and gives empty text
  // instead of throwing.
  if (!std::filesystem::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  // Opening a directory as a stream can succeed on some platforms, so it is refused explicitly.
  if (!in || std::filesystem::is_directory(path, ec)) throw std::runtime_error("ReadFileText: cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw std::runtime_error("ReadFileText: cannot read " + path);
  std::string b = ss.str();
  auto starts = [&](std::initializer_list<unsigned char> m) {
    if (b.size() < m.size()) return false;
    size_t i = 0;
    for (unsigned char c : m)
      if (static_cast<unsigned char>(b[i++]) != c) return false;
    return true;
  };
  std::string_view v(b);
  if (starts({0xEF, 0xBB, 0xBF})) return DecodeUtf8(v.substr(3));
  // The UTF-32 mark has to be tested before the UTF-16 one: FF FE 00 00 also begins with FF FE and
  // would otherwise be decoded as UTF-16.
  if (starts({0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(v.substr(4), false);
  if (starts({0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(v.substr(4), true);
  if (starts({0xFF, 0xFE})) return DecodeUtf16(v.substr(2), false);
  if (starts({0xFE, 0xFF})) return DecodeUtf16(v.substr(2), true);
  return DecodeUtf8(v);
}

// These values repeat the initializers in the class; change both together.
void Hostlib::Reset() {
  _sample_radius = 10000.0f;
  _raycastH = 200.0f;
  _forceSample = 0;
  _default_layer_mask = -1;
  ray = engine::Ray{glm::vec3(0.0f), glm::vec3(0.0f, -1.0f, 0.0f)};
  dstPosition = glm::vec3(0.0f);
}

void RegisterHostlib(lua::LuaState& state) {
  // pLuaObject and ClearLuaRef are callable from scripts but do nothing. The Raw entries work on
  // the Lua stack themselves and return their own result count.
  lua::ModuleBuilder(state, "hostlib")
      .Function("pLuaObject", [] {})
      .Function("ClearLuaRef", [] {})
      .RawFunction("UnloadUnusedAssets", UnloadUnusedAssets)
      .RawFunction("isTypeof", IsTypeof)
      .Function("platform", [] { return 4; })
      .RawFunction("SetObjPos", MovePos<true, false>)
      .RawFunction("SetObjLocalPos", MovePos<false, false>)
      .RawFunction("GetObjPos", GetPos<true>)
      .RawFunction("GetObjLocalPos", GetPos<false>)
      .RawFunction("AddObjPos", MovePos<true, true>)
      .RawFunction("AddObjLocalPos", MovePos<false, true>)
      .RawFunction("RaycastSamplePos", RaycastSamplePosFn)
      .RawFunction("SetDefaultValue", SetDefaultValue)
      .RawFunction("ReadFileText", ReadFileTextFn);
  lua::ModuleBuilder(state, "hostlib.Prefs")
      .RawFunction("GetFloat", PrefsGetFloat)
      .RawFunction("GetInt", PrefsGetInt)
      .RawFunction("GetString", PrefsGetString)
      .RawFunction("SetFloat", PrefsSetFloat)
      .RawFunction("SetInt", PrefsSetInt)
      .RawFunction("SetString", PrefsSetString)
      .RawFunction("Save", PrefsSave);
  lua::ModuleBuilder(state, "hostlib.Physics").RawFunction("Raycast", PhysicsRaycast);
}
