/*
 * Turns configured items into running tweens. RunTween checks an item, Begin picks the builder for
 * its type, and the resulting tween is kept in the item's _tweenDescr, which the IsTweening family
 * later reads. Many modes treat the object's present pose as the end and the item's "from" value
 * as the start, so the state of the object at the moment of the call matters. _Scale, recorded in
 * Awake, is the resting scale that OnDisable and the delayed start put back.
 */
#include "ui/tween_component.h"

#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::GameObject;
using engine::Tweens;
using TweenPtr = std::shared_ptr<engine::Tween>;

// X, Y and Z drive one axis (0..2), XYZ all three (-1).
int AxisOf(TweenComponent::TweenVector3Mode m) {
  // The enum numbers double as vector indices in from[axis] and to[axis]. XYZ is 3, outside a
  // vec3, so it has to become -1 and be tested before any indexing.
  return m == TweenComponent::TweenVector3Mode::XYZ ? -1 : static_cast<int>(m);
}

bool HasRect(GameObject* go) { return go->GetComponent<engine::RectTransform>() != nullptr; }

// A vector tween's start value: the whole vector, or its component on the tween's axis.
void SetFrom(engine::Tween& t, int axis, glm::vec3 from) {
  if (axis < 0) t.setFrom(from);
  else t.setFrom(from[axis]);
}

// Towards `to` on all axes or on one.
TweenPtr Towards(TweenPtr (*all)(GameObject*, glm::vec3, float), TweenPtr (*one)(GameObject*, int, float, float),
                 GameObject* go, int axis, glm::vec3 to, float time) {
  // With axis 1 and to (3, 5, 7), only the y value 5 is passed on; with axis -1 the whole vector
  // is.
  return axis < 0 ? all(go, to, time) : one(go, axis, to[axis], time);
}

// Rotates from _vtFromValue to the angles the object has now: at z = 30 with a from value of 90,
// it turns from 90 back to 30. _vtValue is not read.
TweenPtr BeginRotate(TweenComponent::TweenItem& item, GameObject* go) {
  using M = TweenComponent::TweenRotateMode;
  engine::Transform* tr = go->transform();
  int axis = -1;
  TweenPtr t;
  switch (item._mode_rotate) {
    // The axis stays -1 here, so all three components of the start value apply whatever _vtMode
    // says.
    case M::rotateLocal_SceneObject: t = Tweens::rotateLocal(go, tr->localEulerAngles(), item._fTime); break;
    case M::rotate_SceneObject:
      axis = AxisOf(item._vtMode);
      t = Towards(&Tweens::rotate, &Tweens::rotateAxis, go, axis, tr->eulerAngles(), item._fTime);
      break;
    case M::rotate_UiRect:
      if (!HasRect(go)) return nullptr;
      // A UI rectangle turns about z only, and its start is the z component of _vtFromValue.
      axis = 2;
      t = Tweens::rotateAxis(go, 2, tr->eulerAngles().z, item._fTime);
      break;
  }
  if (t) SetFrom(*t, axis, item._vtFromValue);
  return t;
}

}  // namespace

TweenComponent* TweenComponent::Get(GameObject* target) {
  if (!target) return nullptr;
  if (auto* c = target->GetComponent<TweenComponent>()) return c;
  return target->AddComponent<TweenComponent>();
}

void TweenComponent::Awake() {
  Tweens::init();
  _Scale = transform()->localScale();
}

// Undoes what a partly played scale tween or the flattened width of DelayedPlayAll has left on the
// object.
void TweenComponent::OnDisable() { transform()->SetLocalScale(_Scale); }

void TweenComponent::OnDestroy() {
  // Entries that are missing or have no object are skipped; the rest are still cancelled.
  for (auto& item : _lstItems)
    if (item && item->_gameobject) Tweens::cancel(item->_gameobject.get(), false);
}

// An item keeps its descriptor after the tween has ended, so the pointer alone proves nothing; the
// library is asked by id.
bool TweenComponent::Tweening(const Item& item) {
  return item && item->_tweenDescr && Tweens::isTweening(item->_tweenDescr->id());
}

// Returns null when nothing was started: index out of range, empty item, missing object, item
// still busy, or a mode that yields no tween.
std::shared_ptr<TweenComponent::TweenRunInfo> TweenComponent::RunTween(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  Item item = _lstItems[nIndex];
  if (!item || !item->_gameobject) return nullptr;
  // Modes that end at the object's present pose would take an in-between pose as their end if
  // restarted midway. _bMoveOnTweening allows the restart all the same.
  if (!item->_bMoveOnTweening && Tweening(item)) return nullptr;
  TweenPtr t = Begin(*item);
  if (!t) return nullptr;
  item->_tweenDescr = t;
  t->setEase(item->_animType).setDelay(item->_fDelay);
  // The delay counts: _fTime 0.2 with _fDelay 0.5 gives a totalTime of 0.7, the figure PlayAll
  // compares.
  return std::make_shared<TweenRunInfo>(TweenRunInfo{t, item, item->_fTime + item->_fDelay});
}

TweenPtr TweenComponent::Begin(TweenItem& item) {
  GameObject* go = item._gameobject.get();
  switch (item._tweenType) {
    case TweenType::Move: return BeginMove(item, go);
    case TweenType::Alpha: return BeginAlpha(item, go);
    case TweenType::Scale: return BeginScale(item, go);
    case TweenType::Rotate: return BeginRotate(item, go);
    case TweenType::Color: return BeginColor(item, go);
    case TweenType::Clip: return BeginClip(item, go);
  }
  // Reached when the stored type number matches no enumerator; RunTween then reports that nothing
  // started.
  return nullptr;
}

TweenPtr TweenComponent::BeginMove(TweenItem& item, GameObject* go) {
  engine::Transform* tr = go->transform();
  const int a = AxisOf(item._vtMode);
  const glm::vec3 v = item._vtValue;
  const float time = item._fTime;
  switch (item._mode_move) {
    case TweenCoordMode::World: return Towards(&Tweens::move, &Tweens::moveAxis, go, a, v, time);
    case TweenCoordMode::Local: return Towards(&Tweens::moveLocal, &Tweens::moveLocalAxis, go, a, v, time);
    // The append modes add _vtValue to the present position: x = 10 with a value of 5 ends at 15,
    // and a second run from there ends at 20.
    case TweenCoordMode::WorldAppend:
      return Towards(&Tweens::move, &Tweens::moveAxis, go, a, tr->position() + v, time);
    case TweenCoordMode::LocalAppend:
      return Towards(&Tweens::moveLocal, &Tweens::moveLocalAxis, go, a, tr->localPosition() + v, time);
    // The start is an offset from the present local position, which is also the end: at x = 100
    // with a from value of -50, the object jumps to 50 and moves back to 100.
    case TweenCoordMode::LocalFromTo: {
      const glm::vec3 rest = tr->localPosition();
      glm::vec3 start = rest;
      if (a < 0) start += item._vtFromValue;
      else start[a] += item._vtFromValue[a];
      tr->SetLocalPosition(start);
      return Towards(&Tweens::moveLocal, &Tweens::moveLocalAxis, go, a, rest, time);
    }
    // Here the from value is an absolute position: at x = 100 with -50, the object jumps to -50
    // and moves to 100. In single-axis mode the other components stay as they are.
    case TweenCoordMode::WorldFromTo: {
      const glm::vec3 rest = tr->position();
      glm::vec3 start = rest;
      if (a < 0) start = item._vtFromValue;
      else start[a] = item._vtFromValue[a];
      tr->SetPosition(start);
      return Towards(&Tweens::move, &Tweens::moveAxis, go, a, rest, time);
    }
  }
  return nullptr;
}

TweenPtr TweenComponent::BeginAlpha(TweenItem& item, GameObject* go) {
  TweenPtr t;
  switch (item._mode_alpha) {
    case TweenAlphaMode::alpha_UiRect:
    case TweenAlphaMode::alphaText_UiRect:
      if (!HasRect(go)) return nullptr;
      t = Tweens::alpha(go->GetComponent<engine::Graphic>(), item._fValue, item._fTime);
      break;
    case TweenAlphaMode::alpha_SceneObject:
    case TweenAlphaMode::alphaVertex_SceneObject: t = Tweens::alpha(go, item._fValue, item._fTime); break;
    case TweenAlphaMode::alphaCanvas_UiGroup: {
      auto* group = go->GetComponent<engine::CanvasGroup>();
      if (!group) group = go->AddComponent<engine::CanvasGroup>();
      // Written at once, so the group already shows its start alpha while the tween's delay runs.
      group->alpha = item._fFromValue;
      t = Tweens::alpha(group, item._fValue, item._fTime);
      break;
    }
  }
  if (t) t->setFrom(item._fFromValue);
  return t;
}

// Ends at the scale the object has now. The start is _vtFromValue, except in the single-axis form,
// which reads the scalar _fFromValue.
TweenPtr TweenComponent::BeginScale(TweenItem& item, GameObject* go) {
  engine::Transform* tr = go->transform();
  const glm::vec3 current = tr->localScale();
  if (item._mode_scale == TweenScaleMode::scale_UiRect) {
    if (!HasRect(go)) return nullptr;
    TweenPtr t = Tweens::scale(go, current, item._fTime);
    t->setFrom(item._vtFromValue);
    return t;
  }
  if (item._mode_scale != TweenScaleMode::scale_SceneObject) return nullptr;
  const int a = AxisOf(item._vtMode);
  if (a >= 0) {
    TweenPtr t = Tweens::scaleAxis(go, a, current[a], item._fTime);
    t->setFrom(item._fFromValue);
    return t;
  }
  // Applied immediately, after `current` was read; in the other order the start scale would become
  // the end as well.
  tr->SetLocalScale(item._vtFromValue);
  TweenPtr t = Tweens::scale(go, current, item._fTime);
  t->setFrom(item._vtFromValue);
  return t;
}

TweenPtr TweenComponent::BeginColor(TweenItem& item, GameObject* go) {
  TweenPtr t;
  switch (item._mode_color) {
    case TweenColorMode::color_SceneObject: t = Tweens::color(go, item._clrValue, item._fTime); break;
    case TweenColorMode::color_UiRect:
      if (!HasRect(go)) return nullptr;
      t = Tweens::color(go->GetComponent<engine::Graphic>(), item._clrValue, item._fTime);
      break;
    case TweenColorMode::colorText_UiRect:
      if (!HasRect(go)) return nullptr;
      t = Tweens::color(go->GetComponent<engine::Text>(), item._clrValue, item._fTime);
      break;
  }
  if (t) t->setFrom(item._clrFromValue);
  return t;
}

TweenPtr TweenComponent::BeginClip(TweenItem& item, GameObject* go) {
  auto* graphic = go->GetComponent<engine::Graphic>();
  if (!graphic) return nullptr;
  const TweenClipMode mode = item._mode_Clip;
  const bool oneSide = mode == TweenClipMode::horizontal_X || mode == TweenClipMode::vertical_Y;
  // The mode number is used below as an index into a vec4, so only the four known values may pass.
  if (!oneSide && mode != TweenClipMode::horizontal_towSide_Z && mode != TweenClipMode::vertical_towSide_W)
    return nullptr;
  // One-sided modes run to 0 and two-sided ones to 1. Both values match the defaults in the update
  // below, so each mode finishes on (0, 0, 1, 1).
  TweenPtr t = Tweens::value(go, item._fFromValue, oneSide ? 0.0f : 1.0f, item._fTime);
  auto g = engine::HandleOf(graphic);
  t->setOnUpdate([g, mode](float v) {
    engine::Graphic* graphic = g.get();
    if (!graphic || !graphic->material) return;  // the clip material comes with the layout
    glm::vec4 square(1);
    square[0] = square[1] = 0;
    // The mode selects the one component that moves: at v = 0.4, horizontal_X gives (0.4, 0, 1, 1)
    // and horizontal_towSide_Z gives (0, 0, 0.4, 1).
    square[static_cast<int>(mode)] = v;
    graphic->material->SetVector("_SquareV", square);
  });
  t->setOnComplete([g] {
    if (engine::Graphic* graphic = g.get()) graphic->material.reset();
  });
  return t;
}

void TweenComponent::PlayAll() {
  std::shared_ptr<TweenRunInfo> longest;
  for (int i = 0; i < GetCount(); ++i) {
    const Item& item = _lstItems[i];
    if (!item || !item->_gameobject) continue;
    auto info = RunTween(i);
    // A later item replaces the kept one only when strictly longer: the first of equals wins.
    if (info && (!longest || info->totalTime > longest->totalTime)) longest = info;
  }
  // When no item could be started there is no tween to wait for, and _OnComplete is not raised.
  if (!longest) return;
  auto self = engine::HandleOf(this);
  // Weak: the item holds the tween that holds this callback.
  std::weak_ptr<TweenItem> item = longest->item;
  longest->_tweenDescr->setOnComplete([self, item] {
    TweenComponent* c = self.get();
    // Both are checked again when the tween ends: the component may be destroyed, or the list
    // cleared and the item freed, and then no event is raised.
    if (Item i = item.lock(); c && i) c->_OnComplete.Invoke(i);
  });
}

// One item still running blocks the whole call, including the items that are idle.
void TweenComponent::RunAllTween() {
  if (IsTweening()) return;
  PlayAll();
}

void TweenComponent::DelayRunAllTween() {
  if (IsTweening() || !gameObject()->activeSelf() || !isActiveAndEnabled()) return;
  StartCoroutine(DelayedPlayAll());
}

engine::Routine TweenComponent::DelayedPlayAll() {
  // An x scale of 0 leaves the object without width for the one frame before the tweens begin.
  transform()->SetLocalScale(glm::vec3(0, 1, 1));
  co_await engine::NextFrame{};
  // Must come before PlayAll: BeginScale takes the present scale as its end, so with x still 0 a
  // scale tween would finish flat.
  transform()->SetLocalScale(_Scale);
  PlayAll();
}

// Does nothing while a tween of the group still runs. The run infos are dropped, so a group raises
// no _OnComplete.
void TweenComponent::RunGroup(int nGroup) {
  if (IsGroupTweening(nGroup)) return;
  for (int i = 0; i < GetCount(); ++i)
    if (_lstItems[i] && _lstItems[i]->_nGroup == nGroup) RunTween(i);
}

bool TweenComponent::IsTweening() const {
  for (auto& item : _lstItems)
    if (Tweening(item)) return true;
  return false;
}

bool TweenComponent::IsTweening(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return false;
  return Tweening(_lstItems[nIndex]);
}

bool TweenComponent::IsGroupTweening(int nGroup) const {
  for (auto& item : _lstItems)
    if (item && item->_nGroup == nGroup && Tweening(item)) return true;
  return false;
}

// Cancelling goes by object, so tweens that other code began on the same object end too.
void TweenComponent::CancelAllTween(bool callOnComplete) {
  for (auto& item : _lstItems)
    if (item && item->_gameobject) Tweens::cancel(item->_gameobject.get(), callOnComplete);
}

// Only begins the rotation: ease and delay are not applied and the tween is not stored in the
// item, so IsTweening does not see it. The caller gets the tween to configure.
std::shared_ptr<engine::Tween> TweenComponent::UseRotate(const Item& item) {
  if (!item || !item->_gameobject) return nullptr;
  return BeginRotate(*item, item->_gameobject.get());
}
