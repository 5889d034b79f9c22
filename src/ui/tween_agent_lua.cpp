// Lua face of TweenAgent (a global of static functions; New() makes an object that does nothing).
// The three forms of `value` share one name and are told apart by the type of `from`: a number,
// a Color, or else a vector.
#include <memory>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "lua/class_builder.h"
#include "lua/color.h"
#include "lua/registry.h"
#include "ui/tween_agent.h"

namespace {

// A missing argument and an explicit nil both become an empty function, which Install skips, so
// scripts may leave out trailing callbacks.
lua::LuaFunction FunctionAt(lua_State* L, int idx) {
  return lua_isnoneornil(L, idx) ? lua::LuaFunction() : lua::LuaFunction(L, idx);
}

// Reads the Lua stack by position: object, from, to, time, func, updateFunc. Only `from` is tested
// for its type; `to` is then read as the same type, so value(go, 0, 10, 2) takes the float form.
int Value(lua_State* L) {
  auto* go = lua::GetObject<engine::GameObject>(L, 1, true);
  float time = lua::Stack<float>::Get(L, 4);
  lua::LuaFunction func = FunctionAt(L, 5);
  lua::LuaFunction updateFunc = FunctionAt(L, 6);
  // lua_type is strict where lua_isnumber also accepts numeric strings, so the string "5" does not
  // count as a number here.
  if (lua_type(L, 2) == LUA_TNUMBER) {
    TweenAgent::value(go, lua::Stack<float>::Get(L, 2), lua::Stack<float>::Get(L, 3), time, func, updateFunc);
  } else if (lua::Stack<lua::Color>::Is(L, 2)) {
    TweenAgent::valueColor(go, lua::Stack<lua::Color>::Get(L, 2).rgba, lua::Stack<lua::Color>::Get(L, 3).rgba, time,
                           func, updateFunc);
  } else {
    TweenAgent::value(go, lua::Stack<glm::vec3>::Get(L, 2), lua::Stack<glm::vec3>::Get(L, 3), time, func, updateFunc);
  }
  // No results are pushed, so the script gets no tween back.
  return 0;
}

void Register(lua::LuaState& s) {
  using F = lua::LuaFunction;
  using Go = engine::GameObject*;
  using lua::Color;
  using A = TweenAgent;
  // `value` is registered raw because its overloads need the choice made in Value. The two colour
  // functions go through lambdas that unwrap lua::Color into the glm::vec4 that TweenAgent takes.
  lua::ClassBuilder<TweenAgent>(s, "TweenAgent")
      .Constructor<>()
      .StaticFunction("move", &A::move)
      .StaticFunction("moveRect", &A::moveRect)
      .StaticFunction("moveZ", &A::moveZ)
      .StaticFunction("moveLocal", &A::moveLocal)
      .StaticFunction("moveLocalEaseDelay", &A::moveLocalEaseDelay)
      .StaticFunction("moveLocalX", &A::moveLocalX)
      .StaticFunction("moveLocalY", &A::moveLocalY)
      .StaticFunction("moveLocalZ", &A::moveLocalZ)
      .StaticFunction("scale", &A::scale)
      .StaticFunction("scaleEaseDelay", &A::scaleEaseDelay)
      .StaticFunction("rotateZ", &A::rotateZ)
      .RawFunction("value", Value)
      .StaticFunction("valueEaseDelay", &A::valueEaseDelay)
      .StaticFunction("color", [](Go go, Color to, float time, const F& f, const F& u) { A::color(go, to.rgba, time, f, u); })
      .StaticFunction("colorText", [](engine::RectTransform* rect, Color to, float time, const F& f, const F& u) {
        A::colorText(rect, to.rgba, time, f, u);
      })
      .StaticFunction("fade", &A::fade)
      .StaticFunction("cancel", &A::cancel);
}

// Constructed during static initialization, which hands Register to the registry without a call
// from elsewhere.
lua::Registrar registrar("TweenAgent", Register);

}  // namespace
