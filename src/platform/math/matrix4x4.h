#pragma once
// 4x4 transform matrix acting on column vectors (M * v), stored column-major as the GPU reads
// it: element (row, col) lives at m[col * 4 + row].
#include <cassert>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace tarmac {

struct Matrix4x4 {
  float m[16] = {};

  constexpr float& operator()(int row, int col) {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[col * 4 + row];
  }
  constexpr float operator()(int row, int col) const {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[col * 4 + row];
  }

  static constexpr Matrix4x4 zero() { return {}; }
  static constexpr Matrix4x4 identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
  static Matrix4x4 Translate(Vector3 v);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 v);
  // Scales first, then rotates, then translates: the local-to-parent matrix of a transform.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  // Camera-to-clip projection. The camera looks along +z, so view depth `near` maps to NDC
  // z = -1 and `far` to +1, with w = view z. Degenerate arguments give the identity.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float near, float far);

  float determinant() const;
  // A singular matrix has no inverse; the zero matrix stands in so callers never see NaN.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;

  Vector4 GetColumn(int col) const;
  Vector4 GetRow(int row) const;
  void SetColumn(int col, Vector4 v);
  void SetRow(int row, Vector4 v);

  // Full projective transform of a point, divided by w (left as is where w is 0).
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform of a point: the bottom row is taken to be (0, 0, 0, 1).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Direction transform by the upper-left 3x3 part, without translation.
  Vector3 MultiplyVector(Vector3 v) const;

  bool operator==(const Matrix4x4&) const = default;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);

inline Vector4 Matrix4x4::GetColumn(int col) const {
  return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
}
inline Vector4 Matrix4x4::GetRow(int row) const {
  return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
}
inline void Matrix4x4::SetColumn(int col, Vector4 v) {
  (*this)(0, col) = v.x;
  (*this)(1, col) = v.y;
  (*this)(2, col) = v.z;
  (*this)(3, col) = v.w;
}
inline void Matrix4x4::SetRow(int row, Vector4 v) {
  (*this)(row, 0) = v.x;
  (*this)(row, 1) = v.y;
  (*this)(row, 2) = v.z;
  (*this)(row, 3) = v.w;
}

inline Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}
inline Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

}  // namespace tarmac
