// Input as the frame sees it. Keys: a key pressed between frames reads as gone down during the
// next frame only. Pointers: touches (in the order they began) and the mouse, changed by
// InputDriver; every action counts from the start of the next frame, so a call made during frame
// f is seen in frame f + 1. A touch is still listed, Ended, in its release frame; a release that
// would fall in the frame its press is first seen waits one frame. The mouse follows the first
// touch while there are touches. The program's terminal driver and tests press keys and drive
// pointers; components read them. Main thread.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {

enum class KeyCode { Escape = 27 };

// Numbered as the engine numbers them.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};
  glm::vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // True during the frame after the key was pressed.
  static bool GetKeyDown(KeyCode key);
  // Presses a key now; it reads as down during the next frame.
  static void PressKey(KeyCode key);

  static int touchCount();
  // The touch at index i (0 <= i < touchCount); a default touch otherwise.
  static Touch GetTouch(int index);
  // Pixels, origin bottom-left; z is 0.
  static glm::vec3 mousePosition();
  // Button 0 only: held, gone down this frame, gone up this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Whether a mouse has been used (a touch screen has none).
  static bool mousePresent();

  // The frame loop's side: applies the actions that fall due in the frame just begun.
  static void BeginFrame();
  // What was typed this frame (UTF-8).
  static const std::string& inputString();
  static void Reset();
};

// Scripted pointers: id -1 is the mouse (button 0), any other id a finger.
class InputDriver {
 public:
  static constexpr int Mouse = -1;
  static void Press(int id, float x, float y);
  static void Move(int id, float x, float y);
  static void Release(int id);
  // Presses in the next frame and releases in the one after.
  static void Tap(int id, float x, float y);
  // Types the text (UTF-8) in the next frame: Input::inputString gives it for that frame.
  static void Type(const std::string& text);
};

}  // namespace engine
