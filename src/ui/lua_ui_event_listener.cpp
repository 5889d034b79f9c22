/*
 * Routes an object's pointer, selection and drag events to the Lua functions stored on its
 * listener component. The static setters find or add that component and fill its fields; the event
 * overrides read them later and skip an empty function. Flags carry state between events: a drag
 * can block clicks, a fired long press swallows the next click, and a forwarding mark stops drag
 * loops. Two routines decide by time, one whether a click stays single, the other whether a press
 * was held.
 */
#include "ui/lua_ui_event_listener.h"

#include <cmath>
#include <stdexcept>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "lua/value_types.h"

namespace Assets::Code::Core::UIEvent {

using engine::GameObject;
using engine::PointerEvent;

// fn_ is declared before lua_ in the class, so the lambda copies f before the move takes it.
// Swapping the two members would make the lambda copy a moved-from function.
LuaUIEventListener::VoidDelegate::VoidDelegate(lua::LuaFunction f)
    : fn_([f](GameObject* go) { f(go); }), lua_(std::move(f)) {}

LuaUIEventListener::VoidFuncDelegate::VoidFuncDelegate(lua::LuaFunction f)
    : fn_([f](PointerEvent& e) { f(&e); }), lua_(std::move(f)) {}

namespace {

// Returns go so that the check can be chained in front of a member call. The message starts with
// the operation, as in "ClickObjectBySystem: no scene object".
GameObject* Require(GameObject* go, const char* what) {
  if (!go) throw std::invalid_argument(std::string(what) + ": no scene object");
  return go;
}

// Stops a forwarding chain that comes back to a listener that is forwarding already.
class ForwardGuard {
 public:
  // entered_ takes the flag's old value before the body sets it, so a nested guard on the same
  // flag gets false.
  explicit ForwardGuard(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
  // Only the guard that found the flag clear resets it. If A forwards to B and B back to A, the
  // inner guard on A leaves the mark standing for the outer one. A destructor also clears it when
  // a Lua call throws.
  ~ForwardGuard() {
    if (entered_) flag_ = false;
  }
  bool entered() const { return entered_; }

 private:
  bool& flag_;
  bool entered_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Statics.
LuaUIEventListener* LuaUIEventListener::Get(GameObject* go) {
  Require(go, "LuaUIEventListener.Get");
  if (auto* l = go->GetComponent<LuaUIEventListener>()) return l;
  return go->AddComponent<LuaUIEventListener>();
}

// Replaces the earlier function rather than adding a second one. With a double click function also
// set, this one runs only after the click window has passed.
void LuaUIEventListener::SetOnClick(GameObject* go, lua::LuaFunction f) { Get(go)->onClick = std::move(f); }

void LuaUIEventListener::SetOnBigBtnClick(GameObject* go, lua::LuaFunction f, glm::vec2 BigMulitiple) {
  auto* l = Get(go);
  l->onClick = std::move(f);
  l->isBigBtn = true;
  // The resting scale is read here, once, and OnPointerUp restores exactly this value. If the
  // object's scale is changed later, call the setter again or the next release brings the old
  // scale back.
  l->StartScale = go->transform()->localScale();
  l->BigScale = glm::vec3(BigMulitiple.x, BigMulitiple.y, 0);
}

void LuaUIEventListener::SetOnDoubleClick(GameObject* go, lua::LuaFunction f, int intervalTime) {
  auto* l = Get(go);
  l->onDoubleClick = std::move(f);
  l->doubleClickInterval = intervalTime;
}

// Takes no function: it switches presses to hold mode, where onDown runs after intervalTime
// milliseconds instead of at the touch.
void LuaUIEventListener::SetOnLongClick(GameObject* go, int intervalTime) {
  auto* l = Get(go);
  l->onLongClick = true;
  l->longClickInterval = intervalTime;
}

void LuaUIEventListener::SetOnClickPoint(GameObject* go, lua::LuaFunction f) { Get(go)->onClickPoint = std::move(f); }
void LuaUIEventListener::SetOnDown(GameObject* go, lua::LuaFunction f) { Get(go)->onDown = std::move(f); }
void LuaUIEventListener::SetOnUp(GameObject* go, lua::LuaFunction f) { Get(go)->onUp = std::move(f); }
void LuaUIEventListener::SetOnEnter(GameObject* go, lua::LuaFunction f) { Get(go)->onEnter = std::move(f); }
void LuaUIEventListener::SetOnExit(GameObject* go, lua::LuaFunction f) { Get(go)->onExit = std::move(f); }
void LuaUIEventListener::SetOnSelect(GameObject* go, lua::LuaFunction f) { Get(go)->onSelect = std::move(f); }
void LuaUIEventListener::SetOnDeselect(GameObject* go, lua::LuaFunction f) { Get(go)->onDeselect = std::move(f); }
void LuaUIEventListener::SetOnUpdateSelect(GameObject* go, lua::LuaFunction f) { Get(go)->onUpdateSelect = std::move(f); }
void LuaUIEventListener::SetOnDrag(GameObject* go, lua::LuaFunction f) { Get(go)->onDrag = std::move(f); }
void LuaUIEventListener::SetOnBeginDrag(GameObject* go, lua::LuaFunction f) { Get(go)->onBeginDrag = std::move(f); }
void LuaUIEventListener::SetOnEndDrag(GameObject* go, lua::LuaFunction f) { Get(go)->onEndDrag = std::move(f); }
void LuaUIEventListener::SetOnDrop(GameObject* go, lua::LuaFunction f) { Get(go)->onDrop = std::move(f); }
void LuaUIEventListener::SetOnShieldClickOnDrag(GameObject* go, bool state) { Get(go)->shieldClickOnDrag = state; }
void LuaUIEventListener::SetDragReturnFigureId(GameObject* go) { Get(go)->dragReturnFigureId = true; }

// A null srGo, or one without a scroll view, clears the link and ends the forwarding.
void LuaUIEventListener::SetParentScrollRect(GameObject* go, GameObject* srGo) {
  Get(go)->parSr = engine::HandleOf(srGo ? srGo->GetComponent<engine::ScrollRect>() : nullptr);
}

void LuaUIEventListener::SetParentDragItem(GameObject* go, GameObject* dragItem) {
  auto* l = Get(go);
  // Unlike the scroll view link, this cannot be cleared with null: Get raises an error for a
  // missing dragItem, and adds a listener to one that has none.
  l->parDragItem = engine::HandleOf(Get(dragItem));
}

void LuaUIEventListener::SetOnValueChanged(GameObject* go, lua::LuaFunction f) {
  auto* slider = Require(go, "SetOnValueChanged")->GetComponent<engine::Slider>();
  if (!slider) throw std::invalid_argument("SetOnValueChanged: '" + go->GetName() + "' has no slider");
  auto* bridge = go->GetComponent<UiSliderEvent>();
  if (!bridge) bridge = go->AddComponent<UiSliderEvent>();
  bridge->luaCallBack = std::move(f);
  // The lambda holds a handle, not the bridge pointer, and looks it up at each event, so a value
  // change after the bridge is gone does nothing.
  slider->onValueChanged.AddListener([h = engine::HandleOf(bridge)](float v) {
    if (auto* b = h.get()) b->ValueChangeEvent(v);
  });
}

void LuaUIEventListener::SetToggleOnValueChanged(GameObject* go, lua::LuaFunction f) {
  auto* toggle = Require(go, "SetToggleOnValueChanged")->GetComponent<engine::Toggle>();
  if (!toggle) throw std::invalid_argument("SetToggleOnValueChanged: '" + go->GetName() + "' has no toggle");
  auto* bridge = go->GetComponent<UiToggleEvent>();
  if (!bridge) bridge = go->AddComponent<UiToggleEvent>();
  bridge->luaCallBack = std::move(f);
  toggle->onValueChanged.AddListener([h = engine::HandleOf(bridge)](bool on) {
    if (auto* b = h.get()) b->ValueChangeEvent(on);
  });
}

void LuaUIEventListener::ClickObjectBySystem(GameObject* go) {
  Require(go, "ClickObjectBySystem");
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) throw std::runtime_error("ClickObjectBySystem: no event system to click '" + go->GetName() + "'");
  auto e = std::make_shared<PointerEvent>(es);
  engine::ExecuteEvents::Execute(go, *e, engine::EventKind::PointerClick);
}

// The first match in touch order wins, and the limit is inclusive. For an event at (100, 200), a
// touch at (100.5, 201) matches, while one at (102, 200) does not. Without touches the loop is
// skipped and the result is -1.
int LuaUIEventListener::FingerId(const PointerEvent& e) {
  const int n = engine::Input::touchCount();
  for (int i = 0; i < n; ++i) {
    engine::Touch t = engine::Input::GetTouch(i);
    if (std::abs(t.position.x - e.position.x) <= 1.0f && std::abs(t.position.y - e.position.y) <= 1.0f) return t.fingerId;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Clicks.
void LuaUIEventListener::OnPointerClick(PointerEvent& e) {
  // Runs ahead of the checks below, so it also fires for clicks that a long press or a drag
  // suppresses.
  if (onClickPoint) onClickPoint(e.position);
  // LongPress set this when it fired. The flag is used up here, so one click is dropped and the
  // following one counts again.
  if (isReturnClickHanlder) {
    isReturnClickHanlder = false;
    return;
  }
  if (isDrag) return;
  if (onClickEmojiText) (*onClickEmojiText)(e);
  // With shieldDoubleClick set, which is shared by all listeners, the click goes straight to
  // onClick without waiting for the window.
  if (onDoubleClick && !shieldDoubleClick) {
    DoubleClickStep();
  } else if (onClick) {
    onClick(gameObject());
  }
  // Not delayed by the double click window: it runs on both clicks of a pair.
  if (onDelegateClick) (*onDelegateClick)(gameObject());
}

void LuaUIEventListener::DoubleClickStep() {
  // The stamps serve as set or unset marks; their difference is never computed. The length of the
  // window comes from the routine alone.
  if (m_firstTime == Stamp{}) {
    m_firstTime = std::chrono::system_clock::now();
    corObj = StartCoroutine(ClickWindow());
  } else {
    m_secondTime = std::chrono::system_clock::now();
    // Stopping the window keeps its onClick from running, so a double click does not also count as
    // a single one.
    StopCoroutine(corObj);
  }
  if (m_firstTime != Stamp{} && m_secondTime != Stamp{}) {
    // Cleared before the Lua call, so a click raised inside the function starts a new pair, and an
    // error in it leaves no stamps behind.
    m_firstTime = m_secondTime = Stamp{};
    onDoubleClick(gameObject());
  }
}

engine::Routine LuaUIEventListener::ClickWindow() {
  // Dividing by 1000.0 keeps the fraction: 400 ms gives 0.4 s, where an integer division would
  // give 0.
  co_await engine::Seconds{doubleClickInterval / 1000.0};
  // No second click came in time. The next click must find the stamps unset to count as a first
  // one.
  m_firstTime = m_secondTime = Stamp{};
  if (onClick) onClick(gameObject());
}

// ---------------------------------------------------------------------------------------------
// Presses.
void LuaUIEventListener::CallDown(PointerEvent& e) {
  if (onDown) onDown(gameObject(), FingerId(e), e.position);
}

void LuaUIEventListener::OnPointerDown(PointerEvent& e) {
  if (onLongClick) {
    // The routine outlives this call, so it shares ownership of the event instead of keeping a
    // reference. The event must therefore be owned by a shared_ptr.
    auto held = std::static_pointer_cast<PointerEvent>(e.shared_from_this());
    corObj2 = StartCoroutine(LongPress(std::move(held)));
    return;
  }
  CallDown(e);
  if (isBigBtn) transform()->SetLocalScale(BigScale);
}

engine::Routine LuaUIEventListener::LongPress(std::shared_ptr<PointerEvent> e) {
  co_await engine::Seconds{longClickInterval / 1000.0};
  // The release after a held press may still produce a click; this makes OnPointerClick drop it.
  isReturnClickHanlder = true;
  // The finger id is looked up now, against the touches present when the wait ends.
  CallDown(*e);
  if (isBigBtn) transform()->SetLocalScale(BigScale);
  // An empty corObj2 tells OnPointerUp that the hold has fired, so the release goes on to onUp and
  // the scale reset.
  corObj2.reset();
}

void LuaUIEventListener::OnPointerUp(PointerEvent& e) {
  // Released before the hold time: onDown has not run and the scale has not changed, so onUp and
  // the reset are skipped too.
  if (onLongClick && corObj2) {
    StopCoroutine(*corObj2);
    return;
  }
  if (onUp) onUp(&e, FingerId(e));
  if (isBigBtn) transform()->SetLocalScale(StartScale);
}

// ---------------------------------------------------------------------------------------------
// Drags.
void LuaUIEventListener::OnBeginDrag(PointerEvent& e) {
  ForwardGuard guard(forwarding_);
  if (!guard.entered()) return;
  if (onBeginDrag) onBeginDrag(&e);
  if (auto* sr = parSr.get()) {
    sr->OnBeginDrag(e);
    isDrag = true;
  }
  if (auto* item = parDragItem.get()) {
    item->OnBeginDrag(e);
    isDrag = true;
  }
  if (shieldClickOnDrag) isDrag = true;
}

void LuaUIEventListener::OnDrag(PointerEvent& e) {
  ForwardGuard guard(forwarding_);
  if (!guard.entered()) return;
  // The flag changes the number of arguments the script receives: the event alone, or the event
  // and the finger id.
  if (onDrag) {
    if (dragReturnFigureId) onDrag(&e, FingerId(e));
    else onDrag(&e);
  }
  if (auto* sr = parSr.get()) sr->OnDrag(e);
  if (auto* item = parDragItem.get()) item->OnDrag(e);
}

void LuaUIEventListener::OnEndDrag(PointerEvent& e) {
  ForwardGuard guard(forwarding_);
  if (!guard.entered()) return;
  if (onEndDrag) onEndDrag(&e);
  if (auto* sr = parSr.get()) {
    sr->OnEndDrag(e);
    isDrag = false;
  }
  if (auto* item = parDragItem.get()) {
    item->OnEndDrag(e);
    isDrag = false;
  }
  if (shieldClickOnDrag) isDrag = false;
}

void LuaUIEventListener::OnDrop(PointerEvent& e) {
  if (onDrop) onDrop(&e);
}

// ---------------------------------------------------------------------------------------------
void LuaUIEventListener::OnPointerEnter(PointerEvent&) {
  if (onEnter) onEnter(gameObject());
}
void LuaUIEventListener::OnPointerExit(PointerEvent&) {
  if (onExit) onExit(gameObject());
}
void LuaUIEventListener::OnSelect(engine::BaseEventData&) {
  if (onSelect) onSelect(gameObject());
}
void LuaUIEventListener::OnDeselect(engine::BaseEventData&) {
  if (onDeselect) onDeselect(gameObject());
}
void LuaUIEventListener::OnUpdateSelected(engine::BaseEventData&) {
  if (onUpdateSelect) onUpdateSelect(gameObject());
}

// Settings such as the intervals, scales and mode flags stay as copied; only callbacks and running
// state are dropped.
void LuaUIEventListener::AfterCopy(const engine::CopyMap& map) {
  // Lua functions, delegates and routines belong to the running program.
  onClickEmojiText.reset();
  onDelegateClick.reset();
  for (lua::LuaFunction* f : {&onClickPoint, &onClick, &onDoubleClick, &onDown, &onEnter, &onExit, &onUp, &onSelect,
                              &onDeselect, &onUpdateSelect, &onDrag, &onBeginDrag, &onEndDrag, &onDrop})
    *f = {};
  corObj = {};
  corObj2.reset();
  // A copied first stamp would make the copy's first click count as the second of a pair.
  m_firstTime = m_secondTime = Stamp{};
  isDrag = isReturnClickHanlder = forwarding_ = false;
  map.Remap(parSr);
  map.Remap(parDragItem);
}

// The Lua face calls this before it builds the class, so the names are registered before a script
// can reach a setter that adds these components.
void RegisterComponentTypes() {
  engine::ComponentRegistry::Register<LuaUIEventListener>("LuaUIEventListener");
  engine::ComponentRegistry::Register<UiSliderEvent>("UiSliderEvent");
  engine::ComponentRegistry::Register<UiToggleEvent>("UiToggleEvent");
}

}  // namespace Assets::Code::Core::UIEvent
