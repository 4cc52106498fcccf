#include "platform/math/quaternion.h"

namespace tarmac {

namespace {

// Below this sine of the 4D angle the rotations are as good as one and slerp's weights would
// divide by almost zero; a normalised lerp is then exact to float precision.
constexpr float kSameRotationSine = 1e-5f;
// Unit directions whose sum is shorter than the rounding noise of a unit vector (1e-7) are
// taken as exactly opposite.
constexpr float kOppositeSqrSum = 1e-14f;
// Below this cosine of x, eulerAngles treats the rotation as facing straight up or down: that
// close to the pole, rounding noise decides how a turn splits into heading and roll, and only
// their sum or difference is reliable.
constexpr float kPoleCosine = 1e-5f;

constexpr Quaternion Scaled(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
constexpr Quaternion Sum(Quaternion p, Quaternion q) { return {p.x + q.x, p.y + q.y, p.z + q.z, p.w + q.w}; }

// The rotation whose matrix has the given unit columns, by the largest-diagonal method so that
// no division is by a small number.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
  Vector3 half = degrees * (0.5f * Mathf::kDeg2Rad);
  Quaternion aboutX{std::sin(half.x), 0, 0, std::cos(half.x)};
  Quaternion aboutY{0, std::sin(half.y), 0, std::cos(half.y)};
  Quaternion aboutZ{0, 0, std::sin(half.z), std::cos(half.z)};
  return aboutY * aboutX * aboutZ;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = Normalize(*this);
  // Entries (row, column) of the rotation matrix, which equals Ry * Rx * Rz.
  float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  float m01 = 2.0f * (q.x * q.y - q.w * q.z);
  float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  float m21 = 2.0f * (q.y * q.z + q.w * q.x);
  float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

  float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float cosX = std::hypot(m10, m11);
  // atan2 rather than asin: exact near the poles and never NaN.
  float pitch = std::atan2(sinX, cosX);
  // Facing down (sinX > 0) the matrix fixes y - z, facing up it fixes y + z; both stay well
  // conditioned on their half of the sphere, right up to the pole.
  bool down = sinX >= 0.0f;
  float coupled = down ? std::atan2(m01 - m20, m00 + m21) : std::atan2(-(m01 + m20), m00 - m21);
  float yaw;
  float roll;
  if (cosX < kPoleCosine) {
    yaw = coupled;
    roll = 0.0f;
  } else {
    yaw = std::atan2(m02, m22);
    roll = down ? yaw - coupled : coupled - yaw;
  }
  return {Mathf::Repeat(pitch * Mathf::kRad2Deg, 360.0f), Mathf::Repeat(yaw * Mathf::kRad2Deg, 360.0f),
          Mathf::Repeat(roll * Mathf::kRad2Deg, 360.0f)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = Vector3::Normalize(axis);
  if (n == Vector3::zero()) return identity();
  float half = degrees * 0.5f * Mathf::kDeg2Rad;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // -q is the same rotation; the one with w >= 0 has the angle of at most a half turn.
  if (q.w < 0.0f) q = Scaled(q, -1.0f);
  Vector3 v{q.x, q.y, q.z};
  float sinHalf = v.magnitude();
  angleDegrees = 2.0f * std::atan2(sinHalf, q.w) * Mathf::kRad2Deg;
  axis = sinHalf > 0.0f ? v / sinHalf : Vector3::right();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = Vector3::Normalize(forward);
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Normalize(Vector3::Cross(Vector3::Normalize(up), f));
  if (r == Vector3::zero()) r = Vector3::Normalize(Vector3::Cross(Vector3::up(), f));
  if (r == Vector3::zero()) r = Vector3::right();
  // A nearly parallel hint leaves r with rounding noise along f; without it the basis would
  // not be orthonormal and forward would miss f.
  r = Vector3::Normalize(r - f * Vector3::Dot(r, f));
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = Vector3::Normalize(from);
  Vector3 b = Vector3::Normalize(to);
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  // The half-angle quaternion is (a x b, 1 + a.b) scaled to unit length. Written with the sum
  // s = a + b as (a x s, |s|^2 / 2) it keeps its precision when a and b are nearly opposite,
  // where s is small but exact and 1 + a.b would be mostly rounding.
  Vector3 s = a + b;
  float sqrSum = s.sqrMagnitude();
  if (sqrSum < kOppositeSqrSum) {
    Vector3 axis = Vector3::AnyPerpendicular(a);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  Vector3 c = Vector3::Cross(a, s);
  Quaternion q{c.x, c.y, c.z, 0.5f * sqrSum};
  return Scaled(q, 1.0f / std::sqrt(Dot(q, q)));
}

Quaternion Quaternion::Inverse(Quaternion q) {
  float sqrLength = Dot(q, q);
  if (sqrLength == 0.0f) return identity();
  return Scaled({-q.x, -q.y, -q.z, q.w}, 1.0f / sqrLength);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // Angle of the relative turn, via atan2 so that small angles keep their precision.
  Quaternion d = Inverse(a) * b;
  float sinHalf = Vector3{d.x, d.y, d.z}.magnitude();
  return 2.0f * std::atan2(sinHalf, std::fabs(d.w)) * Mathf::kRad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float length = std::sqrt(Dot(q, q));
  if (length < Mathf::kEpsilon) return identity();
  return Scaled(q, 1.0f / length);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = Scaled(b, -1.0f);
  Quaternion diff = Sum(b, Scaled(a, -1.0f));
  Quaternion sum = Sum(a, b);
  // The 4D angle between a and b from the chord lengths, which unlike acos of the dot product
  // needs no clamping and keeps its precision at both ends.
  float angle = 2.0f * std::atan2(std::sqrt(Dot(diff, diff)), std::sqrt(Dot(sum, sum)));
  float sine = std::sin(angle);
  if (sine < kSameRotationSine) return LerpUnclamped(a, b, t);
  float wa = std::sin((1.0f - t) * angle) / sine;
  float wb = std::sin(t * angle) / sine;
  return Normalize(Sum(Scaled(a, wa), Scaled(b, wb)));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = Scaled(b, -1.0f);
  return Normalize(Sum(Scaled(a, 1.0f - t), Scaled(b, t)));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle <= maxDegreesDelta || angle == 0.0f) return to;
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

}  // namespace tarmac
