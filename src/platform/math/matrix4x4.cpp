/*
 * Builds transform and projection matrices and multiplies, transposes and inverts them. Formulas
 * go through the (row, col) accessor, so they read as on paper whatever the storage order. TRS
 * starts from Rotate, while determinant and inverse share one set of 2x2 minors. Input that would
 * divide by zero gets a fixed result: identity from Perspective, zero from inverse.
 */
#include "platform/math/matrix4x4.h"

#include <cmath>

namespace tarmac {

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 r = identity();
  r(0, 3) = v.x;
  r(1, 3) = v.y;
  r(2, 3) = v.z;
  return r;
}

// Normalising first keeps scale out of the matrix, and a quaternion of almost no length gives the
// identity. A quarter turn about z has zz = wz = 0.5, so column 0 becomes (0, 1, 0): x turns to y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  q = Quaternion::Normalize(q);
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = identity();
  r(0, 0) = 1.0f - 2.0f * (yy + zz);
  r(0, 1) = 2.0f * (xy - wz);
  r(0, 2) = 2.0f * (xz + wy);
  r(1, 0) = 2.0f * (xy + wz);
  r(1, 1) = 1.0f - 2.0f * (xx + zz);
  r(1, 2) = 2.0f * (yz - wx);
  r(2, 0) = 2.0f * (xz - wy);
  r(2, 1) = 2.0f * (yz + wx);
  r(2, 2) = 1.0f - 2.0f * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  Matrix4x4 r;
  r(0, 0) = v.x;
  r(1, 1) = v.y;
  r(2, 2) = v.z;
  // The matrix starts as all zeros, so the corner has to be set for points to keep w = 1.
  r(3, 3) = 1.0f;
  return r;
}

// Multiplying column i by scale component i equals Rotate * Scale without a full matrix product.
// The position is written afterwards, unscaled, because scaling comes first in the transform.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 r = Rotate(rotation);
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r(0, 3) = position.x;
  r(1, 3) = position.y;
  r(2, 3) = position.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float near, float far) {
  float tanHalf = std::tan(fovDegrees * 0.5f * Mathf::kDeg2Rad);
  if (tanHalf == 0.0f || aspect == 0.0f || near == far || !std::isfinite(tanHalf)) return identity();
  float focal = 1.0f / tanHalf;
  Matrix4x4 r;
  r(0, 0) = focal / aspect;
  r(1, 1) = focal;
  // z_ndc = (A z + B) / z, with A and B solved from near -> -1 and far -> +1.
  r(2, 2) = (far + near) / (far - near);
  // With near 1 and far 3, A is 2 and B is -3: depth 1 gives (2 - 3) / 1 = -1 and depth 3 gives (6
  // - 3) / 3 = 1.
  r(2, 3) = -2.0f * far * near / (far - near);
  // Copies view z into w, so the later divide by w shrinks distant points.
  r(3, 2) = 1.0f;
  return r;
}

namespace {
// 2x2 minors of the top two rows (s) and bottom two rows (c); the determinant and every
// cofactor are sums of their products (Laplace expansion along the row pairs).
struct Minors {
  float s0, s1, s2, s3, s4, s5;
  float c0, c1, c2, c3, c4, c5;
};

// Both halves take the column pairs in the order 01, 02, 03, 12, 13, 23. Determinant and inverse
// rely on that order.
Minors ComputeMinors(const Matrix4x4& a) {
  return {a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1), a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2),
          a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3), a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2),
          a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3), a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3),
          a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1), a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2),
          a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3), a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2),
          a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3), a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)};
}

// Each s is paired with the c of the two remaining columns. For Scale(2, 3, 4), s0 = 6 and c5 = 4
// give 24, and the other products vanish.
float Determinant(const Minors& n) {
  return n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
}
}  // namespace

float Matrix4x4::determinant() const { return Determinant(ComputeMinors(*this)); }

Matrix4x4 Matrix4x4::inverse() const {
  const Matrix4x4& a = *this;
  Minors n = ComputeMinors(a);
  float det = Determinant(n);
  if (det == 0.0f || !std::isfinite(det)) return zero();  // the common singular cases, early
  float k = 1.0f / det;

  // Each entry is the transposed cofactor over the determinant. Columns 0 and 1 combine the top
  // rows with the c minors, columns 2 and 3 the bottom rows with the s minors. For Scale(2, 3, 4),
  // b(0, 0) is 3 * 4 / 24 = 0.5.
  Matrix4x4 b;
  b(0, 0) = (a(1, 1) * n.c5 - a(1, 2) * n.c4 + a(1, 3) * n.c3) * k;
  b(0, 1) = (-a(0, 1) * n.c5 + a(0, 2) * n.c4 - a(0, 3) * n.c3) * k;
  b(0, 2) = (a(3, 1) * n.s5 - a(3, 2) * n.s4 + a(3, 3) * n.s3) * k;
  b(0, 3) = (-a(2, 1) * n.s5 + a(2, 2) * n.s4 - a(2, 3) * n.s3) * k;
  b(1, 0) = (-a(1, 0) * n.c5 + a(1, 2) * n.c2 - a(1, 3) * n.c1) * k;
  b(1, 1) = (a(0, 0) * n.c5 - a(0, 2) * n.c2 + a(0, 3) * n.c1) * k;
  b(1, 2) = (-a(3, 0) * n.s5 + a(3, 2) * n.s2 - a(3, 3) * n.s1) * k;
  b(1, 3) = (a(2, 0) * n.s5 - a(2, 2) * n.s2 + a(2, 3) * n.s1) * k;
  b(2, 0) = (a(1, 0) * n.c4 - a(1, 1) * n.c2 + a(1, 3) * n.c0) * k;
  b(2, 1) = (-a(0, 0) * n.c4 + a(0, 1) * n.c2 - a(0, 3) * n.c0) * k;
  b(2, 2) = (a(3, 0) * n.s4 - a(3, 1) * n.s2 + a(3, 3) * n.s0) * k;
  b(2, 3) = (-a(2, 0) * n.s4 + a(2, 1) * n.s2 - a(2, 3) * n.s0) * k;
  b(3, 0) = (-a(1, 0) * n.c3 + a(1, 1) * n.c1 - a(1, 2) * n.c0) * k;
  b(3, 1) = (a(0, 0) * n.c3 - a(0, 1) * n.c1 + a(0, 2) * n.c0) * k;
  b(3, 2) = (-a(3, 0) * n.s3 + a(3, 1) * n.s1 - a(3, 2) * n.s0) * k;
  b(3, 3) = (a(2, 0) * n.s3 - a(2, 1) * n.s1 + a(2, 2) * n.s0) * k;

  // A determinant lost in the denormals overflows here rather than above.
  for (float e : b.m) {
    if (!std::isfinite(e)) return zero();
  }
  return b;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 h = *this * Vector4(p, 1.0f);
  if (h.w == 0.0f) return h.xyz();
  return h.xyz() / h.w;
}

// The right factor acts first on a column vector: (a * b) * v is a * (b * v), up to rounding.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
      r(row, col) = sum;
    }
  }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

}  // namespace tarmac
