// Debug drawing. Nothing is drawn: a ray is recorded with its colour and how long it shows, and is
// forgotten once that time (game time) has passed. Main thread.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Debug {
 public:
  struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
    glm::vec4 color;
    float duration;  // seconds
    double start;    // game time it was drawn at
  };

  // A line from origin to origin + direction; a duration of 0 or less shows it for its frame only.
  static void DrawRay(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color = {1, 1, 1, 1},
                      float duration = 0);
  // The rays still showing now, oldest first.
  static std::vector<Ray> rays();
  static void Reset();
};

}  // namespace engine
