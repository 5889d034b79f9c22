/*
 * Colliders join a shared list when enabled and leave it when disabled. A cast takes a filtered
 * copy of that list, drops layers outside the mask and asks each remaining collider for its
 * distance along the ray. Raycast normalises the direction first, because both shapes' distance
 * formulas depend on a unit vector.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace engine {

namespace {
std::vector<Collider*>& Enabled() {
  static std::vector<Collider*> list;
  return list;
}
}  // namespace

int Collider::layer() const { return gameObject() ? gameObject()->layer() : 0; }

void Collider::OnEnable() {
  auto& l = Enabled();
  // The list holds non-owning pointers; the search keeps a repeated enable from listing a collider
  // twice.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Collider::OnDisable() {
  auto& l = Enabled();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

glm::vec3 Collider::WorldCenter() const {
  return transform() ? transform()->TransformPoint(center) : center;
}

glm::vec3 Collider::WorldScale() const { return transform() ? glm::abs(transform()->lossyScale()) : glm::vec3(1.0f); }

float SphereCollider::Intersect(const Ray& ray, glm::vec3* normal) const {
  glm::vec3 s = WorldScale();
  // The largest axis scale applies, so the shape stays a sphere: radius 0.5 at scale (1, 2, 3)
  // becomes 1.5.
  float r = radius * std::max(s.x, std::max(s.y, s.z));
  glm::vec3 c = WorldCenter();
  glm::vec3 oc = ray.origin - c;
  float b = glm::dot(oc, ray.direction);
  // From z = -2 along +z at a sphere of radius 0.5 around the origin, b = -2, disc = 0.25 and t =
  // 1.5.
  float disc = b * b - (glm::dot(oc, oc) - r * r);
  if (disc < 0) return -1;
  float root = std::sqrt(disc);
  float t = -b - root;
  // A negative near root with a positive far root means the ray starts inside; the exit point is
  // reported.
  if (t < 0) t = -b + root;
  if (t < 0) return -1;
  *normal = glm::normalize(ray.GetPoint(t) - c);
  return t;
}

float BoxCollider::Intersect(const Ray& ray, glm::vec3* normal) const {
  glm::vec3 half = size * WorldScale() * 0.5f;
  glm::vec3 c = WorldCenter();
  glm::vec3 lo = c - half, hi = c + half;
  // Slab test; a ray starting inside reports distance 0.
  float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    float o = ray.origin[i], d = ray.direction[i];
    // Parallel to this slab: dividing by d would be meaningless, so only the origin's position
    // decides.
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[i] || o > hi[i]) return -1;
      continue;
    }
    float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    // The last slab entered gives distance and normal. From x = -5 along +x at a box spanning -1
    // to 1, t1 = 4 and the normal is -x; starting inside leaves it zero.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return -1;
  }
  glm::vec3 n(0.0f);
  if (axis >= 0) n[axis] = sign;
  *normal = n;
  return tmin;
}

namespace Physics {

bool Raycast(const Ray& in, float maxDistance, int layerMask, RaycastHit* hit) {
  float len = glm::length(in.direction);
  // Written as a negation so that a NaN length is rejected too.
  if (!(len > 0.0f)) return false;
  Ray ray{in.origin, in.direction / len};
  float best = std::numeric_limits<float>::infinity();
  Collider* bestCollider = nullptr;
  glm::vec3 bestNormal(0.0f);
  for (Collider* c : ActiveColliders()) {
    int layer = c->layer();
    if (layer < 0 || layer > 31 || !((static_cast<uint32_t>(layerMask) >> layer) & 1u)) continue;
    glm::vec3 n;
    float t = c->Intersect(ray, &n);
    // The strict comparison with best keeps the collider listed first when distances tie.
    if (t >= 0 && t <= maxDistance && t < best) {
      best = t;
      bestCollider = c;
      bestNormal = n;
    }
  }
  if (!bestCollider) return false;
  if (hit) {
    hit->point = ray.GetPoint(best);
    hit->normal = bestNormal;
    hit->distance = best;
    hit->collider = HandleOf(bestCollider);
  }
  return true;
}

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask, RaycastHit* hit) {
  return Raycast(Ray{origin, direction}, maxDistance, layerMask, hit);
}

std::vector<Collider*> ActiveColliders() {
  std::vector<Collider*> out;
  for (Collider* c : Enabled())
    if (!c->IsDestroyed() && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

}  // namespace Physics
}  // namespace engine
