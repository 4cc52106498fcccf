#pragma once
// Scalar helpers shared by the vector, rotation and colour types. Angles are in degrees.
#include <cmath>
#include <type_traits>

namespace tarmac::Mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Relative tolerance of Approximately: a few float steps, so values that should be equal but
// took different rounding paths still compare equal.
inline constexpr float kEpsilon = 1e-6f;
// A vector this short or shorter has no usable direction and normalises to zero. Gameplay
// code relies on this exact cut-off (e.g. a kart at rest has no heading).
inline constexpr float kNormalizeEpsilon = 1e-5f;

// Accepts mixed argument types so that `Clamp(speed, 0, kMax)` works for a float speed.
template <typename T, typename L, typename H>
  requires std::is_arithmetic_v<T> && std::is_arithmetic_v<L> && std::is_arithmetic_v<H>
constexpr std::common_type_t<T, L, H> Clamp(T value, L min, H max) {
  using R = std::common_type_t<T, L, H>;
  if (static_cast<R>(value) < static_cast<R>(min)) return static_cast<R>(min);
  if (static_cast<R>(value) > static_cast<R>(max)) return static_cast<R>(max);
  return static_cast<R>(value);
}

constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// An empty range has no position within it; 0 keeps callers free of a division by zero.
constexpr float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

// Wraps t into [0, length). The upper end is excluded even where rounding would reach it, so
// wrapped angles never read 360. A non-positive length gives 0.
inline float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = std::fmod(t, length);
  if (r < 0.0f) r += length;
  return r >= length ? 0.0f : r;
}

// Shortest signed turn from a to b, in (-180, 180]. A half turn always reads +180 so that the
// result does not depend on which side rounding falls.
inline float DeltaAngle(float a, float b) {
  float d = Repeat(b - a, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

// Zero counts as positive: a value at rest still has a side to push towards.
constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

constexpr float MoveTowards(float current, float target, float maxDelta) {
  float diff = target - current;
  if ((diff < 0 ? -diff : diff) <= maxDelta) return target;
  return current + Sign(diff) * maxDelta;
}

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (std::fabs(delta) <= maxDelta) return target;
  return current + Sign(delta) * maxDelta;
}

// Interpolates along the shorter way round; t is clamped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

inline bool Approximately(float a, float b) {
  float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
  return std::fabs(b - a) <= kEpsilon * scale;
}

// Eases in and out between from and to; t is clamped.
constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return LerpUnclamped(from, to, t);
}

// Goes 0 -> length -> 0 as t runs over each 2 * length; 0 for a non-positive length.
inline float PingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  t = Repeat(t, 2.0f * length);
  return length - std::fabs(t - length);
}

}  // namespace tarmac::Mathf
