// The engine's global shader settings. Nothing renders here; the values are kept for whoever
// reads them. Main thread.
#pragma once

namespace engine {

class Shader {
 public:
  // The highest shader level of detail any material may use (the engine's "no limit" by default).
  static inline int globalMaximumLOD = 2147483647;
};

}  // namespace engine
