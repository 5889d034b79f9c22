// The FPS and memory overlay: a component on the scene object of its own name that measures the
// frame rate over an interval of unscaled time and, while its memory switch is on, the heap in use.
// Nothing is drawn; text() is the line it would show. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

namespace engine {

class FPSMemoryCounter : public Component {
 public:
  // The name of the overlay's scene object, by which the program finds it.
  static constexpr const char* ObjectName = "FPSMemoryCounter";

  bool showMemory = true;
  float updateInterval = 0.5f;  // seconds between readings

  // Frames per second over the last finished interval (0 before the first).
  float fps() const { return fps_; }
  // The heap in use at the last reading, in bytes (0 while the memory switch is off; also 0 under
  // the address sanitizer, whose allocator the C library cannot see).
  int64_t memoryBytes() const { return memoryBytes_; }
  // "FPS 30.0", and " Mem 12.3 MB" while the memory switch is on.
  std::string text() const;

  void Update() override;

 private:
  int frames_ = 0;
  double elapsed_ = 0;
  float fps_ = 0;
  int64_t memoryBytes_ = 0;
};

}  // namespace engine
