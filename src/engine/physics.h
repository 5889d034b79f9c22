// The physics stand-in: box and sphere colliders (components, on their object's layer) and ray
// casts against them. A collider takes part while it is enabled on an active object. Main thread.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Collider;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Handle<Collider> collider;
};

class Collider : public Component {
 public:
  // Offset from the object's position, in the object's space.
  glm::vec3 center{0.0f};
  // The layer of the collider's object (0 when it has none).
  int layer() const;
  // Distance along a ray (unit direction) to the surface, or a negative value when it misses.
  virtual float Intersect(const Ray& ray, glm::vec3* normal) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  glm::vec3 WorldCenter() const;
  glm::vec3 WorldScale() const;
};

// An axis-aligned box of `size` (scaled with the object; rotation is not applied).
class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  float Intersect(const Ray& ray, glm::vec3* normal) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  float Intersect(const Ray& ray, glm::vec3* normal) const override;
};

namespace Physics {

// Nearest hit of the ray up to maxDistance against the colliders whose layer bit is in layerMask.
// A zero-length direction hits nothing.
bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit);
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask, RaycastHit* hit);
// The colliders that take part in casts now.
std::vector<Collider*> ActiveColliders();

}  // namespace Physics
}  // namespace engine
