/*
 * Copies the box's fields into a ColliderShape and compares them with one already built.
 */
#include "platform/physics/box_collider.h"

namespace tarmac {

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
  t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}
TARMAC_REGISTER(BoxCollider)

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  s.isTrigger = isTrigger;
  return s;
}

bool BoxCollider::ShapeIs(const ColliderShape& s) const {
  // Shape() leaves the radius and mesh fields at their defaults, so they must match too.
  return s.kind == ColliderShape::Kind::Box && s.center == center && s.size == size && s.isTrigger == isTrigger && s.radius == 0 &&
         s.mesh == nullptr && s.meshVersion == 0;
}

}  // namespace tarmac
