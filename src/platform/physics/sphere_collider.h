#pragma once
// SphereCollider: a ball of `radius` centred at `center`; the radius grows with the largest
// axis of the object's scale.
#include "platform/physics/collider.h"

namespace tarmac {

class SphereCollider final : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;

  ColliderShape Shape() const override;
  bool ShapeIs(const ColliderShape& s) const override;
  static void Describe(TypeInfo<SphereCollider>& t);
};

}  // namespace tarmac
