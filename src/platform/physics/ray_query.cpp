/*
 * Finds the nearest accepted object along a segment. CastRay clears the caller's hit, turns away
 * segments of almost no length and hands a Caster to the broadphase, which calls process with
 * candidates. Test then picks a routine by shape type and walks into compounds. The routines all
 * measure a hit as a fraction of the segment and pass it to Record, which keeps the smallest in
 * the caller's hit.
 */
#include "platform/physics/ray_query.h"

#include <cmath>

namespace tarmac {

namespace {

// Keeps references to the filter and the result, so it must not outlive the call that made it.
class Caster final : public btBroadphaseRayCallback {
 public:
  Caster(const btVector3& from, const btVector3& to, const RayFilter& filter, RayQueryHit& best)
      : from_(from), to_(to), filter_(filter), best_(best) {
    btVector3 d = to - from;
    length_ = d.length();
    // Needs a length above zero; CastRay turns shorter segments away before building a Caster.
    btVector3 n = d / length_;
    for (int i = 0; i < 3; ++i) {
      // An axis the ray does not move along gets a huge inverse instead of a division by zero. The
      // signs tell the broadphase which side of a bounding box the ray meets first on each axis.
      m_rayDirectionInverse[i] = n[i] == 0 ? BT_LARGE_FLOAT : 1 / n[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = length_;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (!filter_.Accept(*proxy)) return true;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    Test(o, o->getCollisionShape(), o->getWorldTransform(), -1);
    return true;
  }

 private:
  void Record(const btCollisionObject* o, btScalar fraction, const btVector3& normal, int child) {
    // On a tie the earlier hit stays. The object check lets a first hit at exactly 1, the starting
    // fraction, still count.
    if (fraction >= best_.fraction && best_.object) return;
    best_.object = o;
    best_.fraction = fraction;
    best_.normal = normal;
    best_.childIndex = child;
    m_lambda_max = fraction * length_;  // the broadphase need not look further
  }

  void Test(btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf, int child) {
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE: TestBox(o, static_cast<const btBoxShape*>(shape), xf, child); break;
      case SPHERE_SHAPE_PROXYTYPE: TestSphere(o, static_cast<const btSphereShape*>(shape), xf, child); break;
      case COMPOUND_SHAPE_PROXYTYPE: {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
          // Multiplying the poses puts the child in world space. With nested compounds the index
          // reported is that of the innermost one.
          Test(o, compound->getChildShape(i), xf * compound->getChildTransform(i), i);
        }
        break;
      }
      default: TestOther(o, shape, xf, child); break;
    }
  }

  // Slabs: the ray is inside the box between its last entry and its first exit.
  void TestBox(const btCollisionObject* o, const btBoxShape* box, const btTransform& xf, int child) {
    btVector3 half = box->getHalfExtentsWithMargin();
    btVector3 a = xf.invXform(from_);
    // Both ends are moved into the box's axes, so t still runs from 0 to 1 along the segment and
    // fractions compare across shapes.
    btVector3 d = xf.invXform(to_) - a;
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar exit = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
      // Parallel to this pair of faces: dividing would blow up, so the start is either outside the
      // slab, a miss, or the axis sets no limit.
      if (std::fabs(d[i]) < SIMD_EPSILON) {
        if (a[i] < -half[i] || a[i] > half[i]) return;
        continue;
      }
      btScalar t0 = (-half[i] - a[i]) / d[i];
      btScalar t1 = (half[i] - a[i]) / d[i];
      // Moving up the axis, the ray enters by the low face. With half 1, going from -3 to 1 gives
      // t0 = 2/4 = 0.5 and t1 = 4/4 = 1, so it enters at 0.5 with normal -1. Moving down, the two
      // swap and the normal is +1.
      btScalar face = -1;
      if (t0 > t1) {
        std::swap(t0, t1);
        face = 1;
      }
      if (t0 > enter) {
        enter = t0;
        axis = i;
        side = face;
      }
      exit = std::min(exit, t1);
      if (enter > exit) return;
    }
    if (axis < 0 || enter < 0 || enter > 1) return;  // started inside, or out of reach
    btVector3 n(0, 0, 0);
    n[axis] = side;
    Record(o, enter, xf.getBasis() * n, child);
  }

  void TestSphere(const btCollisionObject* o, const btSphereShape* sphere, const btTransform& xf, int child) {
    btScalar r = sphere->getRadius();
    btVector3 c = xf.getOrigin();
    btVector3 d = to_ - from_;
    btVector3 m = from_ - c;
    btScalar aa = d.dot(d);
    btScalar b = m.dot(d);
    // Solves aa*t^2 + 2*b*t + cc = 0; keeping b at half size cancels the usual 2 and 4. From x =
    // -3 to 1 at a unit ball on the origin: aa = 16, b = -12, cc = 8, disc = 16, and the nearer
    // root is (12 - 4) / 16 = 0.5.
    btScalar cc = m.dot(m) - r * r;
    if (cc < 0) return;  // started inside
    btScalar disc = b * b - aa * cc;
    if (disc < 0) return;
    btScalar t = (-b - std::sqrt(disc)) / aa;
    if (t < 0 || t > 1) return;
    Record(o, t, (from_ + d * t - c).normalized(), child);
  }

  void TestOther(btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf, int child) {
    btCollisionWorld::ClosestRayResultCallback cb(from_, to_);
    // Starting from the best fraction so far makes Bullet ignore anything farther away.
    cb.m_closestHitFraction = best_.object ? best_.fraction : 1;
    btTransform start(btQuaternion::getIdentity(), from_);
    btTransform end(btQuaternion::getIdentity(), to_);
    btCollisionWorld::rayTestSingle(start, end, o, shape, xf, cb);
    if (!cb.hasHit()) return;
    btVector3 n = cb.m_hitNormalWorld.normalized();
    // A triangle can be met from behind; flipping keeps the promise that normals face the ray's
    // start.
    if (n.dot(to_ - from_) > 0) n = -n;
    Record(o, cb.m_closestHitFraction, n, child);
  }

  btVector3 from_;
  btVector3 to_;
  btScalar length_ = 0;
  const RayFilter& filter_;
  RayQueryHit& best_;
};

}  // namespace

bool CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& filter,
             RayQueryHit& hit) {
  hit = RayQueryHit{};
  if ((to - from).length2() <= SIMD_EPSILON * SIMD_EPSILON) return false;
  Caster caster(from, to, filter, hit);
  world.getBroadphase()->rayTest(from, to, caster);
  return hit.object != nullptr;
}

}  // namespace tarmac
