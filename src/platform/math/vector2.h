/*
 * Does component-wise arithmetic on pairs of floats, passing everything by value. Functions
 * declared in the struct get their bodies after the free operators, since they are written in
 * terms of them. Lengths are taken through the squared length, so a component beyond about 1.8e19
 * overflows to infinity.
 */
#pragma once
// Two-component vector: screen and UI positions, texture offsets, planar maths.
#include <cmath>

#include "platform/math/mathf.h"

namespace tarmac {

struct Vector2 {
  float x = 0;
  float y = 0;

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const;

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t);
  // Same cut-off as Vector3::Normalize: at or below Mathf::kNormalizeEpsilon gives zero.
  static Vector2 Normalize(Vector2 v);

  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // The divisor is not checked: zero yields infinities or NaN rather than an error.
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

  // Exact comparison without tolerance: 0 equals -0, and a NaN component makes a vector unequal
  // even to itself.
  bool operator==(const Vector2&) const = default;
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }

inline Vector2 Vector2::normalized() const { return Normalize(*this); }
inline float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
// t outside 0 to 1 extrapolates: from (0, 0) to (10, 4), t = 1.5 gives (15, 6).
constexpr Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
constexpr Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
// (3, 4) has length 5 and becomes (0.6, 0.8). A NaN length fails the comparison and so also gives
// zero.
inline Vector2 Vector2::Normalize(Vector2 v) {
  float length = v.magnitude();
  return length > Mathf::kNormalizeEpsilon ? v / length : zero();
}

}  // namespace tarmac
