#pragma once
// Three-component vector for positions, directions and scales. The frame is left-handed:
// +x right, +y up, +z forward.
#include <cassert>
#include <cmath>

#include "platform/math/mathf.h"

namespace tarmac {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const;

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

  bool operator==(const Vector3&) const = default;

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Cross(right, up) == forward, Cross(up, forward) == right: a positive turn about `a` moves
  // `b` towards Cross(a, b).
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // At or below Mathf::kNormalizeEpsilon in length the result is the zero vector.
  static Vector3 Normalize(Vector3 v);
  // Zero when `onNormal` is (numerically) the zero vector.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  static float Distance(Vector3 a, Vector3 b);
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t);
  // Turns the direction along the shorter great arc and interpolates the length linearly;
  // t is clamped. Opposite directions turn about AnyPerpendicular(a). A zero input has no
  // direction, so the result is the plain Lerp.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle(from, to), negative when the turn from `from` to `to` runs clockwise about `axis`
  // (i.e. against a positive turn about it).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  static Vector3 Min(Vector3 a, Vector3 b);
  static Vector3 Max(Vector3 a, Vector3 b);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Mirrors `direction` off a surface with unit normal `normal`.
  static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal);
  // A unit vector at right angles to v, chosen deterministically: the one nearest world up,
  // or nearest right when v is (close to) vertical. Half turns of opposite vectors use it so
  // that, for a level direction, they turn about up rather than roll over.
  static Vector3 AnyPerpendicular(Vector3 v);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }

inline Vector3 Vector3::normalized() const { return Normalize(*this); }

inline Vector3 Vector3::Normalize(Vector3 v) {
  float length = v.magnitude();
  return length > Mathf::kNormalizeEpsilon ? v / length : zero();
}

inline float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

constexpr Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
constexpr Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

inline Vector3 Vector3::Min(Vector3 a, Vector3 b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
inline Vector3 Vector3::Max(Vector3 a, Vector3 b) {
  return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

constexpr Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
  return direction - normal * (2.0f * Dot(normal, direction));
}

// Vector3::Slerp from a to b, with what does not depend on t worked out once: many points
// of one arc cost a sine and a cosine each. At(t) is Slerp(a, b, t), to the bit.
class SlerpArc {
 public:
  SlerpArc() = default;
  SlerpArc(Vector3 a, Vector3 b);
  Vector3 At(float t) const;
  // At of four parameters: the sines and cosines taken one by one as At takes them, the rest
  // four lanes at once in the same steps, so the same points to the bit.
  void At(const float (&t)[4], Vector3 (&out)[4]) const;

 private:
  enum class Kind { Linear, Arc, Parallel, Opposite };
  Kind kind_ = Kind::Linear;
  Vector3 a_, b_, dirA_, dirB_, across_;
  float lengthA_ = 0, lengthB_ = 0, sine_ = 0, angle_ = 0;
};

}  // namespace tarmac
