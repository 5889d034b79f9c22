// Shaders by name and the engine's global shader settings. Nothing renders here: a shader is its
// name, found among the ones the UI and the game's models use.
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {

class Shader : public Object {
 public:
  // The highest shader level of detail any material may use (the engine's "no limit" by default).
  static inline int globalMaximumLOD = 2147483647;

  static constexpr const char* kUIDefault = "UI/Default";
  static constexpr const char* kUIDefaultGray = "UI/DefaultGray";
  static constexpr const char* kUIDefaultETC1 = "UI/DefaultETC1";
  // The game's model shaders: see-through, drawn in the UI with a shadow, and the player's own.
  static constexpr const char* kObjectAlpha = "Custom/Object_Alpha";
  static constexpr const char* kObjectUIShadow = "Custom/Object_UIshadow";
  static constexpr const char* kMainPlayer = "Custom/MainPlayer";

  explicit Shader(std::string name) : Object(std::move(name)) {}
  const std::string& name() const { return GetName(); }

  // The shader of that name (one instance each): the UI's built-in ones and the game's model
  // shaders. Null for any other name.
  static std::shared_ptr<Shader> Find(const std::string& name);
};

}  // namespace engine
