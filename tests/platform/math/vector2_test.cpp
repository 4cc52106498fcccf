/*
 * Checks the Vector2 arithmetic on small hand-computed values, using exact equality where floats
 * permit it and Near elsewhere.
 */
#include "platform/math/vector2.h"

#include <gtest/gtest.h>

#include "platform/math/math_expect.h"

namespace tarmac {
namespace {

using test::Near;

TEST(Vector2Test, NormalizeSharesTheZeroThreshold) {
  // The threshold is inclusive: length 1e-5 becomes zero, while 1.1e-5 is scaled up to a full unit
  // vector.
  const struct {
    Vector2 input;
    Vector2 expected;
  } cases[] = {
      {{1e-5f, 0}, Vector2::zero()}, {{0, -1e-5f}, Vector2::zero()}, {{1.1e-5f, 0}, {1, 0}},
      {{0, -1.1e-5f}, {0, -1}},      {{3, 4}, {0.6f, 0.8f}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Near(Vector2::Normalize(c.input), c.expected, 1e-6f)) << testing::PrintToString(c.input);
    EXPECT_TRUE(Near(c.input.normalized(), c.expected, 1e-6f)) << testing::PrintToString(c.input);
  }
}

TEST(Vector2Test, LerpClampsFactor) {
  const Vector2 a{0, 10};
  const Vector2 b{4, 2};
  // A quarter of the way from (0, 10) to (4, 2) is (1, 8). Clamped factors must return the end
  // points exactly.
  EXPECT_TRUE(Near(Vector2::Lerp(a, b, 0.25f), {1, 8}));
  EXPECT_EQ(Vector2::Lerp(a, b, -3), a);
  EXPECT_EQ(Vector2::Lerp(a, b, 3), b);
  EXPECT_TRUE(Near(Vector2::LerpUnclamped(a, b, 2), {8, -6}));
}

TEST(Vector2Test, DotDistanceAndOperators) {
  const Vector2 a{1, 2};
  const Vector2 b{4, 6};
  // 1 * 4 + 2 * 6 = 16, and the difference (3, 4) has length 5.
  EXPECT_FLOAT_EQ(Vector2::Dot(a, b), 16);
  EXPECT_FLOAT_EQ(Vector2::Distance(a, b), 5);
  EXPECT_FLOAT_EQ((b - a).sqrMagnitude(), 25);
  EXPECT_EQ(a + b, (Vector2{5, 8}));
  EXPECT_EQ(2.0f * a, a * 2.0f);
  EXPECT_EQ(b / 2.0f, (Vector2{2, 3}));
  EXPECT_EQ(-a, (Vector2{-1, -2}));
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tarmac
