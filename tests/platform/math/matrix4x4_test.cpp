/*
 * Pins down the conventions that users of Matrix4x4 depend on: column-major storage, the
 * right-hand factor of a product acting first, +z into the screen and projected depth from -1 to
 * 1. Expected matrices are built from simpler factors and compared through MatrixNear, while
 * transformed points go through Near. One table of positions, angles and scales feeds both the
 * composition test and the inverse test, so a new row has to suit both. Degenerate input has fixed
 * answers: the zero matrix for a singular inverse, the identity for an unusable projection.
 */
#include "platform/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/math/math_expect.h"

namespace tarmac {
namespace {

using test::Near;

// Compares element by element with an absolute tolerance and stops at the first mismatch, so the
// failure text names one row and column rather than dumping both matrices.
testing::AssertionResult MatrixNear(const Matrix4x4& actual, const Matrix4x4& expected,
                                    float tolerance = 1e-4f) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      // The negated <= matters: a comparison with NaN is false, so a NaN element counts as a
      // mismatch. Written as > tolerance, it would slip through.
      if (!(std::fabs(actual(row, col) - expected(row, col)) <= tolerance)) {
        return testing::AssertionFailure() << "element (" << row << ", " << col << ") is " << actual(row, col)
                                           << ", expected " << expected(row, col);
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(Matrix4x4Test, StorageIsColumnMajor) {
  // Element (row, col) lives at m[col * 4 + row], so the translation in column 3 fills m[12] to
  // m[14]. Checking (3, 0) as well catches an accessor with its arguments swapped.
  Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  EXPECT_EQ(t.m[12], 1);
  EXPECT_EQ(t.m[13], 2);
  EXPECT_EQ(t.m[14], 3);
  EXPECT_EQ(t(0, 3), 1);
  EXPECT_EQ(t(3, 0), 0);
  EXPECT_EQ(t.GetColumn(3), (Vector4{1, 2, 3, 1}));
  EXPECT_EQ(t.GetRow(0), (Vector4{1, 0, 0, 1}));

  Matrix4x4 m;
  m.SetColumn(1, {5, 6, 7, 8});
  // Row 2 crosses column 1 at m[1 * 4 + 2], so this overwrites the 7 just stored there with -2,
  // and its last value goes to m[3 * 4 + 2], which is m[14].
  m.SetRow(2, {-1, -2, -3, -4});
  EXPECT_EQ(m.m[4], 5);
  EXPECT_EQ(m.m[5], 6);
  EXPECT_EQ(m(2, 1), -2);  // the row written last wins
  EXPECT_EQ(m.m[14], -4);
  EXPECT_EQ(m.GetColumn(1), (Vector4{5, 6, -2, 8}));
}

TEST(Matrix4x4Test, DefaultIsZeroAndIdentityLeavesPointsAlone) {
  EXPECT_EQ(Matrix4x4(), Matrix4x4::zero());
  const Vector3 p{3, -4, 5};
  EXPECT_EQ(Matrix4x4::identity().MultiplyPoint(p), p);
  EXPECT_EQ(Matrix4x4::identity() * Matrix4x4::Translate(p), Matrix4x4::Translate(p));
}

// Input for a translate-rotate-scale matrix; euler is in degrees, as Quaternion::Euler takes it.
struct TrsCase {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// The rows include a pitch of exactly 90 degrees and a mirroring scale of -1. No scale component
// may be 0, because the inverse test divides by each of them.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},    {{10, -2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{1, 2, 3}, {30, 45, 60}, {2, 2, 2}}, {{-5, 0.5f, 8}, {-80, 200, 15}, {0.5f, 3, 1.5f}},
    {{0, 4, 0}, {90, 0, 0}, {-1, 2, 1}},
};

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslatesLikeTheQuaternion) {
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5f, -2, 0.25f}};
  for (const auto& c : kTrsCases) {
    SCOPED_TRACE(testing::PrintToString(c.euler));
    const Quaternion rotation = Quaternion::Euler(c.euler);
    const Matrix4x4 trs = Matrix4x4::TRS(c.position, rotation, c.scale);
    EXPECT_TRUE(MatrixNear(
        trs, Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(c.scale)));
    for (Vector3 p : points) {
      // The same result worked out without a matrix: scale first, then rotate, then add the
      // position. MultiplyVector is checked against this without the position, since a direction
      // must not be translated.
      Vector3 expected = c.position + rotation * Vector3::Scale(c.scale, p);
      EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), expected));
      EXPECT_TRUE(Near(trs.MultiplyPoint(p), expected));
      EXPECT_TRUE(Near(trs.MultiplyVector(p), rotation * Vector3::Scale(c.scale, p)));
    }
  }
}

TEST(Matrix4x4Test, RotateNormalisesItsQuaternion) {
  const Quaternion q = Quaternion::Euler(20, 30, 40);
  // Four times the same factor keeps the rotation but gives the quaternion length 3. Used without
  // normalising, its squared terms would be nine times too large.
  const Quaternion scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
  EXPECT_TRUE(MatrixNear(Matrix4x4::Rotate(scaled), Matrix4x4::Rotate(q)));
}

TEST(Matrix4x4Test, ProductAppliesRightHandSideFirst) {
  const Matrix4x4 move = Matrix4x4::Translate({10, 0, 0});
  const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::AngleAxis(90, Vector3::up()));
  // Turning first takes (0, 0, 1) to (1, 0, 0), and the move makes it (11, 0, 0). Moving first
  // gives (10, 0, 1), which the turn takes to (1, 0, -10).
  EXPECT_TRUE(Near((move * turn).MultiplyPoint(Vector3::forward()), {11, 0, 0}));
  EXPECT_TRUE(Near((turn * move).MultiplyPoint(Vector3::forward()), {1, 0, -10}));
}

TEST(Matrix4x4Test, InverseOfTrsUndoesIt) {
  const Vector3 p{0.3f, -7, 2};
  for (const auto& c : kTrsCases) {
    SCOPED_TRACE(testing::PrintToString(c.euler));
    const Quaternion rotation = Quaternion::Euler(c.euler);
    const Matrix4x4 trs = Matrix4x4::TRS(c.position, rotation, c.scale);
    const Matrix4x4 inv = trs.inverse();
    EXPECT_TRUE(MatrixNear(inv * trs, Matrix4x4::identity()));
    EXPECT_TRUE(MatrixNear(trs * inv, Matrix4x4::identity()));
    EXPECT_TRUE(Near(inv.MultiplyPoint3x4(trs.MultiplyPoint3x4(p)), p));
    const Vector3 inverseScale{1 / c.scale.x, 1 / c.scale.y, 1 / c.scale.z};
    // An inverse product reverses its factors: undo the translation first, then the rotation, then
    // the scale, read from right to left.
    EXPECT_TRUE(
        MatrixNear(inv, Matrix4x4::Scale(inverseScale) * Matrix4x4::Rotate(Quaternion::Inverse(rotation)) *
                            Matrix4x4::Translate(-c.position)));
  }
}

TEST(Matrix4x4Test, InverseOfAGeneralMatrix) {
  // No zero pattern at all, so every cofactor term takes part.
  Matrix4x4 m;
  m.SetRow(0, {2, -1, 0.5f, 3});
  m.SetRow(1, {1, 4, -2, 0.25f});
  m.SetRow(2, {-3, 0.5f, 1, 2});
  m.SetRow(3, {0.5f, 2, -1, 5});
  const Matrix4x4 inv = m.inverse();
  EXPECT_TRUE(MatrixNear(inv * m, Matrix4x4::identity()));
  EXPECT_TRUE(MatrixNear(m * inv, Matrix4x4::identity()));
  // Inverting twice adds up the rounding of both passes, hence the looser tolerance.
  EXPECT_TRUE(MatrixNear(inv.inverse(), m, 1e-3f));
  EXPECT_NEAR(m.determinant() * inv.determinant(), 1, 1e-4f);
}

TEST(Matrix4x4Test, InverseOfAProjection) {
  const Matrix4x4 projection = Matrix4x4::Perspective(70, 1.5f, 0.3f, 500);
  EXPECT_TRUE(MatrixNear(projection.inverse() * projection, Matrix4x4::identity()));
  // Projected depth crowds towards 1: with near 0.3 and far 500, depth 40 lands at about 0.986. A
  // small error there grows more than two thousandfold on the way back, so this tolerance is
  // wider.
  EXPECT_TRUE(
      Near(projection.inverse().MultiplyPoint(projection.MultiplyPoint({2, -1, 40})), {2, -1, 40}, 1e-2f));
}

TEST(Matrix4x4Test, SingularInverseIsZeroMatrix) {
  Matrix4x4 equalColumns = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3});
  // Copying column 0 over column 1 makes the columns linearly dependent although no element needs
  // to be zero.
  equalColumns.SetColumn(1, equalColumns.GetColumn(0));
  Matrix4x4 flatten = Matrix4x4::identity();
  flatten.SetRow(3, {});
  const struct {
    const char* name;
    Matrix4x4 matrix;
  } cases[] = {
      {"zero", Matrix4x4::zero()},
      {"zero scale on an axis", Matrix4x4::Scale({1, 0, 1})},
      {"rotated with zero scale", Matrix4x4::TRS({4, 5, 6}, Quaternion::Euler(30, 40, 50), {2, 0, 3})},
      {"two equal columns", equalColumns},
      {"no homogeneous row", flatten},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both comparisons are exact, so a determinant that is merely tiny through rounding would fail
    // here.
    EXPECT_EQ(c.matrix.determinant(), 0);
    EXPECT_EQ(c.matrix.inverse(), Matrix4x4::zero());
  }
}

TEST(Matrix4x4Test, InverseOfAVanishinglySmallScaleHasNoNaN) {
  // Determinants that underflow to zero, or only to a denormal whose reciprocal overflows:
  // whatever comes back must be usable numbers.
  for (Vector3 scale : {Vector3{1e-20f, 1e-20f, 1e-20f}, Vector3{1e-13f, 1e-13f, 1e-14f}}) {
    Matrix4x4 inv = Matrix4x4::Scale(scale).inverse();
    for (float e : inv.m) EXPECT_TRUE(std::isfinite(e)) << testing::PrintToString(scale);
  }
}

TEST(Matrix4x4Test, TransposeSwapsRowsAndColumns) {
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3});
  const Matrix4x4 t = m.transpose();
  // Transposing only moves elements without arithmetic, so exact equality is right here.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.GetColumn(i), m.GetRow(i)) << i;
  EXPECT_EQ(t.transpose(), m);
}

// The fov is the full vertical angle in degrees and aspect is width over height, as the corner
// check in the test below uses them.
struct PerspectiveCase {
  float fov;
  float aspect;
  float near;
  float far;
};

TEST(Matrix4x4Test, PerspectiveMapsNearToMinusOneAndFarToPlusOne) {
  const PerspectiveCase cases[] = {
      {60, 16.0f / 9.0f, 0.1f, 1000},
      {90, 1, 1, 10},
      {35, 0.75f, 0.5f, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fov) + " fov, near " + std::to_string(c.near));
    const Matrix4x4 p = Matrix4x4::Perspective(c.fov, c.aspect, c.near, c.far);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, c.near}).z, -1, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, c.far}).z, 1, 1e-3f);
    // Clip w is the view depth, so depth grows into the screen (+z).
    EXPECT_NEAR((p * Vector4({0, 0, c.far}, 1)).w, c.far, 1e-3f);
    float mid = (c.near + c.far) / 2;
    float zMid = p.MultiplyPoint({0, 0, mid}).z;
    EXPECT_GT(zMid, -1);
    EXPECT_LT(zMid, 1);
    // The top-right edge of the view at any depth lands on the corner of NDC.
    float halfHeight = std::tan(c.fov * 0.5f * Mathf::kDeg2Rad);
    for (float depth : {c.near, mid}) {
      Vector3 corner = p.MultiplyPoint({halfHeight * c.aspect * depth, halfHeight * depth, depth});
      EXPECT_NEAR(corner.x, 1, 1e-4f);
      EXPECT_NEAR(corner.y, 1, 1e-4f);
    }
  }
}

TEST(Matrix4x4Test, MultiplyPointDividesByWButPoint3x4DoesNot) {
  const Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 10);
  // With fov 90 and aspect 1, x and y are not scaled and w is the depth 4, so 2 becomes 2 / 4 =
  // 0.5. MultiplyPoint3x4 ignores the last row and keeps 2.
  EXPECT_TRUE(Near(p.MultiplyPoint({2, 2, 4}), {0.5f, 0.5f, p.MultiplyPoint3x4({2, 2, 4}).z / 4}));
  EXPECT_TRUE(Near(p.MultiplyPoint3x4({2, 2, 4}), {2, 2, p(2, 2) * 4 + p(2, 3)}));
  // On the camera plane w is 0: no division, and no infinities.
  Vector3 onCameraPlane = p.MultiplyPoint({1, 1, 0});
  EXPECT_TRUE(std::isfinite(onCameraPlane.x) && std::isfinite(onCameraPlane.y) &&
              std::isfinite(onCameraPlane.z));
}

TEST(Matrix4x4Test, DegeneratePerspectiveIsIdentity) {
  // Each call has one parameter that would cause a division by zero: an empty depth range, the
  // tangent of a zero angle, or a zero aspect.
  EXPECT_EQ(Matrix4x4::Perspective(60, 1, 5, 5), Matrix4x4::identity());
  EXPECT_EQ(Matrix4x4::Perspective(0, 1, 0.1f, 10), Matrix4x4::identity());
  EXPECT_EQ(Matrix4x4::Perspective(60, 0, 0.1f, 10), Matrix4x4::identity());
}

}  // namespace
}  // namespace tarmac
