/*
 * Does component-wise arithmetic on four floats, with w treated like the other three in sums,
 * scaling, dot product and length.
 */
#pragma once
// Four-component vector: homogeneous coordinates and matrix rows and columns.
#include <cmath>

#include "platform/math/vector3.h"

namespace tarmac {

struct Vector4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;

  // Must be spelled out because the other constructors suppress the implicit one; zero() relies on
  // it and on the member initialisers.
  constexpr Vector4() = default;
  constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  // A point is {p, 1}, a direction {d, 0}.
  constexpr Vector4(Vector3 v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

  static constexpr Vector4 zero() { return {}; }

  // Drops w without dividing by it: {2, 4, 6, 2} gives (2, 4, 6), not (1, 2, 3).
  constexpr Vector3 xyz() const { return {x, y, z}; }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }

  static constexpr float Dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }

  // Compares exactly, w included, so a point never equals a direction.
  bool operator==(const Vector4&) const = default;
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator*(Vector4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }
constexpr Vector4 operator/(Vector4 v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }

}  // namespace tarmac
