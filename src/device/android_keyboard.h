// The native keyboard plugin class "com.vorel.keyboard.AndroidKeyboard", stood in on the Java
// side: its fourteen static methods over one keyboard state that tests (and a scripted player)
// change directly. Main thread.
#pragma once

#include <memory>
#include <string>

#include "device/java_bridge.h"

namespace device {

class AndroidKeyboard : public JavaClass {
 public:
  static constexpr const char* kClassName = "com.vorel.keyboard.AndroidKeyboard";

  struct State {
    bool visible = false, done = false, canceled = false, actionPress = false;
    std::string text;
    int touchX = 0, touchY = 0;
    int editIndex = 0;
  };

  AndroidKeyboard();
  static std::shared_ptr<AndroidKeyboard> Install();

  State state;
};

}  // namespace device
