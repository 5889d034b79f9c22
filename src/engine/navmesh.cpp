/*
 * Holds one process-wide list of triangles and answers nearest-point queries by scanning all of
 * it. SetDestination, Warp and Move snap their points to the mesh through SamplePosition, while
 * Update walks straight at the stored destination without asking the mesh again. Changing the mesh
 * therefore does not alter a path already set.
 */
#include "engine/navmesh.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/time.h"
#include "engine/transform.h"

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

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment of zero length would divide by zero below.
  if (len2 <= 0) return a;
  // The clamp keeps the point between the ends: for a segment from x=0 to x=4 and p at x=6, 24/16
  // gives 1.5, which becomes 1, the end b.
  float t = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Closest point on triangle abc to p: the projection onto its plane when that falls inside,
// else the nearest point of its edges. (Projecting keeps flat meshes exact.)
glm::vec3 ClosestPoint(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float n2 = glm::dot(n, n);
  // A triangle with no area has a zero normal and no usable plane, so only its edges are tried.
  if (n2 > 0) {
    glm::vec3 unit = n / std::sqrt(n2);
    glm::vec3 q = p - unit * glm::dot(p - a, unit);
    // q is inside when it lies on the inner side of all three edges. Reversing the winding flips
    // both n and the edge products, so either order of corners works.
    bool inside = glm::dot(glm::cross(b - a, q - a), n) >= 0 && glm::dot(glm::cross(c - b, q - b), n) >= 0 &&
                  glm::dot(glm::cross(a - c, q - c), n) >= 0;
    if (inside) return q;
  }
  glm::vec3 best = ClosestOnSegment(p, a, b);
  for (const glm::vec3& cand : {ClosestOnSegment(p, b, c), ClosestOnSegment(p, c, a)})
    if (glm::dot(cand - p, cand - p) < glm::dot(best - p, best - p)) best = cand;
  return best;
}

}  // namespace

void NavMesh::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area) {
  Mesh().push_back({a, b, c, area});
}

void NavMesh::AddRectangle(float minX, float minZ, float maxX, float maxZ, float y, int area) {
  // Both triangles share the diagonal p0 to p2, which leaves no gap between them.
  glm::vec3 p0(minX, y, minZ), p1(maxX, y, minZ), p2(maxX, y, maxZ), p3(minX, y, maxZ);
  AddTriangle(p0, p1, p2, area);
  AddTriangle(p0, p2, p3, area);
}

void NavMesh::Clear() { Mesh().clear(); }

int NavMesh::TriangleCount() { return static_cast<int>(Mesh().size()); }

bool NavMesh::SamplePosition(const glm::vec3& source, NavMeshHit* hit, float maxDistance, int areaMask) {
  NavMeshHit best;
  // Starting at maxDistance makes the limit inclusive; at equal distances the triangle added later
  // wins.
  float bestDist = maxDistance;
  for (const Triangle& t : Mesh()) {
    // The range test comes first because shifting a 32-bit value by a negative count or by more
    // than 31 is undefined. AllAreas (-1) turns into 32 set bits, while a mask of 4 accepts only
    // area 2.
    if (t.area < 0 || t.area > 31 || !((static_cast<uint32_t>(areaMask) >> t.area) & 1u)) continue;
    glm::vec3 q = ClosestPoint(source, t.a, t.b, t.c);
    float d = glm::length(q - source);
    if (d <= bestDist) {
      bestDist = d;
      best = {q, d, t.area, true};
    }
  }
  // Written on failure too, so an earlier result in the caller's variable is replaced by an empty
  // one.
  if (hit) *hit = best;
  return best.hit;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(target, &hit, sampleRadius, NavMesh::AllAreas)) return false;
  destination_ = hit.position;
  hasPath_ = true;
  return true;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath_ || !transform()) return 0.0f;
  return glm::length(destination_ - transform()->position());
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(position, &hit, sampleRadius, NavMesh::AllAreas)) return false;
  if (transform()) transform()->SetPosition(hit.position);
  hasPath_ = false;
  return true;
}

void NavMeshAgent::Move(const glm::vec3& offset) {
  if (!transform()) return;
  glm::vec3 from = transform()->position();
  NavMeshHit hit;
  // Only checks that the agent is near the mesh; the hit is overwritten by the next query, which
  // searches without a practical distance limit.
  if (!NavMesh::SamplePosition(from, &hit, sampleRadius, NavMesh::AllAreas)) return;
  if (NavMesh::SamplePosition(from + offset, &hit, std::numeric_limits<float>::max(), NavMesh::AllAreas))
    transform()->SetPosition(hit.position);
}

void NavMeshAgent::Update() {
  if (!hasPath_ || isStopped || !transform()) return;
  glm::vec3 pos = transform()->position();
  glm::vec3 to = destination_ - pos;
  float dist = glm::length(to);
  float step = speed * Time::deltaTime();
  // At speed 3.5 and a 0.1 s frame the step is 0.35, so 0.3 left to go counts as arrival and
  // cannot overshoot. With a stoppingDistance of 0 or more, a zero distance also ends here, before
  // the division below.
  if (dist <= std::max(stoppingDistance, step)) {
    // Inside the stopping distance the agent stays where it is; otherwise the last step lands
    // exactly on the destination.
    transform()->SetPosition(dist <= stoppingDistance ? pos : destination_);
    hasPath_ = false;
    return;
  }
  transform()->SetPosition(pos + to / dist * step);
}

void OffMeshLink::AfterCopy(const CopyMap& map) {
  map.Remap(startTransform);
  map.Remap(endTransform);
}

}  // namespace engine
