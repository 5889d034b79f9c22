// The navigation-mesh stand-in: walkable triangles with area numbers, and the nearest point of
// the mesh to a position within a radius. Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct NavMeshHit {
  glm::vec3 position{0.0f};
  float distance = 0.0f;
  int area = 0;
  bool hit = false;
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  static void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area = 0);
  // Two triangles: a flat walkable rectangle at height y.
  static void AddRectangle(float minX, float minZ, float maxX, float maxZ, float y, int area = 0);
  static void Clear();
  static int TriangleCount();

  // The point of the mesh nearest to source within maxDistance, over the areas whose bit is in
  // areaMask. False (and hit->hit false) when there is none.
  static bool SamplePosition(const glm::vec3& source, NavMeshHit* hit, float maxDistance, int areaMask);
};

}  // namespace engine
