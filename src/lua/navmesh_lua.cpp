#include <tuple>

#include "engine/navmesh.h"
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
}

}  // namespace lua
