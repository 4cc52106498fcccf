#include "platform/math/vector3.h"

#include <limits>

#include "platform/math/float_lanes.h"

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

SlerpArc::SlerpArc(Vector3 a, Vector3 b) : a_(a), b_(b) {
  lengthA_ = a.magnitude();
  lengthB_ = b.magnitude();
  if (lengthA_ <= Mathf::kNormalizeEpsilon || lengthB_ <= Mathf::kNormalizeEpsilon) {
    kind_ = Kind::Linear;
    return;
  }
  dirA_ = a / lengthA_;
  Vector3 dirB = b / lengthB_;
  // `across` is the part of dirB square to dirA, of length sin(angle). It is built from the
  // difference (nearly parallel) or the sum (nearly opposite) of the directions, which are
  // exact there, instead of from a dot product that has lost the small angle to rounding.
  float cosine;
  if (Vector3::Dot(dirA_, dirB) >= 0.0f) {
    Vector3 diff = dirB - dirA_;
    float oneMinusCos = 0.5f * diff.sqrMagnitude();
    cosine = 1.0f - oneMinusCos;
    across_ = diff + dirA_ * oneMinusCos;
  } else {
    Vector3 sum = dirA_ + dirB;
    float onePlusCos = 0.5f * sum.sqrMagnitude();
    cosine = onePlusCos - 1.0f;
    across_ = sum - dirA_ * onePlusCos;
  }
  sine_ = across_.magnitude();
  if (sine_ > kParallelSine) {
    kind_ = Kind::Arc;
    angle_ = std::atan2(sine_, cosine);
  } else if (cosine > 0.0f) {
    kind_ = Kind::Parallel;
    dirB_ = dirB;
  } else {
    kind_ = Kind::Opposite;
    across_ = Vector3::Cross(Vector3::AnyPerpendicular(dirA_), dirA_);
  }
}

Vector3 SlerpArc::At(float t) const {
  t = Mathf::Clamp01(t);
  Vector3 direction;
  switch (kind_) {
    case Kind::Linear:
      return Vector3::LerpUnclamped(a_, b_, t);
    case Kind::Arc: {
      float angle = angle_ * t;
      direction = dirA_ * std::cos(angle) + across_ * (std::sin(angle) / sine_);
      break;
    }
    case Kind::Parallel:
      direction = Vector3::LerpUnclamped(dirA_, dirB_, t);
      break;
    case Kind::Opposite: {
      float angle = Mathf::kPi * t;
      direction = dirA_ * std::cos(angle) + across_ * std::sin(angle);
      break;
    }
  }
  return Vector3::Normalize(direction) * Mathf::LerpUnclamped(lengthA_, lengthB_, t);
}

void SlerpArc::At(const float (&t)[4], Vector3 (&out)[4]) const {
  if (kind_ != Kind::Arc) {
    for (int l = 0; l < 4; ++l) out[l] = At(t[l]);
    return;
  }
  using lanes::F4;
  float c[4], s[4], clamped[4];
  for (int l = 0; l < 4; ++l) {
    clamped[l] = Mathf::Clamp01(t[l]);
    const float angle = angle_ * clamped[l];
    c[l] = std::cos(angle);
    s[l] = std::sin(angle);
  }
  const F4 tl = lanes::Load(clamped), cl = lanes::Load(c), q = lanes::Load(s) / lanes::Splat(sine_);
  const F4 x = lanes::Splat(dirA_.x) * cl + lanes::Splat(across_.x) * q;
  const F4 y = lanes::Splat(dirA_.y) * cl + lanes::Splat(across_.y) * q;
  const F4 z = lanes::Splat(dirA_.z) * cl + lanes::Splat(across_.z) * q;
  const F4 length = lanes::Sqrt(x * x + y * y + z * z);
  const int kept = lanes::Bits(length > lanes::Splat(Mathf::kNormalizeEpsilon));
  const F4 scale = lanes::Splat(lengthA_) + lanes::Splat(lengthB_ - lengthA_) * tl;
  const F4 nx = x / length, ny = y / length, nz = z / length;
  for (int l = 0; l < 4; ++l) {
    const Vector3 direction = (kept >> l) & 1 ? Vector3{nx[l], ny[l], nz[l]} : Vector3::zero();
    out[l] = direction * scale[l];
  }
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return SlerpArc(a, b).At(t); }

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
