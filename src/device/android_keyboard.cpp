#include "device/android_keyboard.h"

namespace device {

AndroidKeyboard::AndroidKeyboard() : JavaClass(kClassName) {
  auto act = [this](auto fn) {
    return [this, fn](const JavaArgs& a) {
      fn(state, a);
      return JavaValue();
    };
  };
  SetStaticMethod("open", act([](State& s, const JavaArgs& a) {
    s.text = a.at(0).As<std::string>();
    s.visible = true;
    s.done = s.canceled = false;
  }));
  SetStaticMethod("close", act([](State& s, const JavaArgs&) {
    s.visible = false;
    s.done = true;
  }));
  SetStaticMethod("cancel", act([](State& s, const JavaArgs&) {
    s.visible = false;
    s.canceled = true;
  }));
  SetStaticMethod("isDone", [this](const JavaArgs&) { return JavaValue(state.done); });
  SetStaticMethod("isCanceled", [this](const JavaArgs&) { return JavaValue(state.canceled); });
  SetStaticMethod("isVisible", [this](const JavaArgs&) { return JavaValue(state.visible); });
  SetStaticMethod("getText", [this](const JavaArgs&) { return JavaValue(state.text); });
  SetStaticMethod("isActionPress", [this](const JavaArgs&) { return JavaValue(state.actionPress); });
  SetStaticMethod("updateActionPress", act([](State& s, const JavaArgs& a) { s.actionPress = a.at(0).AsBool(); }));
  SetStaticMethod("clearInputField", act([](State& s, const JavaArgs&) { s.text.clear(); }));
  SetStaticMethod("getTouchX", [this](const JavaArgs&) { return JavaValue(state.touchX); });
  SetStaticMethod("getTouchY", [this](const JavaArgs&) { return JavaValue(state.touchY); });
  SetStaticMethod("clearTouchPosition", act([](State& s, const JavaArgs&) { s.touchX = s.touchY = 0; }));
  SetStaticMethod("updateEditIndex", act([](State& s, const JavaArgs& a) { s.editIndex = a.at(0).AsInt(); }));
}

std::shared_ptr<AndroidKeyboard> AndroidKeyboard::Install() {
  auto k = std::make_shared<AndroidKeyboard>();
  JavaRuntime::RegisterClass(k);
  return k;
}

}  // namespace device
