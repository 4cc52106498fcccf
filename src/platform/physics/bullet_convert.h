#pragma once
// Between the engine's frame (left-handed: +x right, +y up, +z forward) and Bullet's
// right-handed one. Internal to the physics and vehicle sources: it includes Bullet.
//
// The conversion mirrors z: a point (x, y, z) is (x, y, -z) in Bullet. A mirror turns every
// rotation R into M R M; for a quaternion that keeps the angle and maps the axis (x, y, z) to
// (-x, -y, z), the same rule as for every axial vector (angular velocity, torque). Both
// conversions are their own inverse.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace tarmac {

inline btVector3 ToBullet(Vector3 v) { return {v.x, v.y, -v.z}; }
inline Vector3 FromBullet(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(-v.z())};
}

// Axial vectors: angular velocity, torque, angular impulse.
inline btVector3 AxialToBullet(Vector3 w) { return {-w.x, -w.y, w.z}; }
inline Vector3 AxialFromBullet(const btVector3& w) {
  return {static_cast<float>(-w.x()), static_cast<float>(-w.y()), static_cast<float>(w.z())};
}

inline btQuaternion ToBullet(Quaternion q) { return {-q.x, -q.y, q.z, q.w}; }
inline Quaternion FromBullet(const btQuaternion& q) {
  return {static_cast<float>(-q.x()), static_cast<float>(-q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}

inline btTransform ToBullet(Vector3 position, Quaternion rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

inline bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace tarmac
