/*
 * Keeps each object's place in the hierarchy and works out its world matrix and rotation on
 * demand. Only local position, rotation and scale are stored as truth; world setters convert to
 * local values through the parent. A change marks the transform and everything below it dirty, and
 * the next read of localToWorldMatrix rebuilds the cached values, pulling from the parent first.
 * Whatever changes local values or the parent must therefore call MarkDirty. An object is listed
 * either among its parent's children or among its scene's roots, and DetachFromParent and
 * SetParent keep those lists in step with parent_.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace tarmac {

// Goes on to the children even when this transform was dirty already, so listeners hear of every
// change and not just the first since the last read.
void Transform::MarkDirty() {
  hasChanged = true;
  dirty_ = true;
  for (TransformListener* l : listeners_) l->TransformChanged();
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::RemoveListener(TransformListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Transform::SetLocalPosition(Vector3 v) {
  localPosition_ = v;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  // Normalizing here stops rounding errors from piling up when rotations are multiplied onto each
  // other frame after frame.
  localRotation_ = q.normalized();
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 v) {
  localScale_ = v;
  MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
      // The recursion refreshes dirty ancestors on the way, and the parent's matrix stands on the
      // left so that local space is applied first.
      world_ = parent_->localToWorldMatrix() * local;
      worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return world_;
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return {m(0, 3), m(1, 3), m(2, 3)};
}

Quaternion Transform::rotation() const {
  // Called for its side effect: it brings worldRotation_ up to date.
  localToWorldMatrix();
  return worldRotation_;
}

// Multiplies the scales axis by axis up the chain and ignores rotation: a scale of 3 under a
// parent of 2 gives 6.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 v) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(v) : v);
}

// Undoes the parent's turn: under a parent turned 90 degrees about y, a world turn of 120 is
// stored as 30.
void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  return worldToLocalMatrix().MultiplyPoint3x4(p);
}

void Transform::Translate(Vector3 v, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(Vector3 euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // The offset from the point is turned, then the object itself by the same angle: (1, 0, 0)
  // turned 180 degrees about y around the origin lands on (-1, 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// Leaves the object in neither list and its scene pointer unchanged, which SetParent relies on
// when it then adds the object to the scene's roots.
void Transform::DetachFromParent() {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
  } else if (Scene* s = gameObject().scene()) {
    auto& roots = s->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &gameObject()), roots.end());
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    throw InvalidArgumentError("cannot parent '" + gameObject().Path() + "' under its own child");
  }
  // World values and the active state must be taken before detaching, while the old parent still
  // counts.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  bool wasActive = gameObject().activeInHierarchy();
  ++gameObject().engine().hierarchyRevision_;

  DetachFromParent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    gameObject().scene_ = parent->gameObject().scene();
  } else if (Scene* s = gameObject().scene()) {
    s->roots_.push_back(&gameObject());
  }
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
    // A parent scale of zero cannot be undone, so that axis gets 0 instead of a division by zero.
    // Otherwise a world scale of 6 under a parent of 2 gives a local 3.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    SetLocalScale({safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                   safeDiv(scale.z, parentScale.z)});
  }
  bool isActive = gameObject().activeInHierarchy();
  if (wasActive != isActive) gameObject().PropagateActivation(isActive);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Counts a transform as a child of itself, since the walk starts at this one.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::GetChild(int index) const {
  CheckIndex(index, childCount(), "child");
  return *children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
  }
  if (Scene* s = gameObject().scene()) {
    auto& roots = s->roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
  }
  return 0;
}

namespace {
template <class T>
void MoveTo(std::vector<T*>& list, T* item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts positions after the removal: moving a to 1 in [a, b, c] gives [b, a, c].
  // Clamping also lets SetAsLastSibling pass the full count.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  ++gameObject().engine().hierarchyRevision_;
  if (parent_) {
    MoveTo(parent_->children_, this, index);
  } else if (Scene* s = gameObject().scene()) {
    MoveTo(s->roots_, &gameObject(), index);
  }
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(parent_ ? parent_->childCount() : (gameObject().scene() ? gameObject().scene()->rootCount() : 0));
}

// Walks one name per level through direct children, taking the first match without going back to
// try a namesake. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject().name == head) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

}  // namespace tarmac
