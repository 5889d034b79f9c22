// LuaUtils: navigation.
#include "engine/game_object.h"
#include "engine/navmesh.h"
#include "engine/transform.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

namespace {

// The position is set after parenting, and as a world position, so it holds wherever the parent
// stands.
engine::Transform* ChildAt(const std::string& name, engine::GameObject* parent, const glm::vec3& position) {
  engine::GameObject* go = engine::GameObject::Create(name, parent).get();
  go->transform()->SetPosition(position);
  return go->transform();
}

}  // namespace

// The link and its two end points are siblings under one shared parent, so the end points do not
// go away with the returned object.
engine::GameObject* LuaUtils::AddOffMeshLink(const glm::vec3& startPoint, const glm::vec3& endPoint,
                                             const std::string& objName) {
  engine::GameObject* parent = engine::GameObject::Find("OffMeshLinkParent").get();
  // Created on the first call and found by name on later ones.
  if (!parent) parent = engine::GameObject::Create("OffMeshLinkParent").get();
  parent->transform()->SetPosition(glm::vec3(0.0f));

  engine::GameObject* linkObject = ChildAt(objName, parent, glm::vec3(0.0f))->gameObject();
  auto* link = linkObject->AddComponent<engine::OffMeshLink>();
  link->startTransform = engine::HandleOf(ChildAt(objName + "_Start", parent, startPoint));
  link->endTransform = engine::HandleOf(ChildAt(objName + "_End", parent, endPoint));
  // The link can be crossed from start to end only.
  link->biDirectional = false;
  link->area = 2;
  return linkObject;
}

// A missing agent is ignored; the vector is an offset, not a destination.
void LuaUtils::NavMeshAgentMoveByRelative(engine::NavMeshAgent* moveComponent, float x, float y, float z) {
  if (moveComponent) moveComponent->Move(glm::vec3(x, y, z));
}

}  // namespace Assets::Code::_Manager
