#pragma once
// Unit quaternion rotations. Angles are in degrees. A positive turn about an axis follows the
// left-hand rule of the engine's frame: about up, forward turns towards right.
#include <cmath>

#include "platform/math/vector3.h"

namespace tarmac {

struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Degrees about x, y and z, each in [0, 360), such that Euler(eulerAngles()) is this
  // rotation. x comes out in [0, 90] or [270, 360). Facing straight down or up (x = 90 or 270)
  // the roll about z cannot be told from the heading about y, and is reported as 0.
  Vector3 eulerAngles() const;
  Quaternion normalized() const { return Normalize(*this); }
  // Angle in [0, 180] and unit axis; the identity gives 0 about right.
  void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

  // Applies the z turn first, then x, then y: Euler(e) == y-turn * x-turn * z-turn.
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) {
    return Euler(Vector3{xDegrees, yDegrees, zDegrees});
  }
  // The axis need not be unit length; a zero axis gives the identity.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Turns forward onto `forward` and up as close to `up` as it can go. A zero `forward` gives
  // the identity; when `forward` is parallel to `up` the world up (or, looking straight up or
  // down, the world right axis) settles the roll instead.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // The shortest turn taking the direction of `from` onto that of `to`. Opposite directions
  // give a half turn about Vector3::AnyPerpendicular(from).
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees, [0, 180], of the turn from a to b.
  static float Angle(Quaternion a, Quaternion b);
  // A (near) zero quaternion is no rotation at all and becomes the identity.
  static Quaternion Normalize(Quaternion q);
  // The interpolations take the shorter way round and return unit quaternions.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Turns from `from` towards `to` by at most maxDegreesDelta, without overshooting.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

// Hamilton product: p * q turns by q first, then by p.
constexpr Quaternion operator*(Quaternion p, Quaternion q) {
  return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
          p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
          p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x,
          p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

// Rotates v by the unit quaternion q.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

// q and -q are the same rotation, so equality asks whether the two turn (almost) alike.
inline bool operator==(Quaternion a, Quaternion b) {
  return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}

}  // namespace tarmac
