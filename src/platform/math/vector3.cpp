#include "platform/math/vector3.h"

#include <limits>

namespace tarmac {

namespace {
// Below this squared length a normal has no direction left to project onto.
constexpr float kMinSqrLength = std::numeric_limits<float>::min();
// Sine of the angle under which two directions count as parallel (or opposite) in Slerp: the
// rounding noise of a unit vector, below which no turning direction can be read.
constexpr float kParallelSine = 1e-7f;
}  // namespace

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sqrLength = onNormal.sqrMagnitude();
  if (sqrLength < kMinSqrLength) return zero();
  return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float lengthA = a.magnitude();
  float lengthB = b.magnitude();
  if (lengthA <= Mathf::kNormalizeEpsilon || lengthB <= Mathf::kNormalizeEpsilon) {
    return LerpUnclamped(a, b, t);
  }
  Vector3 dirA = a / lengthA;
  Vector3 dirB = b / lengthB;
  // `across` is the part of dirB square to dirA, of length sin(angle). It is built from the
  // difference (nearly parallel) or the sum (nearly opposite) of the directions, which are
  // exact there, instead of from a dot product that has lost the small angle to rounding.
  float cosine;
  Vector3 across;
  if (Dot(dirA, dirB) >= 0.0f) {
    Vector3 diff = dirB - dirA;
    float oneMinusCos = 0.5f * diff.sqrMagnitude();
    cosine = 1.0f - oneMinusCos;
    across = diff + dirA * oneMinusCos;
  } else {
    Vector3 sum = dirA + dirB;
    float onePlusCos = 0.5f * sum.sqrMagnitude();
    cosine = onePlusCos - 1.0f;
    across = sum - dirA * onePlusCos;
  }
  float sine = across.magnitude();

  Vector3 direction;
  if (sine > kParallelSine) {
    float angle = std::atan2(sine, cosine) * t;
    direction = dirA * std::cos(angle) + across * (std::sin(angle) / sine);
  } else if (cosine > 0.0f) {
    direction = LerpUnclamped(dirA, dirB, t);
  } else {
    Vector3 turn = Cross(AnyPerpendicular(dirA), dirA);
    float angle = Mathf::kPi * t;
    direction = dirA * std::cos(angle) + turn * std::sin(angle);
  }
  return Normalize(direction) * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  if (from.magnitude() <= Mathf::kNormalizeEpsilon || to.magnitude() <= Mathf::kNormalizeEpsilon) {
    return 0.0f;
  }
  // atan2 keeps full precision for small angles, where acos of a dot product rounds to 0.
  return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::kRad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float angle = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 toTarget = target - current;
  float distance = toTarget.magnitude();
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + toTarget * (maxDistanceDelta / distance);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sqrLength = v.sqrMagnitude();
  if (sqrLength <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqrLength));
}

Vector3 Vector3::AnyPerpendicular(Vector3 v) {
  Vector3 n = Normalize(v);
  // Projecting a reference that is far from n keeps the result well conditioned.
  Vector3 reference = std::fabs(n.y) < 0.99f ? up() : right();
  return Normalize(ProjectOnPlane(reference, n));
}

}  // namespace tarmac
