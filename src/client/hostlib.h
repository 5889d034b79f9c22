// The host's additions to the Lua table `hostlib`: fast position reads and writes of scene
// objects as plain numbers, a ground-point query, a few small services, and the sub-tables
// `hostlib.Prefs` (the preference store) and `hostlib.Physics` (ray casts). Registered by the Lua
// host when it creates the state; called from Lua on the main thread.
#pragma once

#include <string>

#include "engine/physics.h"

namespace lua {
class LuaState;
}

class Hostlib {
 public:
  static inline float _sample_radius = 10000.0f;
  static inline float _raycastH = 200.0f;
  static inline int _forceSample = 0;
  static inline int _default_layer_mask = -1;
  static inline engine::Ray ray{glm::vec3(0.0f), glm::vec3(0.0f, -1.0f, 0.0f)};
  static inline glm::vec3 dstPosition{0.0f};

  // The ground point below (x, z): layer 15 by ray, else the navigation mesh near (x, y, z).
  static glm::vec3 RaycastSamplePos(float x, float y, float z);
  // The whole file as UTF-8 text (a byte-order mark selects UTF-16/32 and is dropped); empty when
  // there is no such file. Throws when the file exists and cannot be read.
  static std::string ReadFileText(const std::string& path);
  // Back to the start values (tests).
  static void Reset();
};

// Adds the host's members and sub-tables to `hostlib` of the state.
void RegisterHostlib(lua::LuaState& state);
