#pragma once
// Transform: position, rotation and scale of a game object relative to its parent, with the
// ordered children of the hierarchy. World values are derived from the chain of parents and
// cached until something in the chain changes.
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace tarmac {

enum class Space { World, Self };

// Told whenever a transform, or one of its parents, changes: whoever keeps state derived from
// a transform learns which ones moved without looking at every one.
class TransformListener {
 public:
  virtual void TransformChanged() = 0;

 protected:
  ~TransformListener() = default;
};

class Transform final : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 v);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 v);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  // Product of the scales up the chain; exact while no parent is rotated against a scaled child.
  Vector3 lossyScale() const;
  void SetPosition(Vector3 v);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(Vector3 v, Space space = Space::Self);
  void Rotate(Vector3 euler, Space space = Space::Self);
  void Rotate(Vector3 axis, float angle, Space space = Space::Self);
  // Turns about `axis` through the world point `point` by `angle` degrees, moving and rotating.
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

  Transform* parent() const { return parent_; }
  // Re-parents under `parent` (nullptr: the scene root). With worldPositionStays the world
  // frame is kept, else the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Finds a descendant by a path of child names joined with '/'; nullptr when none.
  Transform* Find(std::string_view path) const;

  // Set whenever this transform or one of its parents changes; cleared by whoever consumes it.
  bool hasChanged = false;
  // A listener is told of each change until it is removed; it must not add or remove
  // listeners from the call.
  void AddListener(TransformListener* listener) { listeners_.push_back(listener); }
  void RemoveListener(TransformListener* listener);

  static void Describe(TypeInfo<Transform>&) {}

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void DetachFromParent();

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::vector<TransformListener*> listeners_;
  mutable bool dirty_ = true;
  mutable Matrix4x4 world_;
  mutable Quaternion worldRotation_;
};

}  // namespace tarmac
