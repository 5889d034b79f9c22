// The per-object bridge from the UI event system to Lua: one Lua function per event kind, and the
// click variants the screens use: a delayed single click that gives way to a double click, a long
// press, a big button that takes another scale while pressed, the touching finger's id, and drags
// forwarded to a scroll view or another listener above. Its windows and long presses are routines
// of the component on scaled time (they stop with the object, leaving their stamps behind).
// UiSliderEvent and UiToggleEvent hand a slider's value and a toggle's state to one Lua function.
// Main thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/routine.h"
#include "engine/ui/event_trigger.h"
#include "lua/lua_ref.h"

namespace engine {
class ScrollRect;
}

namespace Assets::Code::Core::UIEvent {

class LuaUIEventListener : public engine::EventTrigger {
 public:
  // Delegates: a program-side function or one made from a Lua function.
  class VoidDelegate {
   public:
    explicit VoidDelegate(std::function<void(engine::GameObject*)> fn) : fn_(std::move(fn)) {}
    explicit VoidDelegate(lua::LuaFunction f);
    void operator()(engine::GameObject* go) const { fn_(go); }
    const lua::LuaFunction& luaFunction() const { return lua_; }

   private:
    std::function<void(engine::GameObject*)> fn_;
    lua::LuaFunction lua_;
  };
  class VoidFuncDelegate {
   public:
    explicit VoidFuncDelegate(std::function<void(engine::PointerEvent&)> fn) : fn_(std::move(fn)) {}
    explicit VoidFuncDelegate(lua::LuaFunction f);
    void operator()(engine::PointerEvent& e) const { fn_(e); }

   private:
    std::function<void(engine::PointerEvent&)> fn_;
    lua::LuaFunction lua_;
  };
  using Stamp = std::chrono::system_clock::time_point;

  std::shared_ptr<VoidFuncDelegate> onClickEmojiText;
  std::shared_ptr<VoidDelegate> onDelegateClick;
  lua::LuaFunction onClickPoint;
  lua::LuaFunction onClick;
  lua::LuaFunction onDoubleClick;
  bool onLongClick = false;
  lua::LuaFunction onDown, onEnter, onExit, onUp, onSelect, onDeselect, onUpdateSelect, onDrag, onBeginDrag, onEndDrag,
      onDrop;
  engine::Handle<engine::ScrollRect> parSr;
  engine::Handle<LuaUIEventListener> parDragItem;
  Stamp m_firstTime{};   // zero: unset
  Stamp m_secondTime{};  // zero: unset
  bool isBigBtn = false;
  glm::vec3 BigScale{1, 1, 1};
  glm::vec3 StartScale{1, 1, 1};
  bool isDrag = false;
  bool shieldClickOnDrag = false;
  int doubleClickInterval = 400;  // ms
  int longClickInterval = 1000;   // ms
  engine::RoutineHandle corObj;
  bool dragReturnFigureId = false;
  static inline bool shieldDoubleClick = false;
  bool isReturnClickHanlder = false;  // spelled as the scripts know it
  std::optional<engine::RoutineHandle> corObj2;  // set from a long-press press until it fires

  // The listener of go, added when it has none. Every setter below takes it first.
  static LuaUIEventListener* Get(engine::GameObject* go);
  static void SetOnClick(engine::GameObject* go, lua::LuaFunction f);
  // BigMulitiple is the absolute pressed scale (x, y); z becomes 0.
  static void SetOnBigBtnClick(engine::GameObject* go, lua::LuaFunction f, glm::vec2 BigMulitiple);
  static void SetOnDoubleClick(engine::GameObject* go, lua::LuaFunction f, int intervalTime);
  static void SetOnLongClick(engine::GameObject* go, int intervalTime);
  static void SetOnClickPoint(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnDown(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnUp(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnEnter(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnExit(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnSelect(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnDeselect(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnUpdateSelect(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnDrag(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnBeginDrag(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnEndDrag(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnDrop(engine::GameObject* go, lua::LuaFunction f);
  static void SetOnShieldClickOnDrag(engine::GameObject* go, bool state);
  static void SetDragReturnFigureId(engine::GameObject* go);
  static void SetParentScrollRect(engine::GameObject* go, engine::GameObject* srGo);
  static void SetParentDragItem(engine::GameObject* go, engine::GameObject* dragItem);
  // The slider and toggle bridges: a Lua error names an object without a slider or toggle.
  static void SetOnValueChanged(engine::GameObject* go, lua::LuaFunction f);
  static void SetToggleOnValueChanged(engine::GameObject* go, lua::LuaFunction f);
  // A click on go's own click handlers with a fresh pointer event of the current event system;
  // an error without one.
  static void ClickObjectBySystem(engine::GameObject* go);

  void SetEmojiTextClick(std::shared_ptr<VoidFuncDelegate> func) { onClickEmojiText = std::move(func); }

  // The finger whose touch lies within 1 pixel of the event's position in x and y, else -1.
  static int FingerId(const engine::PointerEvent& e);

  void OnPointerEnter(engine::PointerEvent& e) override;
  void OnPointerExit(engine::PointerEvent& e) override;
  void OnDrag(engine::PointerEvent& e) override;
  void OnDrop(engine::PointerEvent& e) override;
  void OnPointerDown(engine::PointerEvent& e) override;
  void OnPointerUp(engine::PointerEvent& e) override;
  void OnPointerClick(engine::PointerEvent& e) override;
  void OnSelect(engine::BaseEventData& e) override;
  void OnDeselect(engine::BaseEventData& e) override;
  void OnUpdateSelected(engine::BaseEventData& e) override;
  void OnBeginDrag(engine::PointerEvent& e) override;
  void OnEndDrag(engine::PointerEvent& e) override;
  void OnDisable() override { isDrag = false; }
  void AfterCopy(const engine::CopyMap& map) override;

 private:
  void DoubleClickStep();
  engine::Routine ClickWindow();
  engine::Routine LongPress(std::shared_ptr<engine::PointerEvent> e);
  void CallDown(engine::PointerEvent& e);
  // Held while this listener forwards a drag: a forwarding chain that comes back here stops.
  bool forwarding_ = false;
};

class UiSliderEvent : public engine::Component {
 public:
  lua::LuaFunction luaCallBack;
  void ValueChangeEvent(float value) {
    if (luaCallBack) luaCallBack(value);
  }
  void AfterCopy(const engine::CopyMap&) override { luaCallBack = {}; }
};

class UiToggleEvent : public engine::Component {
 public:
  lua::LuaFunction luaCallBack;
  void ValueChangeEvent(bool isOn) {
    if (luaCallBack) luaCallBack(isOn);
  }
  void AfterCopy(const engine::CopyMap&) override { luaCallBack = {}; }
};

// Registers the three components by name (scenes, templates, Instantiate, AddComponent).
void RegisterComponentTypes();

}  // namespace Assets::Code::Core::UIEvent
