#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
std::vector<std::weak_ptr<Collider>>& Registry() {
  static std::vector<std::weak_ptr<Collider>> r;
  return r;
}

std::shared_ptr<Collider> Track(std::shared_ptr<Collider> c) {
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [](const auto& w) { return w.expired(); }), r.end());
  r.push_back(c);
  return c;
}
}  // namespace

std::shared_ptr<Collider> Collider::CreateBox(const glm::vec3& center, const glm::vec3& size, int layer) {
  std::shared_ptr<Collider> c(new Collider(Shape::Box));
  c->center = center;
  c->size = size;
  c->layer = layer;
  return Track(std::move(c));
}

std::shared_ptr<Collider> Collider::CreateSphere(const glm::vec3& center, float radius, int layer) {
  std::shared_ptr<Collider> c(new Collider(Shape::Sphere));
  c->center = center;
  c->size = glm::vec3(radius);
  c->layer = layer;
  return Track(std::move(c));
}

Collider::~Collider() = default;

float Collider::Intersect(const Ray& ray, glm::vec3* normal) const {
  if (shape_ == Shape::Sphere) {
    float r = size.x;
    glm::vec3 oc = ray.origin - center;
    float b = glm::dot(oc, ray.direction);
    float c = glm::dot(oc, oc) - r * r;
    float disc = b * b - c;
    if (disc < 0) return -1;
    float s = std::sqrt(disc);
    float t = -b - s;
    if (t < 0) t = -b + s;
    if (t < 0) return -1;
    *normal = glm::normalize(ray.GetPoint(t) - center);
    return t;
  }
  // Slab test against the axis-aligned box.
  glm::vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
  float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    float o = ray.origin[i], d = ray.direction[i];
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
  if (!(len > 0.0f)) return false;
  Ray ray{in.origin, in.direction / len};
  float best = std::numeric_limits<float>::infinity();
  std::shared_ptr<Collider> bestCollider;
  glm::vec3 bestNormal(0.0f);
  for (auto& c : Colliders()) {
    if (!c->enabled || c->IsDestroyed()) continue;
    if (c->layer < 0 || c->layer > 31 || !((static_cast<uint32_t>(layerMask) >> c->layer) & 1u)) continue;
    glm::vec3 n;
    float t = c->Intersect(ray, &n);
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
    hit->collider = bestCollider;
  }
  return true;
}

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask, RaycastHit* hit) {
  return Raycast(Ray{origin, direction}, maxDistance, layerMask, hit);
}

std::vector<std::shared_ptr<Collider>> Colliders() {
  std::vector<std::shared_ptr<Collider>> out;
  for (auto& w : Registry())
    if (auto c = w.lock()) out.push_back(std::move(c));
  return out;
}

}  // namespace Physics
}  // namespace engine
