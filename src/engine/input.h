// Key input as the frame sees it: a key pressed between frames reads as gone down during the next
// frame only. The program's terminal driver and tests press keys; components read them. Main thread.
#pragma once

namespace engine {

enum class KeyCode { Escape = 27 };

class Input {
 public:
  // True during the frame after the key was pressed.
  static bool GetKeyDown(KeyCode key);
  // Presses a key now; it reads as down during the next frame.
  static void PressKey(KeyCode key);
  static void Reset();
};

}  // namespace engine
