// Tweens: a property of a scene object (a position, the anchored position of a UI rectangle, the
// local scale, Euler angles, the alpha of a canvas group or a graphic, a graphic's colour) or a
// plain value (number, 3D vector, colour) driven from a start to an end value over a time, with an
// easing number, a start delay and a repeat count. All running tweens advance once a frame on
// scaled time, after the frame callbacks (Player); a tween started during a frame takes its first
// step in the next one. A tween of a destroyed object ends without its completion call.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {

class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class RectTransform;

// Easing numbers and their curves, t in [0, 1] (in(t) as below; out(t) = 1 - in(1 - t);
// in-out(t) = in(2t) / 2 below 0.5, else 1 - in(2 - 2t) / 2):
//   0 linear (unused)   1 linear
//   2 out quadratic     3 in quadratic       4 in-out quadratic      in t^2
//   5 in cubic          6 out cubic          7 in-out cubic          in t^3
//   8 in quartic        9 out quartic       10 in-out quartic        in t^4
//  11 in quintic       12 out quintic       13 in-out quintic        in t^5
//  14 in sine          15 out sine          16 in-out sine           in 1 - cos(t pi / 2)
//  17 in exponential   18 out exponential   19 in-out exponential    in 2^(10 (t - 1)), 0 at 0
//  20 in circular      21 out circular      22 in-out circular       in 1 - sqrt(1 - t^2)
//  23 in bounce        24 out bounce        25 in-out bounce         out: four arcs (7.5625, 2.75)
//  26 in back          27 out back          28 in-out back           in t^2 ((s + 1) t - s), s = 1.70158
//  29 in elastic       30 out elastic       31 in-out elastic        in -2^(10 (t - 1)) sin((t - 1.075) 2 pi / 0.3),
//                                                                    0 at 0, 1 at 1
//  32 spring   (sin(t pi (0.2 + 2.5 t^3)) (1 - t)^2.2 + t) (1 + 1.2 (1 - t)): overshoots, ends at 1
//  33 shake    sin(8 pi t) (1 - t): swings about the start, ends back at the start
//  34 punch    sin(3 pi t) (1 - t)^2: a push towards the end value that falls back to the start
//  35 once, 36 clamp, 38 curve: linear      37 ping-pong 1 - |2t - 1|
// Numbers outside 0-38 are taken as linear (logged once per number).
float Ease(int ease, float t);
inline constexpr int kEaseCount = 39;

enum class TweenProperty {
  Position,          // world position
  LocalPosition,
  AnchoredPosition,  // of the object's UI rectangle (x and y)
  LocalScale,
  LocalEulerAngles,
  EulerAngles,       // world Euler angles
  Alpha,             // of a canvas group, or of a graphic's colour
  Color,             // a graphic's colour
  Value,             // no property: the value is only reported
};

// What a tween's update callback hears: vectors for vector properties, numbers for one axis,
// alpha and plain numbers, the eased ratio for a graphic's colour, colours for colour values.
enum class TweenReport { Number, Vector, Ratio, Color };

class Tween {
 public:
  Tween& setEase(int ease);
  Tween& setDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  // 1: once; n: n times; -1: endless. Each repeat starts again from the start value.
  Tween& setRepeat(int count) {
    repeat_ = count;
    return *this;
  }
  // The start value (x for one component, xyz for vectors, rgba for colours); without one, the
  // property's value when the delay ends.
  Tween& setFrom(glm::vec4 from) {
    from_ = from;
    hasFrom_ = true;
    return *this;
  }
  Tween& setFrom(float from) { return setFrom(glm::vec4(from, 0, 0, 0)); }
  Tween& setFrom(glm::vec3 from) { return setFrom(glm::vec4(from, 0)); }
  // One completion callback and one update callback of the report's kind; setting replaces.
  Tween& setOnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  Tween& setOnUpdate(std::function<void(float)> fn) {
    onUpdateNumber_ = std::move(fn);
    return *this;
  }
  Tween& setOnUpdateVector(std::function<void(glm::vec3)> fn) {
    onUpdateVector_ = std::move(fn);
    return *this;
  }
  Tween& setOnUpdateColor(std::function<void(glm::vec4)> fn) {
    onUpdateColor_ = std::move(fn);
    return *this;
  }

  int id() const { return id_; }
  int ease() const { return ease_; }
  float time() const { return time_; }
  float delay() const { return delay_; }
  int repeat() const { return repeat_; }
  TweenProperty property() const { return property_; }
  TweenReport report() const { return report_; }
  const std::function<void()>& onComplete() const { return onComplete_; }

  // Begins a tween; null when there is no object. `axis` -1 drives all components of a vector
  // property, 0..2 one of them.
  static std::shared_ptr<Tween> Begin(GameObject* go, TweenProperty p, int axis, glm::vec4 to, float time,
                                      Component* target = nullptr);

 private:
  friend class Tweens;
  friend struct TweenRun;
  int id_ = 0;
  TweenProperty property_ = TweenProperty::Value;
  TweenReport report_ = TweenReport::Number;
  int axis_ = -1;
  Handle<GameObject> owner_;
  Handle<Component> target_;  // canvas group, graphic or UI rectangle
  bool hasTarget_ = false;
  glm::vec4 from_{0}, to_{0};
  bool hasFrom_ = false;
  bool started_ = false;  // the delay is over and the start value known
  float time_ = 0;
  float delay_ = 0;
  int repeat_ = 1;
  int ease_ = 1;
  double passed_ = 0;   // since the start, delay included
  double elapsed_ = 0;  // of the current pass
  int passes_ = 0;     // finished repeats
  int64_t startFrame_ = 0;
  bool removed_ = false;
  std::function<void()> onComplete_;
  std::function<void(float)> onUpdateNumber_;
  std::function<void(glm::vec3)> onUpdateVector_;
  std::function<void(glm::vec4)> onUpdateColor_;
};

// The tween library: the start operations and the queries over the running tweens.
class Tweens {
 public:
  // The library's set-up call; may be called any number of times.
  static void init();

  static std::shared_ptr<Tween> move(GameObject* go, glm::vec3 to, float time);
  static std::shared_ptr<Tween> moveAxis(GameObject* go, int axis, float to, float time);
  static std::shared_ptr<Tween> moveLocal(GameObject* go, glm::vec3 to, float time);
  static std::shared_ptr<Tween> moveLocalAxis(GameObject* go, int axis, float to, float time);
  static std::shared_ptr<Tween> move(RectTransform* rect, glm::vec3 to, float time);
  static std::shared_ptr<Tween> scale(GameObject* go, glm::vec3 to, float time);
  static std::shared_ptr<Tween> scaleAxis(GameObject* go, int axis, float to, float time);
  static std::shared_ptr<Tween> rotateZ(GameObject* go, float to, float time);
  static std::shared_ptr<Tween> rotateLocal(GameObject* go, glm::vec3 to, float time);
  static std::shared_ptr<Tween> rotate(GameObject* go, glm::vec3 to, float time);
  static std::shared_ptr<Tween> rotateAxis(GameObject* go, int axis, float to, float time);
  // A canvas group's alpha, a graphic's alpha, or the alpha of the object's graphic.
  static std::shared_ptr<Tween> alpha(CanvasGroup* group, float to, float time);
  static std::shared_ptr<Tween> alpha(Graphic* graphic, float to, float time);
  static std::shared_ptr<Tween> alpha(GameObject* go, float to, float time);
  static std::shared_ptr<Tween> color(Graphic* graphic, glm::vec4 to, float time);
  static std::shared_ptr<Tween> color(GameObject* go, glm::vec4 to, float time);
  static std::shared_ptr<Tween> value(GameObject* go, float from, float to, float time);
  static std::shared_ptr<Tween> value(GameObject* go, glm::vec3 from, glm::vec3 to, float time);
  static std::shared_ptr<Tween> valueColor(GameObject* go, glm::vec4 from, glm::vec4 to, float time);

  static bool isTweening(const GameObject* go);
  static bool isTweening(int id);
  // Ends every tween of the object; with callOnComplete their completion callbacks run after.
  static void cancel(const GameObject* go, bool callOnComplete = false);
  static void cancel(int id);
  static size_t count();

  // The frame loop's side: one step of every running tween; Reset drops them all.
  static void Update();
  static void Reset();
};

}  // namespace engine
