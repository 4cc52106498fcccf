#pragma once
// BoxCollider: a box of `size` centred at `center`, both in the object's own axes and scaled
// with the object.
#include "platform/physics/collider.h"

namespace tarmac {

class BoxCollider final : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one();

  ColliderShape Shape() const override;
  bool ShapeIs(const ColliderShape& s) const override;
  static void Describe(TypeInfo<BoxCollider>& t);
};

}  // namespace tarmac
