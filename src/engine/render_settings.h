// The scene's render settings that the program switches. Nothing renders: the values are kept for
// the components and tests that read them. Main thread.
#pragma once

namespace engine {

class RenderSettings {
 public:
  // The scene's fog switch; off at start.
  static bool fog();
  static void SetFog(bool on);

  // Back to the start values (Player::Reset).
  static void Reset();
};

}  // namespace engine
