// Shaders by name and the engine's global shader settings. Nothing renders here: a shader is its
// name, found among the built-in ones the UI and the model fade use.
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
  static constexpr const char* kObjectAlpha = "Custom/Object_Alpha";

  explicit Shader(std::string name) : Object(std::move(name)) {}
  const std::string& name() const { return GetName(); }

  // The built-in shader of that name (one instance each), or null.
  static std::shared_ptr<Shader> Find(const std::string& name);
};

}  // namespace engine
