/*
 * Checks Vector4's constructors, dot product, operators and squared length against values worked
 * out by hand. The inputs are small whole numbers and halves, which floats hold exactly, so most
 * results can be compared with plain equality.
 */
#include "platform/math/vector4.h"

#include <gtest/gtest.h>

namespace tarmac {
namespace {

TEST(Vector4Test, BuildsFromVector3AndW) {
  const Vector4 point(Vector3{1, 2, 3}, 1);
  EXPECT_EQ(point, (Vector4{1, 2, 3, 1}));
  EXPECT_EQ(point.xyz(), (Vector3{1, 2, 3}));
  EXPECT_EQ(Vector4(), Vector4::zero());
}

TEST(Vector4Test, DotAndOperatorsCoverAllFourComponents) {
  const Vector4 a{1, 2, 3, 4};
  const Vector4 b{-1, 0, 2, 0.5f};
  EXPECT_FLOAT_EQ(Vector4::Dot(a, b), -1 + 0 + 6 + 2);
  EXPECT_EQ(a + b, (Vector4{0, 2, 5, 4.5f}));
  EXPECT_EQ(a - b, (Vector4{2, 2, 1, 3.5f}));
  EXPECT_EQ(a * 2.0f, (Vector4{2, 4, 6, 8}));
  EXPECT_EQ(2.0f * a, a * 2.0f);
  EXPECT_EQ(a / 2.0f, (Vector4{0.5f, 1, 1.5f, 2}));
  // Only w differs, so a comparison that stopped at z would fail here.
  EXPECT_NE(a, (Vector4{1, 2, 3, 5}));
  EXPECT_FLOAT_EQ(a.sqrMagnitude(), 30);
}

}  // namespace
}  // namespace tarmac
