#include <tuple>

#include "engine/navmesh.h"
#include "engine/transform.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

void RegisterNavMeshClass(LuaState& s) {
  // SamplePosition(source, hit placeholder, maxDistance, areaMask) -> found, position, distance.
  ClassBuilder<engine::NavMesh>(s, "NavMesh")
      .Constant("AllAreas", engine::NavMesh::AllAreas)
      .StaticFunction("SamplePosition",
                      [](const glm::vec3& source, LuaRef /*hit*/, float maxDistance, int areaMask) {
                        engine::NavMeshHit hit;
                        bool found = engine::NavMesh::SamplePosition(source, &hit, maxDistance, areaMask);
                        return std::make_tuple(found, hit.position, hit.distance);
                      })
      .StaticFunction("AddTriangle", [](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area) {
        engine::NavMesh::AddTriangle(a, b, c, area);
      })
      .StaticFunction("Clear", &engine::NavMesh::Clear);
  ClassBuilder<engine::NavMeshAgent>(s, "NavMeshAgent")
      .Inherits<engine::Component>()
      .Property("speed", &engine::NavMeshAgent::speed)
      .Property("stoppingDistance", &engine::NavMeshAgent::stoppingDistance)
      .Property("isStopped", &engine::NavMeshAgent::isStopped)
      .Property("destination", &engine::NavMeshAgent::destination,
                [](engine::NavMeshAgent& a, const glm::vec3& d) { a.SetDestination(d); })
      .Property("hasPath", &engine::NavMeshAgent::hasPath)
      .Property("remainingDistance", &engine::NavMeshAgent::remainingDistance)
      .Method("SetDestination", &engine::NavMeshAgent::SetDestination)
      .Method("Warp", &engine::NavMeshAgent::Warp)
      .Method("Move", &engine::NavMeshAgent::Move)
      .Method("ResetPath", &engine::NavMeshAgent::ResetPath);
  ClassBuilder<engine::OffMeshLink>(s, "OffMeshLink")
      .Property("startTransform", &engine::OffMeshLink::startTransform)
      .Property("endTransform", &engine::OffMeshLink::endTransform)
      .Property("biDirectional", &engine::OffMeshLink::biDirectional)
      .Property("area", &engine::OffMeshLink::area);
}

}  // namespace lua
