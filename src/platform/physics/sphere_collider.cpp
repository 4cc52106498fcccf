/*
 * Registers the ball collider's fields and hands out its settings as a ColliderShape that can be
 * compared with another.
 */
#include "platform/physics/sphere_collider.h"

namespace tarmac {

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
  t.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}
TARMAC_REGISTER(SphereCollider)

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  s.isTrigger = isTrigger;
  return s;
}

bool SphereCollider::ShapeIs(const ColliderShape& s) const {
  // Also checks the fields Shape() leaves unset, so a change to what Shape() fills in needs its
  // match here.
  return s.kind == ColliderShape::Kind::Sphere && s.center == center && s.radius == radius && s.isTrigger == isTrigger && s.size == Vector3() &&
         s.mesh == nullptr && s.meshVersion == 0;
}

}  // namespace tarmac
