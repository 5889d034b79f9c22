// The navigation-mesh stand-in: walkable triangles with area numbers, the nearest point of the
// mesh to a position within a radius, agents that walk on it, and off-mesh links (kept, not
// walked). Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Transform;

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

// An agent that walks its object towards a destination on the mesh: straight towards the mesh
// point nearest the destination, at `speed` units a second, in the frame callback.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float stoppingDistance = 0.0f;
  bool isStopped = false;
  // How far from a given point the mesh is searched for the nearest point.
  float sampleRadius = 10.0f;

  // False (and nothing changes) when no mesh point is near the destination.
  bool SetDestination(const glm::vec3& target);
  const glm::vec3& destination() const { return destination_; }
  bool hasPath() const { return hasPath_; }
  float remainingDistance() const;
  // Moves the object onto the mesh point nearest position; false when there is none.
  bool Warp(const glm::vec3& position);
  // Moves the object by `offset`, kept on the mesh: it ends on the mesh point nearest its position
  // plus the offset, so a move off the mesh stops on the edge nearest the aim (the stand-in does
  // not trace the way there: on a mesh of several pieces that point may lie on another piece).
  // Nothing moves for an agent with no mesh point within sampleRadius. A path keeps its destination.
  void Move(const glm::vec3& offset);
  void ResetPath() { hasPath_ = false; }

  void Update() override;

 private:
  glm::vec3 destination_{0.0f};
  bool hasPath_ = false;
};

// A link between two points the mesh does not join (a jump, a ladder), walked from start to end
// and, when biDirectional, back; `area` is its navigation area number.
class OffMeshLink : public Component {
 public:
  Handle<Transform> startTransform;
  Handle<Transform> endTransform;
  bool biDirectional = true;
  int area = 0;

  // Ends inside the copied tree move to their copies.
  void AfterCopy(const CopyMap& map) override;
};

}  // namespace engine
