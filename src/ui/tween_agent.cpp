/*
 * Begins tweens for the scripts in one common shape: check the object, create the tween through
 * Tweens, pass it to Install for the Lua callbacks, then chain easing, delay or repeat. Nothing is
 * stored here, so a running tween is reached again only through its object, by cancel. The Lua
 * functions stay alive because the installed callbacks share a Record that holds copies of them.
 */
#include "ui/tween_agent.h"

#include <memory>
#include <stdexcept>

#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/rect_transform.h"
#include "lua/color.h"

namespace {

using engine::Tweens;

// Throws before a tween is created, and returns the pointer so that the check can sit inside the
// argument list of the call that needs it.
engine::GameObject* Need(engine::GameObject* go) {
  if (!go) throw std::invalid_argument("the object is null");
  return go;
}

// The script's two functions, shared by the callbacks of one tween for as long as it runs.
struct Record {
  lua::LuaFunction func;
  lua::LuaFunction updateFunc;
};

// The argument for setRepeat: -1 when the script asks for a loop, 1 for a single run.
int LoopCount(bool isLoop) { return isLoop ? -1 : 1; }

}  // namespace

void TweenAgent::Install(engine::Tween& t, Fn func, Fn updateFunc) {
  // The functions are copied because the references belong to the caller, while the callbacks run
  // on later frames.
  auto rec = std::make_shared<Record>(Record{func, updateFunc});
  if (func) t.setOnComplete([rec] { rec->func.Call(); });
  if (!updateFunc) return;
  // The tween's own report kind picks the callback, and with it the Lua argument: a vector, a
  // colour wrapped as lua::Color, or a plain number for all other kinds.
  switch (t.report()) {
    case engine::TweenReport::Vector:
      t.setOnUpdateVector([rec](glm::vec3 v) { rec->updateFunc.Call(v); });
      break;
    case engine::TweenReport::Color:
      t.setOnUpdateColor([rec](glm::vec4 c) { rec->updateFunc.Call(lua::Color{c}); });
      break;
    default:
      t.setOnUpdate([rec](float v) { rec->updateFunc.Call(v); });
  }
}

void TweenAgent::move(Go go, glm::vec3 to, float time) { Tweens::move(Need(go), to, time); }

void TweenAgent::moveRect(Go go, glm::vec3 to, float time, int ease) {
  auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  Tweens::move(rect, to, time)->setEase(ease);
}

void TweenAgent::moveZ(Go go, float to, float time, Fn func, Fn updateFunc) {
  // One axis of the world position, reported as the whole position.
  auto t = Tweens::moveAxis(Need(go), 2, to, time);
  // Install gets an empty update function, because the callback it would set passes on the tween's
  // reported value and not the position read below.
  Install(*t, func, {});
  if (!updateFunc) return;
  auto rec = std::make_shared<Record>(Record{{}, updateFunc});
  // The reported float is ignored and the position is read afresh, so the script also sees x and
  // y. The handle is kept instead of the raw pointer because the object may be gone before the
  // tween ends; the update is then skipped.
  t->setOnUpdate([rec, h = go->handle()](float) {
    if (auto* g = h.get()) rec->updateFunc.Call(g->transform()->position());
  });
}

void TweenAgent::moveLocal(Go go, glm::vec3 to, float time, Fn func, Fn updateFunc) {
  Install(*Tweens::moveLocal(Need(go), to, time), func, updateFunc);
}

void TweenAgent::moveLocalEaseDelay(Go go, glm::vec3 to, float time, Fn func, Fn updateFunc, int ease, float delay) {
  auto t = Tweens::moveLocal(Need(go), to, time);
  Install(*t, func, updateFunc);
  t->setEase(ease).setDelay(delay);
}

void TweenAgent::moveLocalX(Go go, float to, float time, Fn func, Fn updateFunc) {
  // Axis 0, 1 or 2 selects x, y or z, here and in the two functions below; the other two
  // components are not part of the tween.
  Install(*Tweens::moveLocalAxis(Need(go), 0, to, time), func, updateFunc);
}
void TweenAgent::moveLocalY(Go go, float to, float time, Fn func, Fn updateFunc) {
  Install(*Tweens::moveLocalAxis(Need(go), 1, to, time), func, updateFunc);
}
void TweenAgent::moveLocalZ(Go go, float to, float time, Fn func, Fn updateFunc) {
  Install(*Tweens::moveLocalAxis(Need(go), 2, to, time), func, updateFunc);
}

void TweenAgent::scale(Go go, glm::vec3 to, float time, Fn func, Fn updateFunc, bool isLoop) {
  auto t = Tweens::scale(Need(go), to, time);
  Install(*t, func, updateFunc);
  t->setRepeat(LoopCount(isLoop));
}

void TweenAgent::scaleEaseDelay(Go go, glm::vec3 to, float time, Fn func, Fn updateFunc, bool isLoop, int ease,
                                float delay) {
  auto t = Tweens::scale(Need(go), to, time);
  Install(*t, func, updateFunc);
  t->setRepeat(LoopCount(isLoop)).setEase(ease).setDelay(delay);
}

void TweenAgent::rotateZ(Go go, float to, float time, Fn func, Fn updateFunc, bool isLoop) {
  auto t = Tweens::rotateZ(Need(go), to, time);
  Install(*t, func, updateFunc);
  t->setRepeat(LoopCount(isLoop));
}

void TweenAgent::value(Go go, glm::vec3 from, glm::vec3 to, float time, Fn func, Fn updateFunc) {
  Install(*Tweens::value(Need(go), from, to, time), func, updateFunc);
}

void TweenAgent::valueColor(Go go, glm::vec4 from, glm::vec4 to, float time, Fn func, Fn updateFunc) {
  Install(*Tweens::valueColor(Need(go), from, to, time), func, updateFunc);
}

void TweenAgent::value(Go go, float from, float to, float time, Fn func, Fn updateFunc) {
  Install(*Tweens::value(Need(go), from, to, time), func, updateFunc);
}

void TweenAgent::valueEaseDelay(Go go, float from, float to, float time, Fn func, Fn updateFunc, int ease,
                                float delay) {
  auto t = Tweens::value(Need(go), from, to, time);
  Install(*t, func, updateFunc);
  t->setEase(ease).setDelay(delay);
}

void TweenAgent::color(Go go, glm::vec4 to, float time, Fn func, Fn updateFunc) {
  Install(*Tweens::color(Need(go), to, time), func, updateFunc);
}

void TweenAgent::colorText(engine::RectTransform* rect, glm::vec4 to, float time, Fn func, Fn updateFunc) {
  if (!rect) throw std::invalid_argument("the rectangle is null");
  auto* text = rect->gameObject()->GetComponent<engine::Text>();
  // Without a Text component no tween begins, so neither script function is ever called.
  if (!text) return;
  Install(*Tweens::color(text, to, time), func, updateFunc);
}

void TweenAgent::fade(Go go, float from, float to, float time, Fn func, Fn updateFunc) {
  // Need runs first, which is why the next line can use go without a check.
  auto* group = Need(go)->GetComponent<engine::CanvasGroup>();
  if (!group) group = go->AddComponent<engine::CanvasGroup>();
  // The start alpha is written now as well as given to the tween: fading from 0 to 1, the object
  // turns transparent in this call and not at the tween's first step.
  group->alpha = from;
  auto t = Tweens::alpha(group, to, time);
  t->setFrom(from);
  Install(*t, func, updateFunc);
}

void TweenAgent::cancel(Go go) { Tweens::cancel(Need(go), false); }
