/*
 * Binds the object, component and transform classes to Lua, each base ahead of the classes that
 * inherit from it. Every builder is a temporary whose chained calls write straight into the state,
 * so the entries outlive it. Member pointers are bound where one signature is enough; lambdas pin
 * down a single parameter list, since a pointer to a function carries no default arguments.
 * Entries that repeat a name within one class become overloads, told apart here by argument count.
 */
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Transform;

// A list of bindings, one entry a member: its length is the surface the scripts use.
void RegisterGameObjectClasses(LuaState& s) {
  // The argument count must match exactly: Instantiate(o, p) fits only the two-parameter entry and
  // Instantiate(o, p, false) only the last.
  ClassBuilder<Object>(s, "Object")
      .Property("name", &Object::GetName, &Object::SetName)
      .Method("GetInstanceID", &Object::GetInstanceID)
      .StaticFunction("Destroy", [](Object* o) { GameObject::Destroy(o); })
      .StaticFunction("DestroyImmediate", [](Object* o) { GameObject::DestroyImmediate(o); })
      .StaticFunction("DontDestroyOnLoad", [](Object* o) { GameObject::DontDestroyOnLoad(o); })
      .StaticFunction("Instantiate", [](GameObject* original) { return engine::Instantiate(original); })
      .StaticFunction("Instantiate",
                      [](GameObject* original, Transform* parent) { return engine::Instantiate(original, parent); })
      .StaticFunction("Instantiate", [](GameObject* original, Transform* parent, bool worldPositionStays) {
        // Only this overload passes the flag on; the shorter ones leave that choice to
        // engine::Instantiate.
        return engine::Instantiate(original, parent, worldPositionStays);
      });

  // Both factories register under "New" and are called with a dot: New("Crate") takes the string
  // version, New() the default name. A colon call would add the class table as an argument, so
  // New("Crate") would count two and fit neither.
  ClassBuilder<GameObject>(s, "GameObject")
      .Inherits<Object>()
      .Constructor([](const std::string& name) { return GameObject::Create(name); })
      .Constructor([]() { return GameObject::Create("New Game Object"); })
      .Property("tag", &GameObject::tag, &GameObject::SetTag)
      .Property("layer", &GameObject::layer, &GameObject::SetLayer)
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Property("transform", &GameObject::transform)
      .Method("SetActive", &GameObject::SetActive)
      .Method("CompareTag", [](const GameObject& g, const std::string& tag) { return g.CompareTag(tag); })
      .Method("GetComponent", [](const GameObject& g, const std::string& type) { return g.GetComponent(type); })
      .Method("AddComponent", [](GameObject& g, const std::string& type) { return g.AddComponent(type); })
      .StaticFunction("Find", [](const std::string& name) { return GameObject::Find(name); })
      .StaticFunction("FindWithTag", [](const std::string& tag) { return GameObject::FindWithTag(tag); })
      .StaticFunction("Destroy", [](Object* o) { GameObject::Destroy(o); })
      .StaticFunction("DestroyImmediate", [](Object* o) { GameObject::DestroyImmediate(o); });

  // Component names no setter for gameObject, so scripts can read the owner but not assign it.
  ClassBuilder<Component>(s, "Component")
      .Inherits<Object>()
      .Property("gameObject", &Component::gameObject)
      .Property("transform", &Component::transform)
      .Property("enabled", &Component::enabled, &Component::SetEnabled)
      .Method("GetComponent", [](const Component& c, const std::string& type) {
        // The search runs on the owning game object, so a component finds its siblings; without an
        // owner the result is a null pointer instead of a call through one.
        return c.gameObject() ? c.gameObject()->GetComponent(type) : nullptr;
      });

  // Assigning parent runs the same one-argument SetParent as the method. For the method, arguments
  // are counted after the receiver: t:SetParent(p, false) has three stack entries, 3 - 2 + 1 = 2
  // arguments, and so picks the overload with stays.
  ClassBuilder<Transform>(s, "Transform")
      .Inherits<Component>()
      .Property("position", &Transform::position, &Transform::SetPosition)
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("rotation", &Transform::rotation, &Transform::SetRotation)
      .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); })
      .Property("childCount", &Transform::childCount)
      .Property("forward", &Transform::forward)
      .Property("up", &Transform::up)
      .Property("right", &Transform::right)
      .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p); })
      .Method("SetParent", [](Transform& t, Transform* p, bool stays) { t.SetParent(p, stays); })
      .Method("GetChild", &Transform::GetChild)
      .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
      .Method("Translate", [](Transform& t, const glm::vec3& d) { t.Translate(d); })
      .Method("Rotate", [](Transform& t, const glm::vec3& e) { t.Rotate(e); })
      .Method("LookAt", [](Transform& t, const glm::vec3& p) { t.LookAt(p); })
      .Method("RotateAround", &Transform::RotateAround)
      .Method("TransformVector", &Transform::TransformVector)
      .Method("TransformPoint", &Transform::TransformPoint)
      .Method("InverseTransformPoint", &Transform::InverseTransformPoint);
}

}  // namespace lua
