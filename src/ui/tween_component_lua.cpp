// Lua face of TweenComponent (a global), with its item type TweenComponent.TweenItem (New() gives
// the defaults), the event type TweenComponent.TweenItemEvent, the run info and the enumerations
// as fields of the class (TweenComponent.TweenType.Move). Colours are Color values.
#include <memory>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "lua/class_builder.h"
#include "lua/color.h"
#include "lua/registry.h"
#include "ui/tween_component.h"

namespace {

using TC = TweenComponent;
using Item = TC::TweenItem;
// Goes to every nested builder below as the parent name, so it has to match the class name used in
// Register; with another value the item, event, run info and enumerations would land somewhere
// other than TweenComponent.
constexpr const char* kNs = "TweenComponent";

// E cannot be deduced from the nested braces, so each call spells it out, as in Enum<T>(...).
template <class E>
void Enum(lua::LuaState& s, const char* name, std::initializer_list<std::pair<const char*, E>> values) {
  lua::EnumBuilder<E> b(s, name, kNs);
  for (auto& [n, v] : values) b.Value(n, v);
}

// The Lua names are string literals, separate from the C++ enumerators: a new enumerator gets no
// name in Lua until a pair is added here, and renaming a string breaks the scripts that use it.
void RegisterEnums(lua::LuaState& s) {
  using T = TC::TweenType;
  Enum<T>(s, "TweenType", {{"Move", T::Move}, {"Alpha", T::Alpha}, {"Scale", T::Scale}, {"Rotate", T::Rotate},
                           {"Color", T::Color}, {"Clip", T::Clip}});
  using V = TC::TweenVector3Mode;
  Enum<V>(s, "TweenVector3Mode", {{"X", V::X}, {"Y", V::Y}, {"Z", V::Z}, {"XYZ", V::XYZ}});
  using C = TC::TweenCoordMode;
  Enum<C>(s, "TweenCoordMode", {{"World", C::World}, {"Local", C::Local}, {"WorldAppend", C::WorldAppend},
                                {"LocalAppend", C::LocalAppend}, {"LocalFromTo", C::LocalFromTo},
                                {"WorldFromTo", C::WorldFromTo}});
  using A = TC::TweenAlphaMode;
  Enum<A>(s, "TweenAlphaMode", {{"alpha_UiRect", A::alpha_UiRect}, {"alpha_SceneObject", A::alpha_SceneObject},
                                {"alphaVertex_SceneObject", A::alphaVertex_SceneObject},
                                {"alphaCanvas_UiGroup", A::alphaCanvas_UiGroup},
                                {"alphaText_UiRect", A::alphaText_UiRect}});
  using S = TC::TweenScaleMode;
  Enum<S>(s, "TweenScaleMode", {{"scale_UiRect", S::scale_UiRect}, {"scale_SceneObject", S::scale_SceneObject}});
  using R = TC::TweenRotateMode;
  Enum<R>(s, "TweenRotateMode", {{"rotate_UiRect", R::rotate_UiRect}, {"rotate_SceneObject", R::rotate_SceneObject},
                                 {"rotateLocal_SceneObject", R::rotateLocal_SceneObject}});
  using K = TC::TweenColorMode;
  Enum<K>(s, "TweenColorMode", {{"color_SceneObject", K::color_SceneObject}, {"color_UiRect", K::color_UiRect},
                                {"colorText_UiRect", K::colorText_UiRect}});
  using P = TC::TweenClipMode;
  Enum<P>(s, "TweenClipMode", {{"horizontal_X", P::horizontal_X}, {"vertical_Y", P::vertical_Y},
                               {"horizontal_towSide_Z", P::horizontal_towSide_Z},
                               {"vertical_towSide_W", P::vertical_towSide_W}});
}

void RegisterItem(lua::LuaState& s) {
  // Builds the getter and setter for one glm::vec4 member, so that Lua reads and writes a Color
  // while the item keeps a plain vector. The member pointer m is captured by value because both
  // lambdas outlive this call.
  auto color = [](glm::vec4 Item::*m) {
    return std::make_pair([m](const Item& i) { return lua::Color{i.*m}; },
                          [m](Item& i, lua::Color c) { i.*m = c.rgba; });
  };
  auto from = color(&Item::_clrFromValue);
  auto to = color(&Item::_clrValue);
  // The two colour properties take the converting pairs made above and the others bind the member
  // itself. A field added to the item stays out of reach of scripts until it has a line here.
  lua::ClassBuilder<Item>(s, "TweenItem", kNs)
      .Constructor<>()
      .Property("_nGroup", &Item::_nGroup)
      .Property("_gameobject", &Item::_gameobject)
      .Property("_animType", &Item::_animType)
      .Property("_fTime", &Item::_fTime)
      .Property("_fDelay", &Item::_fDelay)
      .Property("_fInterval", &Item::_fInterval)
      .Property("_bMoveOnTweening", &Item::_bMoveOnTweening)
      .Property("_tweenDescr", &Item::_tweenDescr)
      .Property("_tweenType", &Item::_tweenType)
      .Property("_vtMode", &Item::_vtMode)
      .Property("_vtFromValue", &Item::_vtFromValue)
      .Property("_vtValue", &Item::_vtValue)
      .Property("_clrFromValue", from.first, from.second)
      .Property("_clrValue", to.first, to.second)
      .Property("_fFromValue", &Item::_fFromValue)
      .Property("_fValue", &Item::_fValue)
      .Property("_mode_move", &Item::_mode_move)
      .Property("_mode_alpha", &Item::_mode_alpha)
      .Property("_mode_scale", &Item::_mode_scale)
      .Property("_mode_rotate", &Item::_mode_rotate)
      .Property("_mode_color", &Item::_mode_color)
      .Property("_mode_Clip", &Item::_mode_Clip);

  using Ev = TC::TweenItemEvent;
  // RemoveListener finds its listener by the function's Id(), the key AddListener stored, so a
  // script has to pass the same function it added. No constructor is bound, for this type or for
  // TweenRunInfo.
  lua::ClassBuilder<Ev>(s, "TweenItemEvent", kNs)
      .Method("AddListener",
              [](Ev& ev, const lua::LuaFunction& f) {
                // Refused while the script is still adding it; otherwise the bad value would
                // surface only when the event fires, far from the script that passed it.
                if (!f.IsValid()) throw lua::ArgError("AddListener: a function expected");
                // The lambda holds its own copy of f, since the reference ends with this call
                // while the listener stays with the event.
                ev.AddListener([f](TC::Item item) { f.Call(item); }, f.Id());
              })
      .Method("RemoveListener", [](Ev& ev, const lua::LuaFunction& f) { ev.RemoveListenerByIdentity(f.Id()); })
      .Method("RemoveAllListeners", [](Ev& ev) { ev.RemoveAllListeners(); })
      .Method("GetListenerCount", [](const Ev& ev) { return static_cast<int>(ev.ListenerCount()); })
      .Method("Invoke", [](const Ev& ev, TC::Item item) { ev.Invoke(item); });

  using Info = TC::TweenRunInfo;
  lua::ClassBuilder<Info>(s, "TweenRunInfo", kNs)
      .Property("_tweenDescr", &Info::_tweenDescr)
      .Property("item", &Info::item)
      .Property("totalTime", &Info::totalTime);
}

// An event member as a Lua value: it keeps its component's memory while Lua holds it.
auto EventOf(TC::TweenItemEvent TC::*member) {
  // The getter runs long after EventOf has returned, so member is captured by value.
  return [member](TC& c) {
    // Aliasing shared_ptr: it points at the event inside the component but shares the component's
    // ownership count. The component must therefore already be owned by a shared_ptr when a script
    // reads the property.
    return std::shared_ptr<TC::TweenItemEvent>(std::static_pointer_cast<TC>(c.shared_from_this()), &(c.*member));
  };
}

void Register(lua::LuaState& s) {
  engine::ComponentRegistry::Register<TC>("TweenComponent");
  // IsTweening is bound in two forms, with and without nIndex, through lambdas because one member
  // pointer cannot serve both. Reading _lstItems gives a copy of the vector, so a script that adds
  // to that list must assign it back for the component to see the change. The two events have a
  // getter only: scripts add listeners to them but cannot replace the event object.
  lua::ClassBuilder<TC>(s, "TweenComponent")
      .Inherits<engine::Component>()
      .StaticFunction("Get", &TC::Get)
      .Method("AddTweenItem", &TC::AddTweenItem)
      .Method("GetCount", &TC::GetCount)
      .Method("ClearTweenList", &TC::ClearTweenList)
      .Method("RunTween", &TC::RunTween)
      .Method("RunAllTween", &TC::RunAllTween)
      .Method("DelayRunAllTween", &TC::DelayRunAllTween)
      .Method("RunGroup", &TC::RunGroup)
      .Method("IsTweening", [](const TC& c) { return c.IsTweening(); })
      .Method("IsTweening", [](const TC& c, int nIndex) { return c.IsTweening(nIndex); })
      .Method("IsGroupTweening", &TC::IsGroupTweening)
      .Method("CancelAllTween", &TC::CancelAllTween)
      .Method("UseRotate", &TC::UseRotate)
      .Method("Awake", &TC::Awake)
      .Method("OnDisable", &TC::OnDisable)
      .Property("_lstItems", [](const TC& c) { return c._lstItems; },
                [](TC& c, std::vector<TC::Item> items) { c._lstItems = std::move(items); })
      .Property("_OnStart", EventOf(&TC::_OnStart))
      .Property("_OnComplete", EventOf(&TC::_OnComplete))
      .Property("_Scale", &TC::_Scale);
  // Comes after the class, whose name is the namespace these types are placed in.
  RegisterItem(s);
  RegisterEnums(s);
}

// Constructed during static initialisation, so no other code has to name Register. Register itself
// needs a LuaState and can run only once there is one.
lua::Registrar registrar("TweenComponent", Register);

}  // namespace
