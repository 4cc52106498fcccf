#pragma once
// What the parts of the physics world share: Bullet's tolerances as the engine sets them and
// small helpers of the membership, building and stepping code. Only the physics world includes it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"

namespace tarmac::physics_world_detail {

// Bullet keeps a margin inside boxes; small shapes need a smaller one or their corners round off.
constexpr btScalar kDefaultMargin = 0.04f;
// Below this a box side or a sphere radius is taken as this: Bullet cannot build flat shapes.
constexpr float kMinExtent = 0.001f;
// A child collider moved against its body by more than this is rebuilt into the compound.
constexpr float kRelativeMoveTolerance = 1e-5f;

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

inline float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Bullet's damping keeps (1 - d)^dt of the speed over a step; drag is meant as v' = v / (1 + drag dt).
inline btScalar DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

inline bool Near(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < kRelativeMoveTolerance * kRelativeMoveTolerance &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < kRelativeMoveTolerance;
}

inline std::string ObjectName(const Component& c) { return "'" + c.gameObject().Path() + "'"; }

inline bool IsSolid(const ColliderShape& s) { return !s.isTrigger && s.kind != ColliderShape::Kind::Mesh; }

}  // namespace tarmac::physics_world_detail
