#include "engine/input.h"

#include <map>

#include "engine/time.h"

namespace engine {

namespace {
std::map<KeyCode, int64_t>& Pressed() {
  static std::map<KeyCode, int64_t> pressed;
  return pressed;
}
}  // namespace

bool Input::GetKeyDown(KeyCode key) {
  auto it = Pressed().find(key);
  return it != Pressed().end() && it->second + 1 == Time::frameCount();
}

void Input::PressKey(KeyCode key) { Pressed()[key] = Time::frameCount(); }

void Input::Reset() { Pressed().clear(); }

}  // namespace engine
