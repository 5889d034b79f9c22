// Position, rotation and scale of a scene object and its place in the ordered hierarchy.
// Engine conventions over GLM: y up, z forward, left-handed; Euler angles in degrees, applied
// z, then x, then y. Every object has exactly one, created with it. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

class RectTransform;

class Transform : public Component {
 public:
  Transform();

  Transform* parent() const { return parent_; }
  Transform* root() const;
  // Moves under `parent` (null: to the root); with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;
  // A descendant by path of names ("A/B/C"), or null.
  Transform* Find(std::string_view path) const;

  // On an object with a UI rectangle, x and y of the local position follow the rectangle (and a
  // root canvas sets the whole pose); they are brought up to date on every read.
  const glm::vec3& localPosition() const {
    Sync();
    return localPosition_;
  }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& localRotation() const {
    Sync();
    return localRotation_;
  }
  void SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
  const glm::vec3& localScale() const {
    Sync();
    return localScale_;
  }
  void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
  glm::vec3 localEulerAngles() const { return ToEuler(localRotation()); }
  void SetLocalEulerAngles(const glm::vec3& e) { localRotation_ = FromEuler(e); }

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const glm::vec3& e) { SetRotation(FromEuler(e)); }
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::mat4 localToWorldMatrix() const;
  // The inverse of localToWorldMatrix, except that an axis scaled to zero maps to zero (never to
  // infinity or NaN): a flattened object still gives usable local points.
  glm::mat4 worldToLocalMatrix() const;
  // The UI rectangle beside this transform, or null.
  RectTransform* rectTransform() const { return rect_; }
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
  // A local vector in world space: rotated and scaled through the hierarchy, not moved.
  glm::vec3 TransformVector(const glm::vec3& v) const { return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0)); }

  void Translate(const glm::vec3& delta, bool relativeToSelf = true);
  // Rotates by Euler degrees about the local axes (relativeToSelf) or the world axes.
  void Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf = true);
  // Turns the object about the world axis through the world point by `angle` degrees (position
  // and rotation); a zero axis leaves it as it is.
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float angle);
  // Turns the forward axis towards a world point.
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // The engine's Euler conventions: degrees, applied z, x, y; angles read back in [0, 360).
  static glm::quat FromEuler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& q);
  // A rotation whose forward axis is `forward` and whose up axis leans towards `up`.
  static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

 private:
  friend class GameObject;
  friend class RectTransform;
  friend class detail::World;
  void Sync() const {
    if (rect_) SyncFromRect();
  }
  void SyncFromRect() const;

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  RectTransform* rect_ = nullptr;
  // Mutable: a rectangle derives them on read.
  mutable glm::vec3 localPosition_{0, 0, 0};
  mutable glm::quat localRotation_{1, 0, 0, 0};
  mutable glm::vec3 localScale_{1, 1, 1};
};

}  // namespace engine
