// Two ready-made tasks on the shared routine host: a call after a delay and a call on the next frame.
#pragma once

#include <functional>

#include "core/my_coroutine.h"

class CoroutineManager {
 public:
  using CallBack = std::function<void()>;
  // Waits `seconds` of game time, then calls the callback once.
  static MyCoroutine WaitForSeconds(CallBack callback, float seconds, bool autoStart);
  // Waits one frame, then calls the callback once.
  static MyCoroutine WaitForNextFrame(CallBack callback, bool autoStart);
};
