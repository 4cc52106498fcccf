#pragma once
// RayQuery: the nearest object along a segment, for the engine's ray casts and the cars' wheel
// rays. It walks Bullet's broadphase but meets boxes and balls exactly itself: Bullet's convex
// ray test loses the hit on large boxes far from their centre (a ground box of a few km). Only
// triangle meshes go to Bullet's own test. Internal: it includes Bullet.
#include <btBulletCollisionCommon.h>

namespace tarmac {

// Which objects a ray may hit.
class RayFilter {
 public:
  virtual ~RayFilter() = default;
  virtual bool Accept(const btBroadphaseProxy& proxy) const = 0;
};

struct RayQueryHit {
  const btCollisionObject* object = nullptr;
  btScalar fraction = 1;  // of the way from `from` to `to`
  btVector3 normal{0, 0, 0};  // unit, facing the ray's start
  int childIndex = -1;        // the compound child hit, -1 when the object is no compound
};

// False when nothing accepted lies on the segment. A ray that starts inside a box or ball
// does not hit it.
bool CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& filter,
             RayQueryHit& hit);

}  // namespace tarmac
