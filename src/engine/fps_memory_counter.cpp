/*
 * Counts frames and unscaled seconds in Update and, once an interval is full, turns them into the
 * reading that text() formats until the next one.
 */
#include "engine/fps_memory_counter.h"

#include <malloc.h>

#include <cstdio>

#include "engine/time.h"

namespace engine {

namespace {

int64_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<int64_t>(m.uordblks + m.hblkhd);
}

}  // namespace

std::string FPSMemoryCounter::text() const {
  char buf[64];
  if (showMemory)
    std::snprintf(buf, sizeof buf, "FPS %.1f Mem %.1f MB", fps_, static_cast<double>(memoryBytes_) / (1024.0 * 1024.0));
  else
    std::snprintf(buf, sizeof buf, "FPS %.1f", fps_);
  return buf;
}

void FPSMemoryCounter::Update() {
  ++frames_;
  elapsed_ += Time::unscaledDeltaTime();
  // The second test prevents a division by zero when the interval is 0 and no time has passed.
  if (elapsed_ < updateInterval || elapsed_ <= 0) return;
  // 15 frames over 0.5 s read as 30.
  fps_ = static_cast<float>(frames_ / elapsed_);
  memoryBytes_ = showMemory ? HeapInUse() : 0;
  frames_ = 0;
  elapsed_ = 0;
}

}  // namespace engine
