#include "engine/navmesh.h"

#include <vector>

namespace engine {

namespace {

struct Triangle {
  glm::vec3 a, b, c;
  int area;
};

std::vector<Triangle>& Mesh() {
  static std::vector<Triangle> m;
  return m;
}

// Closest point on triangle abc to p (by the triangle's Voronoi regions).
glm::vec3 ClosestPoint(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  glm::vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  glm::vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

void NavMesh::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area) {
  Mesh().push_back({a, b, c, area});
}

void NavMesh::AddRectangle(float minX, float minZ, float maxX, float maxZ, float y, int area) {
  glm::vec3 p0(minX, y, minZ), p1(maxX, y, minZ), p2(maxX, y, maxZ), p3(minX, y, maxZ);
  AddTriangle(p0, p1, p2, area);
  AddTriangle(p0, p2, p3, area);
}

void NavMesh::Clear() { Mesh().clear(); }

int NavMesh::TriangleCount() { return static_cast<int>(Mesh().size()); }

bool NavMesh::SamplePosition(const glm::vec3& source, NavMeshHit* hit, float maxDistance, int areaMask) {
  NavMeshHit best;
  float bestDist = maxDistance;
  for (const Triangle& t : Mesh()) {
    if (t.area < 0 || t.area > 31 || !((static_cast<uint32_t>(areaMask) >> t.area) & 1u)) continue;
    glm::vec3 q = ClosestPoint(source, t.a, t.b, t.c);
    float d = glm::length(q - source);
    if (d <= bestDist) {
      bestDist = d;
      best = {q, d, t.area, true};
    }
  }
  if (hit) *hit = best;
  return best.hit;
}

}  // namespace engine
