/*
 * Defines the value classes by running an embedded Lua chunk, then keeps their class tables in the
 * registry so that C++ can attach them as metatables. A value pushed from C++ is a plain table
 * with the same metatable the Lua New functions use, so operators and methods work alike on both.
 * Reading goes the other way, by field name, and copies the numbers into engine types.
 * OpenValueTypes has to run on a state before anything is pushed there. Constants such as
 * Vector3.zero are functions run on each read, so changing one returned vector does not affect the
 * next.
 */
#include "lua/value_types.h"

#include <stdexcept>
#include <string>

namespace lua {

namespace {

// Indexed by ValueKind, so the order must follow the enum. The strings are also the names of the
// globals the Lua chunk defines, which OpenValueTypes looks up, and the type names shown in
// argument errors.
const char* const kNames[kValueKinds] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Ray", "RaycastHit"};

// The Lua half of the value types: plain tables whose metatable is the class table. Angles in
// degrees, Euler rotations applied z, x, y, as the engine does.
const char kValueTypesLua[] = R"LUA(
local sqrt, acos, sin, cos, rad, deg = math.sqrt, math.acos, math.sin, math.cos, math.rad, math.deg
local setmetatable, rawget, type, format = setmetatable, rawget, type, string.format

local function class(name, statics)
  local c = {__name = name}
  c.__index = c
  setmetatable(c, {
    __call = function(self, ...) return self.New(...) end,
    __index = function(_, k) local f = statics[k]; if f then return f() end end,
  })
  return c
end

local function num(v) return type(v) == "number" end

Vector3 = class("Vector3", {
  zero = function() return Vector3.New(0, 0, 0) end, one = function() return Vector3.New(1, 1, 1) end,
  up = function() return Vector3.New(0, 1, 0) end, down = function() return Vector3.New(0, -1, 0) end,
  left = function() return Vector3.New(-1, 0, 0) end, right = function() return Vector3.New(1, 0, 0) end,
  forward = function() return Vector3.New(0, 0, 1) end, back = function() return Vector3.New(0, 0, -1) end,
})
function Vector3.New(x, y, z) return setmetatable({x = x or 0, y = y or 0, z = z or 0}, Vector3) end
function Vector3:Set(x, y, z) self.x, self.y, self.z = x or 0, y or 0, z or 0; return self end
function Vector3:Get() return self.x, self.y, self.z end
function Vector3:Clone() return Vector3.New(self.x, self.y, self.z) end
function Vector3:SqrMagnitude() return self.x * self.x + self.y * self.y + self.z * self.z end
function Vector3:Magnitude() return sqrt(self:SqrMagnitude()) end
function Vector3:Normalize()
  local m = self:Magnitude()
  if m > 1e-5 then return Vector3.New(self.x / m, self.y / m, self.z / m) end
  return Vector3.New(0, 0, 0)
end
function Vector3.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
function Vector3.Cross(a, b) return Vector3.New(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x) end
function Vector3.Distance(a, b) return (a - b):Magnitude() end
function Vector3.Lerp(a, b, t)
  if t < 0 then t = 0 elseif t > 1 then t = 1 end
  return Vector3.New(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t)
end
function Vector3.Angle(a, b)
  local d = sqrt(a:SqrMagnitude() * b:SqrMagnitude())
  if d < 1e-15 then return 0 end
  local c = Vector3.Dot(a, b) / d
  if c > 1 then c = 1 elseif c < -1 then c = -1 end
  return deg(acos(c))
end
Vector3.__add = function(a, b) return Vector3.New(a.x + b.x, a.y + b.y, a.z + b.z) end
Vector3.__sub = function(a, b) return Vector3.New(a.x - b.x, a.y - b.y, a.z - b.z) end
Vector3.__mul = function(a, b)
  if num(a) then return Vector3.New(b.x * a, b.y * a, b.z * a) end
  if num(b) then return Vector3.New(a.x * b, a.y * b, a.z * b) end
  return Vector3.New(a.x * b.x, a.y * b.y, a.z * b.z)
end
Vector3.__div = function(a, d) return Vector3.New(a.x / d, a.y / d, a.z / d) end
Vector3.__unm = function(a) return Vector3.New(-a.x, -a.y, -a.z) end
Vector3.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z end
Vector3.__tostring = function(a) return format("(%.2f, %.2f, %.2f)", a.x, a.y, a.z) end

Vector2 = class("Vector2", {
  zero = function() return Vector2.New(0, 0) end, one = function() return Vector2.New(1, 1) end,
  up = function() return Vector2.New(0, 1) end, right = function() return Vector2.New(1, 0) end,
})
function Vector2.New(x, y) return setmetatable({x = x or 0, y = y or 0}, Vector2) end
function Vector2:Set(x, y) self.x, self.y = x or 0, y or 0; return self end
function Vector2:Get() return self.x, self.y end
function Vector2:Clone() return Vector2.New(self.x, self.y) end
function Vector2:SqrMagnitude() return self.x * self.x + self.y * self.y end
function Vector2:Magnitude() return sqrt(self:SqrMagnitude()) end
function Vector2.Dot(a, b) return a.x * b.x + a.y * b.y end
function Vector2.Distance(a, b) return (a - b):Magnitude() end
Vector2.__add = function(a, b) return Vector2.New(a.x + b.x, a.y + b.y) end
Vector2.__sub = function(a, b) return Vector2.New(a.x - b.x, a.y - b.y) end
Vector2.__mul = function(a, b)
  if num(a) then return Vector2.New(b.x * a, b.y * a) end
  if num(b) then return Vector2.New(a.x * b, a.y * b) end
  return Vector2.New(a.x * b.x, a.y * b.y)
end
Vector2.__div = function(a, d) return Vector2.New(a.x / d, a.y / d) end
Vector2.__unm = function(a) return Vector2.New(-a.x, -a.y) end
Vector2.__eq = function(a, b) return a.x == b.x and a.y == b.y end
Vector2.__tostring = function(a) return format("(%.2f, %.2f)", a.x, a.y) end

Vector4 = class("Vector4", {
  zero = function() return Vector4.New(0, 0, 0, 0) end, one = function() return Vector4.New(1, 1, 1, 1) end,
})
function Vector4.New(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0}, Vector4) end
function Vector4:Get() return self.x, self.y, self.z, self.w end
function Vector4:Clone() return Vector4.New(self.x, self.y, self.z, self.w) end
function Vector4:Magnitude() return sqrt(self.x * self.x + self.y * self.y + self.z * self.z + self.w * self.w) end
Vector4.__add = function(a, b) return Vector4.New(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
Vector4.__sub = function(a, b) return Vector4.New(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
Vector4.__mul = function(a, d)
  if num(a) then a, d = d, a end
  return Vector4.New(a.x * d, a.y * d, a.z * d, a.w * d)
end
Vector4.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
Vector4.__tostring = function(a) return format("(%.2f, %.2f, %.2f, %.2f)", a.x, a.y, a.z, a.w) end

Quaternion = class("Quaternion", {identity = function() return Quaternion.New(0, 0, 0, 1) end})
function Quaternion.New(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0}, Quaternion) end
local function axis(x, y, z, a)
  local h = rad(a) * 0.5
  local s = sin(h)
  return Quaternion.New(x * s, y * s, z * s, cos(h))
end
function Quaternion.AngleAxis(angle, v) local n = v:Normalize(); return axis(n.x, n.y, n.z, angle) end
function Quaternion.Euler(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  return axis(0, 1, 0, y) * axis(1, 0, 0, x) * axis(0, 0, 1, z)
end
function Quaternion:Inverse() return Quaternion.New(-self.x, -self.y, -self.z, self.w) end
function Quaternion.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
Quaternion.__mul = function(a, b)
  if getmetatable(b) == Vector3 then
    local x, y, z, w = a.x, a.y, a.z, a.w
    local tx, ty, tz = 2 * (y * b.z - z * b.y), 2 * (z * b.x - x * b.z), 2 * (x * b.y - y * b.x)
    return Vector3.New(b.x + w * tx + y * tz - z * ty, b.y + w * ty + z * tx - x * tz, b.z + w * tz + x * ty - y * tx)
  end
  return Quaternion.New(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end
Quaternion.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
Quaternion.__tostring = function(a) return format("(%.5f, %.5f, %.5f, %.5f)", a.x, a.y, a.z, a.w) end

Color = class("Color", {
  white = function() return Color.New(1, 1, 1, 1) end, black = function() return Color.New(0, 0, 0, 1) end,
  red = function() return Color.New(1, 0, 0, 1) end, green = function() return Color.New(0, 1, 0, 1) end,
  blue = function() return Color.New(0, 0, 1, 1) end, clear = function() return Color.New(0, 0, 0, 0) end,
})
function Color.New(r, g, b, a) return setmetatable({r = r or 0, g = g or 0, b = b or 0, a = a or 1}, Color) end
function Color:Get() return self.r, self.g, self.b, self.a end
function Color.Lerp(x, y, t)
  if t < 0 then t = 0 elseif t > 1 then t = 1 end
  return Color.New(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t)
end
Color.__eq = function(x, y) return x.r == y.r and x.g == y.g and x.b == y.b and x.a == y.a end
Color.__tostring = function(c) return format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a) end

Ray = class("Ray", {})
function Ray.New(origin, direction)
  return setmetatable({origin = origin:Clone(), direction = direction:Normalize()}, Ray)
end
function Ray:GetPoint(d) return self.origin + self.direction * d end
Ray.__tostring = function(r) return format("Origin: %s, Dir: %s", tostring(r.origin), tostring(r.direction)) end

RaycastHit = class("RaycastHit", {})
function RaycastHit.New(point, normal, distance, collider)
  return setmetatable({point = point, normal = normal, distance = distance or 0, collider = collider}, RaycastHit)
end
)LUA";

}  // namespace

// k must be a real kind: kValueKinds is the count and lies one past the end of the array.
const char* ValueTypeName(ValueKind k) { return kNames[k]; }

// Leaves the Lua stack as it found it on success. If the chunk does not load or run, it throws
// std::logic_error with Lua's own message, and no registry entry has been made by then.
void OpenValueTypes(lua_State* L) {
  // The size leaves out the literal's closing zero, which is not part of the chunk. The leading =
  // makes Lua show the chunk name as it stands in messages. The call runs only if loading
  // succeeded, and either failure leaves one error message on the stack, so a single branch
  // handles both.
  if (luaL_loadbuffer(L, kValueTypesLua, sizeof(kValueTypesLua) - 1, "=valuetypes") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    // Copied before the pop, because Lua may collect the string once it is off the stack.
    std::string msg = lua_tostring(L, -1);
    lua_pop(L, 1);
    throw std::logic_error("value types: " + msg);
  }
  // Stores each class table under a registry key, for example "qrva.Vector2" for k = 0. C++ then
  // finds the metatable even if a script later assigns something else to the global Vector2.
  // lua_getglobal pushes the table and lua_setfield pops it, so the stack stays level through the
  // loop.
  for (int k = 0; k < kValueKinds; ++k) {
    lua_getglobal(L, kNames[k]);
    lua_setfield(L, LUA_REGISTRYINDEX, (std::string("qrva.") + kNames[k]).c_str());
  }
}

namespace detail {

namespace {
// The registry keys, built once so that a push needs no string concatenation. They must equal
// "qrva." plus the matching entry of kNames, in enum order. With a mismatched key the lookup gives
// nil, and the pushed table would have no metatable and so no methods or operators.
const std::string kMetatableKeys[kValueKinds] = {"qrva.Vector2", "qrva.Vector3", "qrva.Vector4",   "qrva.Quaternion",
                                                 "qrva.Color",   "qrva.Ray",     "qrva.RaycastHit"};
}  // namespace

// Leaves the new table on top of the stack for the caller to fill. fields is a size hint for the
// table's hash part, not a limit: 3 for a Vector3 avoids regrowing it while x, y and z are set.
void PushValueTable(lua_State* L, ValueKind kind, int fields) {
  lua_createtable(L, 0, fields);
  lua_getfield(L, LUA_REGISTRYINDEX, kMetatableKeys[kind].c_str());
  // Pops the metatable, which leaves the new table on top again.
  lua_setmetatable(L, -2);
}

// Compares metatables by identity without calling metamethods, so a table that merely has the same
// fields does not count. VecStack uses it to tell a Color from a Vector4, as both become
// four-component vectors in C++.
bool IsKind(lua_State* L, int idx, ValueKind kind) {
  // lua_getmetatable pushes nothing when there is no metatable, so this early return needs no pop.
  // idx is used only here, before anything is pushed, so a negative index works too.
  if (!lua_istable(L, idx) || !lua_getmetatable(L, idx)) return false;
  lua_getfield(L, LUA_REGISTRYINDEX, kMetatableKeys[kind].c_str());
  const bool same = lua_rawequal(L, -1, -2) != 0;
  // Drops both the value's metatable and the one from the registry.
  lua_pop(L, 2);
  return same;
}

// Reads one component as a float. A missing field, or one that is not a number, gives 0, while a
// numeric string such as "2.5" is converted to 2.5. The lookup follows __index, so a key absent
// from the table is also sought in its class table. idx may be negative, as it is resolved before
// the push.
float FieldNumber(lua_State* L, int idx, const char* key) {
  lua_getfield(L, idx, key);
  float v = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return v;
}

// Once the number is pushed, the table lies at -2, and lua_setfield pops the number, so calls can
// follow one another. The value classes define no __newindex, so the store is a plain one although
// the metatable is already attached.
void SetFieldNumber(lua_State* L, const char* key, double v) {
  lua_pushnumber(L, v);
  lua_setfield(L, -2, key);
}

}  // namespace detail

// Builds a table holding two nested Vector3 tables. The direction is stored as the engine has it,
// whereas Ray.New on the Lua side normalizes the direction it is given. After each nested push the
// ray table is at -2, which is where lua_setfield expects it.
void Stack<engine::Ray>::Push(lua_State* L, const engine::Ray& r) {
  detail::PushValueTable(L, kRay, 2);
  Stack<glm::vec3>::Push(L, r.origin);
  lua_setfield(L, -2, "origin");
  Stack<glm::vec3>::Push(L, r.direction);
  lua_setfield(L, -2, "direction");
}

// Takes any table, whatever its metatable, so a script may pass {origin = ..., direction = ...}.
// An argument that is not a table is an argument error. A field that is missing or not a table
// leaves that member as engine::Ray initialises it.
engine::Ray Stack<engine::Ray>::Get(lua_State* L, int idx) {
  if (!lua_istable(L, idx)) ThrowArgError(L, idx, "Ray");
  engine::Ray r;
  lua_getfield(L, idx, "origin");
  // The nested table is passed by its absolute index, which keeps naming it while Get pushes and
  // pops components above it.
  if (lua_istable(L, -1)) r.origin = Stack<glm::vec3>::Get(L, lua_gettop(L));
  // Popped before the next field is read, so that idx still names the ray when it is relative to
  // the top.
  lua_pop(L, 1);
  lua_getfield(L, idx, "direction");
  if (lua_istable(L, -1)) r.direction = Stack<glm::vec3>::Get(L, lua_gettop(L));
  lua_pop(L, 1);
  return r;
}

// Nests point and normal as Vector3 tables, like the ray above, with distance as a plain number.
void Stack<engine::RaycastHit>::Push(lua_State* L, const engine::RaycastHit& h) {
  detail::PushValueTable(L, kRaycastHit, 4);
  Stack<glm::vec3>::Push(L, h.point);
  lua_setfield(L, -2, "point");
  Stack<glm::vec3>::Push(L, h.normal);
  lua_setfield(L, -2, "normal");
  detail::SetFieldNumber(L, "distance", h.distance);
  // The handle is resolved once and the field is set only if it yields a collider. Otherwise the
  // key stays absent and hit.collider reads as nil in Lua, so scripts can test it directly.
  if (engine::Collider* c = h.collider.get()) {
    PushEngineObject(L, c, &ClassOf<engine::Collider>());
    lua_setfield(L, -2, "collider");
  }
}

// Reads point, normal and distance under the same rules as a ray: any table will do, and a point
// or normal that is not a table keeps its initial value. A missing distance becomes 0 through
// FieldNumber. The collider field is not read, so the returned hit has the collider a new
// RaycastHit starts with.
engine::RaycastHit Stack<engine::RaycastHit>::Get(lua_State* L, int idx) {
  if (!lua_istable(L, idx)) ThrowArgError(L, idx, "RaycastHit");
  engine::RaycastHit h;
  lua_getfield(L, idx, "point");
  if (lua_istable(L, -1)) h.point = Stack<glm::vec3>::Get(L, lua_gettop(L));
  lua_pop(L, 1);
  lua_getfield(L, idx, "normal");
  if (lua_istable(L, -1)) h.normal = Stack<glm::vec3>::Get(L, lua_gettop(L));
  lua_pop(L, 1);
  h.distance = detail::FieldNumber(L, idx, "distance");
  return h;
}

}  // namespace lua
