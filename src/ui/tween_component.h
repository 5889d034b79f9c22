// A list of tween items configured on an object (in its layout or from Lua), played through the
// tween library all together, by group or one at a time, with the easing numbers of TweenAgent.
// Playing all raises _OnComplete with the longest item when that one ends. Main thread.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/ui_event.h"

namespace engine {
class GameObject;
class Graphic;
class Tween;
}  // namespace engine

class TweenComponent : public engine::Component {
 public:
  // Numbered as the layouts and the scripts store them.
  enum class TweenType { Move = 0, Alpha = 1, Scale = 2, Rotate = 3, Color = 4, Clip = 5 };
  enum class TweenVector3Mode { X = 0, Y = 1, Z = 2, XYZ = 3 };
  enum class TweenCoordMode { World = 0, Local = 1, WorldAppend = 2, LocalAppend = 3, LocalFromTo = 4, WorldFromTo = 5 };
  enum class TweenAlphaMode {
    alpha_UiRect = 0,
    alpha_SceneObject = 1,
    alphaVertex_SceneObject = 2,
    alphaCanvas_UiGroup = 3,
    alphaText_UiRect = 4
  };
  enum class TweenScaleMode { scale_UiRect = 0, scale_SceneObject = 1 };
  enum class TweenRotateMode { rotate_UiRect = 0, rotate_SceneObject = 1, rotateLocal_SceneObject = 2 };
  enum class TweenColorMode { color_SceneObject = 0, color_UiRect = 1, colorText_UiRect = 2 };
  enum class TweenClipMode { horizontal_X = 0, vertical_Y = 1, horizontal_towSide_Z = 2, vertical_towSide_W = 3 };

  struct TweenItem {
    int _nGroup = 0;
    engine::Handle<engine::GameObject> _gameobject;
    int _animType = 0;
    float _fTime = 0.2f;
    float _fDelay = 0;
    float _fInterval = 0;  // kept with the item; nothing here reads it
    bool _bMoveOnTweening = false;
    std::shared_ptr<engine::Tween> _tweenDescr;
    TweenType _tweenType = TweenType::Move;
    TweenVector3Mode _vtMode = TweenVector3Mode::XYZ;
    glm::vec3 _vtFromValue{0};
    glm::vec3 _vtValue{0};
    glm::vec4 _clrFromValue{1, 1, 1, 1};
    glm::vec4 _clrValue{1, 1, 1, 1};
    float _fFromValue = 0;
    float _fValue = 0;
    TweenCoordMode _mode_move = TweenCoordMode::LocalFromTo;
    TweenAlphaMode _mode_alpha = TweenAlphaMode::alphaCanvas_UiGroup;
    TweenScaleMode _mode_scale = TweenScaleMode::scale_SceneObject;
    TweenRotateMode _mode_rotate = TweenRotateMode::rotateLocal_SceneObject;
    TweenColorMode _mode_color = TweenColorMode::color_SceneObject;
    TweenClipMode _mode_Clip = TweenClipMode::horizontal_X;
  };
  using Item = std::shared_ptr<TweenItem>;

  class TweenItemEvent : public engine::UIEvent<Item> {};

  struct TweenRunInfo {
    std::shared_ptr<engine::Tween> _tweenDescr;
    Item item;
    float totalTime = 0;
  };

  std::vector<Item> _lstItems;
  TweenItemEvent _OnStart;  // offered to layouts and scripts; never raised here
  TweenItemEvent _OnComplete;
  glm::vec3 _Scale{0};

  // The object's component, added when it has none.
  static TweenComponent* Get(engine::GameObject* target);

  void AddTweenItem(Item item) { _lstItems.push_back(std::move(item)); }
  int GetCount() const { return static_cast<int>(_lstItems.size()); }
  void ClearTweenList() { _lstItems.clear(); }
  std::shared_ptr<TweenRunInfo> RunTween(int nIndex);
  void RunAllTween();
  void DelayRunAllTween();
  void RunGroup(int nGroup);
  bool IsTweening() const;
  bool IsTweening(int nIndex) const;
  bool IsGroupTweening(int nGroup) const;
  void CancelAllTween(bool callOnComplete);
  std::shared_ptr<engine::Tween> UseRotate(const Item& item);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static bool Tweening(const Item& item);
  void PlayAll();
  engine::Routine DelayedPlayAll();
  std::shared_ptr<engine::Tween> Begin(TweenItem& item);
  std::shared_ptr<engine::Tween> BeginMove(TweenItem& item, engine::GameObject* go);
  std::shared_ptr<engine::Tween> BeginAlpha(TweenItem& item, engine::GameObject* go);
  std::shared_ptr<engine::Tween> BeginScale(TweenItem& item, engine::GameObject* go);
  std::shared_ptr<engine::Tween> BeginColor(TweenItem& item, engine::GameObject* go);
  std::shared_ptr<engine::Tween> BeginClip(TweenItem& item, engine::GameObject* go);
};
