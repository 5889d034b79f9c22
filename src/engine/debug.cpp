/*
 * Keeps drawn rays in one shared list, each stamped with game time and frame number. Recording and
 * listing both sweep out expired rays first, so no per-frame hook is needed.
 */
#include "engine/debug.h"

#include <algorithm>
#include <cstdint>

#include "engine/time.h"

namespace engine {

namespace {

struct Drawn {
  Debug::Ray ray;
  int64_t frame;
};

std::vector<Drawn>& Drawns() {
  static std::vector<Drawn> d;
  return d;
}

// A ray without a duration matches only the frame it was drawn in; one drawn at time 10 for 2
// seconds shows up to and including 12.
bool Showing(const Drawn& d) {
  if (d.ray.duration <= 0) return d.frame == Time::frameCount();
  return Time::time() <= d.ray.start + d.ray.duration;
}

// Rays drawn every frame would otherwise pile up for the whole run.
void DropExpired() {
  auto& d = Drawns();
  d.erase(std::remove_if(d.begin(), d.end(), [](const Drawn& x) { return !Showing(x); }), d.end());
}

}  // namespace

void Debug::DrawRay(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color, float duration) {
  DropExpired();
  Drawns().push_back({Ray{origin, direction, color, duration, Time::time()}, Time::frameCount()});
}

std::vector<Debug::Ray> Debug::rays() {
  DropExpired();
  std::vector<Ray> out;
  out.reserve(Drawns().size());
  for (const Drawn& d : Drawns()) out.push_back(d.ray);
  return out;
}

void Debug::Reset() { Drawns().clear(); }

}  // namespace engine
