// One-call tweens for the Lua scripts: each function begins one tween of the tween library on a
// scene object and installs the script's completion and progress functions (a function given as
// nil is not installed). A missing object is an error raised into the calling script. Errors in
// the script's functions leave the tween library's update of that frame. Main thread.
#pragma once

#include <glm/glm.hpp>

#include "lua/lua_ref.h"

namespace engine {
class GameObject;
class RectTransform;
class Tween;
}  // namespace engine

class TweenAgent {
 public:
  using Go = engine::GameObject*;
  using Fn = const lua::LuaFunction&;

  static void move(Go go, glm::vec3 to, float time);
  // Nothing at all for a missing object or one without a UI rectangle.
  static void moveRect(Go go, glm::vec3 to, float time, int ease);
  static void moveZ(Go go, float to, float time, Fn func, Fn updateFunc);
  static void moveLocal(Go go, glm::vec3 to, float time, Fn func, Fn updateFunc);
  static void moveLocalEaseDelay(Go go, glm::vec3 to, float time, Fn func, Fn updateFunc, int ease, float delay);
  static void moveLocalX(Go go, float to, float time, Fn func, Fn updateFunc);
  static void moveLocalY(Go go, float to, float time, Fn func, Fn updateFunc);
  static void moveLocalZ(Go go, float to, float time, Fn func, Fn updateFunc);
  static void scale(Go go, glm::vec3 to, float time, Fn func, Fn updateFunc, bool isLoop);
  static void scaleEaseDelay(Go go, glm::vec3 to, float time, Fn func, Fn updateFunc, bool isLoop, int ease,
                             float delay);
  static void rotateZ(Go go, float to, float time, Fn func, Fn updateFunc, bool isLoop);
  static void value(Go go, glm::vec3 from, glm::vec3 to, float time, Fn func, Fn updateFunc);
  static void valueColor(Go go, glm::vec4 from, glm::vec4 to, float time, Fn func, Fn updateFunc);
  static void value(Go go, float from, float to, float time, Fn func, Fn updateFunc);
  static void valueEaseDelay(Go go, float from, float to, float time, Fn func, Fn updateFunc, int ease, float delay);
  static void color(Go go, glm::vec4 to, float time, Fn func, Fn updateFunc);
  static void colorText(engine::RectTransform* rect, glm::vec4 to, float time, Fn func, Fn updateFunc);
  // Takes or adds the object's canvas group, sets its alpha to `from` at once and tweens it to `to`.
  static void fade(Go go, float from, float to, float time, Fn func, Fn updateFunc);
  // Every tween of the object ends; no completion function runs.
  static void cancel(Go go);

  // Sets the tween's completion callback to `func` and its update callback of the tween's value
  // kind to `updateFunc`, each when given.
  static void Install(engine::Tween& t, Fn func, Fn updateFunc);
};
