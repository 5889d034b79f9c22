// LuaUtils: transforms by plain numbers, camera conversions and child lookups.
#include <stdexcept>
#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

namespace {

// The object an operation needs; the Lua error that the binding layer makes of the exception
// names the operation.
template <class T>
T& Need(T* obj, const char* what) {
  if (!obj) throw std::invalid_argument(std::string("no ") + what);
  return *obj;
}

void Out3(const glm::vec3& v, float& x, float& y, float& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}

void Out4(const glm::quat& q, float& x, float& y, float& z, float& w) {
  x = q.x;
  y = q.y;
  z = q.z;
  w = q.w;
}

}  // namespace

void LuaUtils::SetLocalPosition(engine::Transform* tr, float x, float y, float z, int changeFlag) {
  engine::Transform& t = Need(tr, "transform");
  if (changeFlag < 1 || changeFlag > 7) return;
  glm::vec3 p = t.localPosition();
  if (changeFlag & 4) p.x = x;
  if (changeFlag & 2) p.y = y;
  if (changeFlag & 1) p.z = z;
  t.SetLocalPosition(p);
}

void LuaUtils::SetPosition(engine::Transform* tr, float x, float y, float z) {
  Need(tr, "transform").SetPosition({x, y, z});
}

void LuaUtils::SetLocalScale(engine::Transform* tr, float x, float y, float z) {
  Need(tr, "transform").SetLocalScale({x, y, z});
}

void LuaUtils::SetLocalRotation(engine::Transform* tr, float x, float y, float z) {
  Need(tr, "transform").SetLocalEulerAngles({x, y, z});
}

void LuaUtils::SetRotation(engine::Transform* tr, float x, float y, float z) {
  Need(tr, "transform").SetEulerAngles({x, y, z});
}

void LuaUtils::SetLocalRotationQuatern(engine::Transform* trans, float x, float y, float z, float w) {
  if (trans) trans->SetLocalRotation(glm::quat(w, x, y, z));
}

void LuaUtils::SetRotationQuatern(engine::Transform* trans, float x, float y, float z, float w) {
  if (trans) trans->SetRotation(glm::quat(w, x, y, z));
}

void LuaUtils::GetPosition(engine::Transform* trans, float& x, float& y, float& z) {
  Out3(trans ? trans->position() : glm::vec3(0), x, y, z);
}

void LuaUtils::GetLocalPosition(engine::Transform* trans, float& x, float& y, float& z) {
  Out3(trans ? trans->localPosition() : glm::vec3(0), x, y, z);
}

void LuaUtils::GetRotation(engine::Transform* trans, float& x, float& y, float& z, float& w) {
  if (trans) Out4(trans->rotation(), x, y, z, w);
  else x = y = z = w = 0;
}

void LuaUtils::GetLocalRotation(engine::Transform* trans, float& x, float& y, float& z, float& w) {
  if (trans) Out4(trans->localRotation(), x, y, z, w);
  else x = y = z = w = 0;
}

void LuaUtils::GetEulerAngles(engine::Transform* trans, float& x, float& y, float& z) {
  Out3(trans ? trans->eulerAngles() : glm::vec3(0), x, y, z);
}

void LuaUtils::GetObjTransformForward(engine::Transform* trans, float& x, float& y, float& z) {
  Out3(trans ? trans->forward() : glm::vec3(0), x, y, z);
}

void LuaUtils::GetTransformVector(engine::Transform* trans, float x, float y, float z, float& returnx, float& returny,
                                  float& returnz) {
  Out3(trans ? trans->TransformVector({x, y, z}) : glm::vec3(0), returnx, returny, returnz);
}

void LuaUtils::WorldToViewportPoint(engine::Camera* cameraGo, float x, float y, float z, float& returnx,
                                    float& returny, float& returnz) {
  Out3(cameraGo ? cameraGo->WorldToViewportPoint({x, y, z}) : glm::vec3(0), returnx, returny, returnz);
}

void LuaUtils::ViewportToWorldPoint(engine::Camera* cameraGo, float x, float y, float z, float& returnx,
                                    float& returny, float& returnz) {
  Out3(cameraGo ? cameraGo->ViewportToWorldPoint({x, y, z}) : glm::vec3(0), returnx, returny, returnz);
}

void LuaUtils::LookAt(engine::Transform* trans, float x, float y, float z) {
  if (trans) trans->LookAt({x, y, z});
}

void LuaUtils::RotationWithPoint(engine::GameObject* rota, const glm::vec3& point, const glm::vec3& ang, float angle) {
  Need(rota, "scene object").transform()->RotateAround(point, ang, angle);
}

void LuaUtils::RotationWithPointByXYZ(engine::GameObject* rota, float x, float y, float z, const glm::vec3& ang,
                                      float angle) {
  Need(rota, "scene object").transform()->RotateAround({x, y, z}, ang, angle);
}

void LuaUtils::FollowTargetByUI(engine::Transform* tr, engine::Transform* trFollow, const glm::vec3& roleHeight) {
  engine::Camera* main = MainCamera.get();
  engine::Camera* ui = UICamera.get();
  if (!main || !ui) return;
  engine::Transform& target = Need(tr, "transform to place");
  engine::Transform& followed = Need(trFollow, "transform to follow");
  glm::vec3 screen = main->WorldToScreenPoint(followed.position() + roleHeight);
  glm::vec3 world = ui->ScreenToWorldPoint(screen);
  target.SetPosition({world.x, world.y, 1.0f});
}

void LuaUtils::ObjFollowMouse(engine::RectTransform* rectTr, engine::RectTransform* area,
                              const engine::PointerEvent& eventData) {
  engine::RectTransform& moved = Need(rectTr, "rectangle to move");
  engine::RectTransform& plane = Need(area, "area rectangle");
  glm::vec3 world;
  if (engine::RectTransform::ScreenPointToWorldPointInRectangle(&plane, eventData.position,
                                                                eventData.pressEventCamera.get(), world))
    moved.transform()->SetPosition(world);
}

engine::GameObject* LuaUtils::FindGo(engine::GameObject* go, const std::string& path) {
  engine::Transform* t = Need(go, "scene object").transform()->Find(path);
  if (!t) throw std::invalid_argument("no child \"" + path + "\" under \"" + go->GetName() + "\"");
  return t->gameObject();
}

engine::Transform* LuaUtils::FindTr(engine::GameObject* go, const std::string& path) {
  return Need(go, "scene object").transform()->Find(path);
}

engine::Object* LuaUtils::GetChild(engine::GameObject* obj, const std::string& name, const std::string& typeName) {
  if (!obj) return nullptr;
  engine::Transform* t = obj->transform()->Find(name);
  if (!t) return nullptr;
  if (typeName.empty()) return t->gameObject();
  return t->gameObject()->GetComponent(typeName);
}

void LuaUtils::SetActive(engine::Transform* tr, bool value) {
  engine::GameObject* go = Need(tr, "transform").gameObject();
  if (go->activeSelf() != value) go->SetActive(value);
}

void LuaUtils::SetPop(engine::GameObject* go) { Need(go, "scene object").transform()->SetAsLastSibling(); }

void LuaUtils::SetObjSibling(engine::GameObject* go, int index) {
  if (go && index >= 0) go->transform()->SetSiblingIndex(index);
}

int LuaUtils::GetSiblingIndex(engine::GameObject* go) { return go ? go->transform()->GetSiblingIndex() : -1; }

}  // namespace Assets::Code::_Manager
