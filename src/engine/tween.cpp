/*
 * Runs timed changes of object properties. A Tweens method calls Tween::Begin, which adds the
 * tween to a shared list; Update then steps the tweens that are due through TweenRun::Step, which
 * eases the elapsed ratio, writes the property and calls the callbacks. Removal has two stages: a
 * tween is marked and its id forgotten at once, and the list is compacted when no update is under
 * way, so callbacks may begin or cancel tweens in the middle of one.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <unordered_set>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;

// The in-forms of the families, numbered as their in-out triple starts: 2 is quadratic, 5 cubic...
double In(int family, double t) {
  switch (family) {
    case 2: return t * t;
    case 5: return t * t * t;
    case 8: return t * t * t * t;
    case 11: return t * t * t * t * t;
    case 14: return 1 - std::cos(t * kPi / 2);
    // The power alone would give about 0.001 at t = 0, so zero is returned explicitly.
    case 17: return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1));
    case 20: return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case 23: {
      // The in-form of bounce is the mirror of its four-arc out-form.
      const double u = 1 - t;
      // The arcs meet at 1: 7.5625 is 2.75 squared, so the first rises from 0 to 1 at u = 1 /
      // 2.75, and the later ones dip to 0.75, 0.9375 and 0.984375.
      auto arc = [u](double centre, double top) { return 7.5625 * (u - centre) * (u - centre) + top; };
      double out;
      if (u < 1 / 2.75) out = arc(0, 0);
      else if (u < 2 / 2.75) out = arc(1.5 / 2.75, 0.75);
      else if (u < 2.5 / 2.75) out = arc(2.25 / 2.75, 0.9375);
      else out = arc(2.625 / 2.75, 0.984375);
      return 1 - out;
    }
    case 26: {
      constexpr double s = 1.70158;
      return t * t * ((s + 1) * t - s);
    }
    case 29:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1.075) * 2 * kPi / 0.3);
  }
  return t;
}

// Quadratic is numbered out, in, in-out; every other family in, out, in-out.
double Curve(int ease, double t) {
  if (ease >= 2 && ease <= 31) {
    // The integer division rounds down to the start of a triple: ease 12 gives family 11 and form
    // 1, the out-form. Quadratic is remapped, since its out comes before its in.
    int family = ease <= 4 ? 2 : 5 + (ease - 5) / 3 * 3;
    int form = ease <= 4 ? (ease == 2 ? 1 : ease == 3 ? 0 : 2) : (ease - 5) % 3;
    // The in-form serves the other two: out is its mirror, and in-out joins half of each, so
    // quadratic in-out gives 0.125 at t = 0.25 and 0.875 at 0.75.
    switch (form) {
      case 0: return In(family, t);
      case 1: return 1 - In(family, 1 - t);
      default: return t < 0.5 ? In(family, 2 * t) / 2 : 1 - In(family, 2 - 2 * t) / 2;
    }
  }
  // These belong to no family. 33, 34 and 37 go back to 0 at t = 1, so EndsAtStart has to list the
  // same numbers; a number without a case is linear.
  switch (ease) {
    case 32: return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) * (1 + 1.2 * (1 - t));
    case 33: return std::sin(8 * kPi * t) * (1 - t);
    case 34: return std::sin(3 * kPi * t) * (1 - t) * (1 - t);
    case 37: return 1 - std::abs(2 * t - 1);
  }
  return t;
}

// running keeps the tweens alive in the order they began and may still hold removed ones during an
// update; live holds just the ids not yet removed. While updating is set, Compact leaves the list
// alone, because Update walks it by index.
struct Store {
  std::vector<std::shared_ptr<Tween>> running;
  std::unordered_set<int> live;
  int nextId = 1;
  bool updating = false;
  std::set<int> badEases;  // logged already
};

Store& S() {
  static Store s;
  return s;
}

bool EndsAtStart(int ease) { return ease == 33 || ease == 34 || ease == 37; }

}  // namespace

// The ends are returned exactly rather than computed: a finished tween gets the factor 1, or 0 for
// the eases in EndsAtStart.
float Ease(int ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return EndsAtStart(ease) ? 0 : 1;
  return static_cast<float>(Curve(ease, t));
}

Tween& Tween::setEase(int ease) {
  if (ease < 0 || ease >= kEaseCount) {
    // insert reports whether the number is new, so each bad ease is logged once until Reset.
    if (S().badEases.insert(ease).second) Log::Warning("tween: ease " + std::to_string(ease) + " taken as linear");
    ease = 1;
  }
  ease_ = ease;
  return *this;
}

// One tween's step and its access to the property it drives.
struct TweenRun {
  static glm::vec3 ReadVector(const Tween& t, GameObject* go, Component* target) {
    Transform* tr = go->transform();
    switch (t.property_) {
      case TweenProperty::Position: return tr->position();
      case TweenProperty::LocalPosition: return tr->localPosition();
      case TweenProperty::AnchoredPosition: {
        // The cast is unchecked: an AnchoredPosition tween must be begun with a RectTransform as
        // its target, as Tweens::move for a rectangle does.
        auto* rt = static_cast<RectTransform*>(target);
        return glm::vec3(rt->anchoredPosition, 0);
      }
      case TweenProperty::LocalScale: return tr->localScale();
      case TweenProperty::LocalEulerAngles: return tr->localEulerAngles();
      case TweenProperty::EulerAngles: return tr->eulerAngles();
      default: return glm::vec3(0);
    }
  }

  static void WriteVector(const Tween& t, GameObject* go, Component* target, glm::vec3 v) {
    Transform* tr = go->transform();
    switch (t.property_) {
      case TweenProperty::Position: tr->SetPosition(v); break;
      case TweenProperty::LocalPosition: tr->SetLocalPosition(v); break;
      case TweenProperty::AnchoredPosition: static_cast<RectTransform*>(target)->anchoredPosition = glm::vec2(v); break;
      case TweenProperty::LocalScale: tr->SetLocalScale(v); break;
      case TweenProperty::LocalEulerAngles: tr->SetLocalEulerAngles(v); break;
      case TweenProperty::EulerAngles: tr->SetEulerAngles(v); break;
      default: break;
    }
  }

  // Scalars travel in x of the vector, whether alpha or a single axis. Alpha without a group or
  // graphic starts from 1.
  static glm::vec4 Read(const Tween& t, GameObject* go, Component* target) {
    switch (t.property_) {
      case TweenProperty::Alpha:
        if (auto* g = dynamic_cast<CanvasGroup*>(target)) return glm::vec4(g->alpha, 0, 0, 0);
        if (auto* g = dynamic_cast<Graphic*>(target)) return glm::vec4(g->color.a, 0, 0, 0);
        return glm::vec4(1, 0, 0, 0);
      case TweenProperty::Color:
        if (auto* g = dynamic_cast<Graphic*>(target)) return g->color;
        return glm::vec4(1);
      case TweenProperty::Value: return t.from_;
      default: {
        glm::vec3 v = ReadVector(t, go, target);
        return t.axis_ < 0 ? glm::vec4(v, 0) : glm::vec4(v[t.axis_], 0, 0, 0);
      }
    }
  }

  static void Write(const Tween& t, GameObject* go, Component* target, glm::vec4 v) {
    switch (t.property_) {
      case TweenProperty::Alpha:
        if (auto* g = dynamic_cast<CanvasGroup*>(target)) g->alpha = v.x;
        else if (auto* g = dynamic_cast<Graphic*>(target)) g->color.a = v.x;
        break;
      case TweenProperty::Color:
        if (auto* g = dynamic_cast<Graphic*>(target)) g->color = v;
        break;
      case TweenProperty::Value: break;
      default: {
        glm::vec3 out(v);
        if (t.axis_ >= 0) {
          // The whole vector is read back so the other two axes keep their current values; an x
          // tween and a y tween on one object can then run side by side.
          out = ReadVector(t, go, target);
          out[t.axis_] = v.x;
        }
        WriteVector(t, go, target, out);
      }
    }
  }

  // Step passes the eased ratio, so it can leave 0-1 with eases that overshoot.
  static void Report(const Tween& t, glm::vec4 v, float ratio) {
    switch (t.report_) {
      case TweenReport::Number:
        if (t.onUpdateNumber_) t.onUpdateNumber_(v.x);
        break;
      case TweenReport::Ratio:
        if (t.onUpdateNumber_) t.onUpdateNumber_(ratio);
        break;
      case TweenReport::Vector:
        if (t.onUpdateVector_) t.onUpdateVector_(glm::vec3(v));
        break;
      case TweenReport::Color:
        if (t.onUpdateColor_) t.onUpdateColor_(v);
        break;
    }
  }

  // Drops removed tweens from the list, unless a walk over it is under way.
  static void Compact() {
    auto& s = S();
    // Erasing during a walk would shift the entries under Update's index; the cleanup at the end
    // of Update calls this again.
    if (!s.updating) std::erase_if(s.running, [](const std::shared_ptr<Tween>& t) { return t->removed_; });
  }

  // Marks the tween, and does nothing the second time. The id leaves live at once, so count and
  // isTweening(id) are right before the entry is erased.
  static void Remove(Tween& t) {
    if (t.removed_) return;
    t.removed_ = true;
    S().live.erase(t.id_);
  }

  static void Step(Tween& t, float dt) {
    GameObject* go = t.owner_.get();
    Component* target = t.target_.get();
    // A destroyed object (or target) ends its tweens without their completion.
    if (!go || (t.hasTarget_ && !target)) {
      Remove(t);
      return;
    }
    t.passed_ += dt;
    if (t.passed_ < t.delay_) return;
    if (!t.started_) {
      t.started_ = true;
      // The start is read once the delay has passed, not when the tween was begun, so changes made
      // in between count.
      if (!t.hasFrom_) t.from_ = Read(t, go, target);
      // Time beyond the delay is kept: with a delay of 0.5 and 0.52 passed, the tween starts 0.02
      // in.
      t.elapsed_ = t.passed_ - t.delay_;
    } else {
      t.elapsed_ += dt;
    }
    float ratio = t.time_ > 0 ? static_cast<float>(std::min(1.0, t.elapsed_ / t.time_)) : 1.0f;
    float eased = Ease(t.ease_, ratio);
    glm::vec4 v = t.from_ + (t.to_ - t.from_) * eased;
    Write(t, go, target, v);
    // A negative repeat_ goes on without end, 0 and 1 both mean a single pass, and with 3 the
    // passes at passes_ 0 and 1 continue and 2 is the last.
    bool last = ratio >= 1 && !(t.repeat_ < 0 || t.passes_ + 1 < t.repeat_);
    // Finished: removed before the callbacks, so a callback that raises never sees it again.
    if (last) Remove(t);
    Report(t, v, eased);
    if (ratio < 1) return;
    if (!last) {
      t.passes_ += 1;
      // The excess carries into the next pass, so a loop does not drift: 1.03 of 1 second restarts
      // at 0.03.
      t.elapsed_ = t.time_ > 0 ? std::max(0.0, t.elapsed_ - t.time_) : 0;
      return;
    }
    if (t.onComplete_) {
      // Called through a copy, so the callback may replace the tween's own handler while it runs.
      auto done = t.onComplete_;
      done();
    }
  }
};

std::shared_ptr<Tween> Tween::Begin(GameObject* go, TweenProperty p, int axis, glm::vec4 to, float time,
                                    Component* target) {
  if (!go) return nullptr;
  auto t = std::make_shared<Tween>();
  auto& s = S();
  t->id_ = s.nextId++;
  t->property_ = p;
  t->axis_ = axis;
  t->owner_ = go->handle();
  // hasTarget_ tells a tween begun without a target, which runs on, from one whose target has been
  // destroyed, which Step ends.
  if (target) {
    t->target_ = HandleOf(target);
    t->hasTarget_ = true;
  }
  t->to_ = to;
  t->time_ = time;
  t->startFrame_ = Time::frameCount();
  // Alpha and single axes report a number, colour the eased ratio and the rest a vector;
  // valueColor overrides this afterwards.
  if (p == TweenProperty::Alpha) t->report_ = TweenReport::Number;
  else if (p == TweenProperty::Color) t->report_ = TweenReport::Ratio;
  else t->report_ = axis < 0 ? TweenReport::Vector : TweenReport::Number;
  s.running.push_back(t);
  s.live.insert(t->id_);
  return t;
}

void Tweens::init() { S().running.reserve(64); }

std::shared_ptr<Tween> Tweens::move(GameObject* go, glm::vec3 to, float time) {
  return Tween::Begin(go, TweenProperty::Position, -1, glm::vec4(to, 0), time);
}
std::shared_ptr<Tween> Tweens::moveAxis(GameObject* go, int axis, float to, float time) {
  return Tween::Begin(go, TweenProperty::Position, axis, glm::vec4(to, 0, 0, 0), time);
}
std::shared_ptr<Tween> Tweens::moveLocal(GameObject* go, glm::vec3 to, float time) {
  return Tween::Begin(go, TweenProperty::LocalPosition, -1, glm::vec4(to, 0), time);
}
std::shared_ptr<Tween> Tweens::moveLocalAxis(GameObject* go, int axis, float to, float time) {
  return Tween::Begin(go, TweenProperty::LocalPosition, axis, glm::vec4(to, 0, 0, 0), time);
}
std::shared_ptr<Tween> Tweens::move(RectTransform* rect, glm::vec3 to, float time) {
  if (!rect) return nullptr;
  return Tween::Begin(rect->gameObject(), TweenProperty::AnchoredPosition, -1, glm::vec4(to, 0), time, rect);
}
std::shared_ptr<Tween> Tweens::scale(GameObject* go, glm::vec3 to, float time) {
  return Tween::Begin(go, TweenProperty::LocalScale, -1, glm::vec4(to, 0), time);
}
std::shared_ptr<Tween> Tweens::scaleAxis(GameObject* go, int axis, float to, float time) {
  return Tween::Begin(go, TweenProperty::LocalScale, axis, glm::vec4(to, 0, 0, 0), time);
}
std::shared_ptr<Tween> Tweens::rotateZ(GameObject* go, float to, float time) {
  return Tween::Begin(go, TweenProperty::LocalEulerAngles, 2, glm::vec4(to, 0, 0, 0), time);
}
std::shared_ptr<Tween> Tweens::rotateLocal(GameObject* go, glm::vec3 to, float time) {
  return Tween::Begin(go, TweenProperty::LocalEulerAngles, -1, glm::vec4(to, 0), time);
}
std::shared_ptr<Tween> Tweens::rotate(GameObject* go, glm::vec3 to, float time) {
  return Tween::Begin(go, TweenProperty::EulerAngles, -1, glm::vec4(to, 0), time);
}
std::shared_ptr<Tween> Tweens::rotateAxis(GameObject* go, int axis, float to, float time) {
  return Tween::Begin(go, TweenProperty::EulerAngles, axis, glm::vec4(to, 0, 0, 0), time);
}
std::shared_ptr<Tween> Tweens::alpha(CanvasGroup* group, float to, float time) {
  if (!group) return nullptr;
  return Tween::Begin(group->gameObject(), TweenProperty::Alpha, -1, glm::vec4(to, 0, 0, 0), time, group);
}
std::shared_ptr<Tween> Tweens::alpha(Graphic* graphic, float to, float time) {
  if (!graphic) return nullptr;
  return Tween::Begin(graphic->gameObject(), TweenProperty::Alpha, -1, glm::vec4(to, 0, 0, 0), time, graphic);
}
std::shared_ptr<Tween> Tweens::alpha(GameObject* go, float to, float time) {
  if (!go) return nullptr;
  // A scene object's alpha is its graphic's (nothing is written for an object without one).
  return Tween::Begin(go, TweenProperty::Alpha, -1, glm::vec4(to, 0, 0, 0), time, go->GetComponent<Graphic>());
}
std::shared_ptr<Tween> Tweens::color(Graphic* graphic, glm::vec4 to, float time) {
  if (!graphic) return nullptr;
  return Tween::Begin(graphic->gameObject(), TweenProperty::Color, -1, to, time, graphic);
}
std::shared_ptr<Tween> Tweens::color(GameObject* go, glm::vec4 to, float time) {
  if (!go) return nullptr;
  return Tween::Begin(go, TweenProperty::Color, -1, to, time, go->GetComponent<Graphic>());
}
std::shared_ptr<Tween> Tweens::value(GameObject* go, float from, float to, float time) {
  auto t = Tween::Begin(go, TweenProperty::Value, 0, glm::vec4(to, 0, 0, 0), time);
  // A value tween has no property to read a start from, so it is given here.
  if (t) t->setFrom(from);
  return t;
}
std::shared_ptr<Tween> Tweens::value(GameObject* go, glm::vec3 from, glm::vec3 to, float time) {
  auto t = Tween::Begin(go, TweenProperty::Value, -1, glm::vec4(to, 0), time);
  if (t) t->setFrom(from);
  return t;
}
std::shared_ptr<Tween> Tweens::valueColor(GameObject* go, glm::vec4 from, glm::vec4 to, float time) {
  auto t = Tween::Begin(go, TweenProperty::Value, -1, to, time);
  if (!t) return t;
  t->setFrom(from);
  // Begin chose Vector for axis -1, which would drop the fourth channel.
  t->report_ = TweenReport::Color;
  return t;
}

bool Tweens::isTweening(const GameObject* go) {
  if (!go) return false;
  for (auto& t : S().running)
    if (!t->removed_ && t->owner_.get() == go) return true;
  return false;
}

bool Tweens::isTweening(int id) { return S().live.contains(id); }

void Tweens::cancel(const GameObject* go, bool callOnComplete) {
  if (!go) return;
  // Handlers are copied out and run after the walk: one that begins a tween appends to running,
  // which could invalidate the loop, and Compact may destroy the tween that held it.
  std::vector<std::function<void()>> done;
  for (auto& t : S().running) {
    if (t->removed_ || t->owner_.get() != go) continue;
    TweenRun::Remove(*t);
    if (callOnComplete && t->onComplete_) done.push_back(t->onComplete_);
  }
  TweenRun::Compact();
  for (auto& fn : done) fn();
}

void Tweens::cancel(int id) {
  for (auto& t : S().running)
    if (t->id_ == id) TweenRun::Remove(*t);
  TweenRun::Compact();
}

size_t Tweens::count() { return S().live.size(); }

void Tweens::Update() {
  auto& s = S();
  if (s.running.empty()) return;
  const int64_t frame = Time::frameCount();
  const float dt = Time::deltaTime();
  // A destructor does the cleanup so that it also runs when a callback throws; otherwise updating
  // would stay set and Compact would stop erasing.
  struct Done {
    Store& s;
    ~Done() {
      s.updating = false;
      TweenRun::Compact();
    }
  } done{s};
  s.updating = true;
  // Tweens begun by a callback of this walk are appended and wait for the next frame.
  const size_t n = s.running.size();
  for (size_t i = 0; i < n; ++i) {
    // Looked up by index on each turn because a callback may append and reallocate the list; the
    // tween itself does not move. One begun in this frame is passed over until the next.
    Tween* t = s.running[i].get();
    if (t->removed_ || t->startFrame_ >= frame) continue;
    TweenRun::Step(*t, dt);
  }
}

void Tweens::Reset() {
  // nextId is left alone, so an id kept from before the reset does not match a later tween.
  auto& s = S();
  s.running.clear();
  s.live.clear();
  s.badEases.clear();
  s.updating = false;
}

}  // namespace engine
