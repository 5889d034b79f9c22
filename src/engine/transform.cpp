/*
 * Places objects in a tree and converts between local and world space. Only local values are
 * stored; world position, rotation, scale and matrices are recomputed through the parent chain on
 * each call, so moving a parent needs no update of its children. World setters convert into the
 * parent's space and write the local value. Reads of the local pose first bring in values from a
 * UI rectangle, if there is one, and position writes are passed on to it.
 */
#include "engine/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

namespace engine {

Transform::Transform() = default;

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  if (rect_) rect_->LocalPositionWritten(p);
}

void Transform::SyncFromRect() const { rect_->Drive(const_cast<Transform&>(*this)); }

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make the parent walks in root() and IsChildOf endless.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Log::Error("A transform cannot become a child of itself or of its descendants.", gameObject());
    return;
  }
  // The world pose has to be read before the parent changes, because it is computed through the
  // old parent.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
    // World scale 2 under a parent of scale 4 becomes local 0.5; where the parent's scale is zero
    // the world value is kept, avoiding a division by zero.
    for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? ws[i] / ps[i] : ws[i];
  }
  detail::World::Get().UpdateActive(gameObject());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts among the other siblings, since this one is already out: moving A of A, B, C
  // to 1 gives B, A, C. SetAsLastSibling passes one too many and is clamped to the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty names are skipped, so "/A//B" means "A/B" and an empty path returns this transform.
    // Below, the first child with the name is taken, without trying later ones of the same name.
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (!c->IsDestroyed() && c->gameObject()->GetName() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1), localPosition()) * glm::mat4_cast(localRotation()) *
                glm::scale(glm::mat4(1), localScale());
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  glm::vec3 s = localScale();
  glm::vec3 inv;
  for (int i = 0; i < 3; ++i) inv[i] = s[i] != 0 ? 1 / s[i] : 0;
  // The factors of localToWorldMatrix inverted, in reverse order; the conjugate equals the inverse
  // because the rotation has unit length.
  glm::mat4 m = glm::scale(glm::mat4(1), inv) * glm::mat4_cast(glm::conjugate(localRotation())) *
                glm::translate(glm::mat4(1), -localPosition());
  return parent_ ? m * parent_->worldToLocalMatrix() : m;
}

glm::vec3 Transform::position() const {
  return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition(), 1)) : localPosition();
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1)) : p);
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation() : localRotation(); }

void Transform::SetRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale() : localScale(); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}

void Transform::Translate(const glm::vec3& delta, bool relativeToSelf) {
  SetPosition(position() + (relativeToSelf ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf) {
  glm::quat q = FromEuler(eulerDegrees);
  if (relativeToSelf) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    SetLocalRotation(localRotation() * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float angle) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  glm::quat q = glm::angleAxis(glm::radians(angle), glm::normalize(axis));
  // With the point at the origin, axis y and 90 degrees, (0, 0, 1) moves to (1, 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  glm::vec3 dir = worldPoint - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

glm::quat Transform::FromEuler(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

namespace {
float Wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  // -90 has become 270 by now; a tiny negative plus 360 can round to exactly 360, which must
  // become 0.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}
}  // namespace

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near x = 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y takes the
  // whole turn. As asin stays within those limits, (100, 0, 0) reads back as (80, 180, 180).
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 u = up;
  // An up parallel to forward leaves the sideways axis undefined, so another is substituted: y,
  // unless forward is itself close to vertical.
  if (std::abs(glm::dot(glm::normalize(up), f)) > 0.9999f) u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::quatLookAtLH(f, u));
}

}  // namespace engine
