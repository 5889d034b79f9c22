// The physics stand-in: colliders (boxes and spheres) on layers, and ray casts against them.
// Colliders register themselves while alive; everything runs on the main thread.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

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

class Collider : public Object {
 public:
  enum class Shape { Box, Sphere };

  // An axis-aligned box (center, full size) or a sphere (center, radius in size.x).
  static std::shared_ptr<Collider> CreateBox(const glm::vec3& center, const glm::vec3& size, int layer = 0);
  static std::shared_ptr<Collider> CreateSphere(const glm::vec3& center, float radius, int layer = 0);
  ~Collider() override;

  Shape shape() const { return shape_; }
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  int layer = 0;
  bool enabled = true;

  // Takes the collider out of every later cast.
  void Destroy() { MarkDestroyed(); }

  // Distance along the ray to this collider's surface, or a negative value when it misses.
  float Intersect(const Ray& ray, glm::vec3* normal) const;

 private:
  explicit Collider(Shape s) : Object("Collider"), shape_(s) {}
  Shape shape_;
};

namespace Physics {

// Nearest hit of the ray up to maxDistance against enabled colliders whose layer bit is in
// layerMask. A zero-length direction hits nothing.
bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit);
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask, RaycastHit* hit);
// Every live collider (tests and tools).
std::vector<std::shared_ptr<Collider>> Colliders();

}  // namespace Physics
}  // namespace engine
