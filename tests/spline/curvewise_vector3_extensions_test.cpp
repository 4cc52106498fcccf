/*
 * Checks the curve code's vector helpers against values worked out by hand, at ordinary inputs and
 * at the ends where they clamp.
 */
#include "spline/curvewise_vector3_extensions.h"

#include <gtest/gtest.h>

#include "platform/math/math_expect.h"

namespace tarmac {
namespace {

using test::Near;
using V = CurvewiseVector3Extensions;

struct BezierCase {
  float t;
  Vector3 expected;
};

TEST(CurvewiseVector3Extensions, BezierClampsItsParameter) {
  // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8: x = 3 + 1, y = 1.5 + 1.5, z = 2/8.
  const Vector3 p0{0, 0, 0}, p1{0, 4, 0}, p2{8, 4, 0}, p3{8, 0, 2};
  for (const BezierCase& c : {BezierCase{-1, p0}, BezierCase{0, p0}, BezierCase{0.5f, {4, 3, 0.25f}},
                              BezierCase{1, p3}, BezierCase{2, p3}}) {
    EXPECT_TRUE(Near(V::Bezier(p0, p1, p2, p3, c.t), c.expected)) << "t = " << c.t;
  }
}

TEST(CurvewiseVector3Extensions, InverseLerpIsALengthRatio) {
  EXPECT_FLOAT_EQ(V::InverseLerp({0, 0, 0}, {0, 0, 4}, {1, 0, 0}), 0.25f);
  // Direction does not count, only distance: 9/4 is clamped to 1. A zero-length range gives 0.
  EXPECT_FLOAT_EQ(V::InverseLerp({0, 0, 0}, {0, 0, 4}, {0, 9, 0}), 1);
  EXPECT_FLOAT_EQ(V::InverseLerp({2, 2, 2}, {2, 2, 2}, {1, 0, 0}), 0);
}

TEST(CurvewiseVector3Extensions, MulIsComponentWise) {
  EXPECT_EQ(V::Mul({1, 2, 3}, {4, 5, 6}), (Vector3{4, 10, 18}));
}

}  // namespace
}  // namespace tarmac
