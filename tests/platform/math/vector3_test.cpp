/*
 * Checks Vector3 and SlerpArc against values that can be worked out by hand, with right, up and
 * forward as the x, y and z axes. Tables of cases run through one loop per test, and exact
 * comparison is kept for results that involve no rounding or must be returned unchanged. Much of
 * the data sits at the edges: lengths around the zero threshold, parallel and opposite directions,
 * and factors outside 0 to 1. Rotation signs follow the same convention as the quaternion tests,
 * where a positive turn about up takes forward to right.
 */
#include "platform/math/vector3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/math_expect.h"

namespace tarmac {
namespace {

using test::Near;

struct UnaryCase {
  Vector3 input;
  Vector3 expected;
};

TEST(Vector3Test, NormalizeTurnsLengthsUpToThresholdIntoZero) {
  // Length 1e-5 itself still counts as zero and 1.1e-5 does not, so the boundary is pinned from
  // both sides. The results are either zero or of unit length, with nothing in between.
  const UnaryCase cases[] = {
      {{1e-5f, 0, 0}, Vector3::zero()},   {{0, -1e-5f, 0}, Vector3::zero()}, {{0, 0, 9e-6f}, Vector3::zero()},
      {Vector3::zero(), Vector3::zero()}, {{1.1e-5f, 0, 0}, {1, 0, 0}},      {{0, 0, -1.1e-5f}, {0, 0, -1}},
      {{3, 0, 4}, {0.6f, 0, 0.8f}},       {{0, -250, 0}, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    EXPECT_TRUE(Near(Vector3::Normalize(c.input), c.expected, 1e-6f));
    EXPECT_TRUE(Near(c.input.normalized(), c.expected, 1e-6f));
  }
}

// Two operands and a result; the cross product and projection tests share it, with b as the vector
// projected onto in the latter.
struct BinaryCase {
  Vector3 a;
  Vector3 b;
  Vector3 expected;
};

TEST(Vector3Test, CrossFollowsTheEngineAxes) {
  // Swapping the operands flips the sign, as up x right = back shows. For (1, 2, 3) x (4, 5, 6)
  // the result is (12 - 15, 12 - 6, 5 - 8) = (-3, 6, -3), exact in floats, and parallel vectors
  // give zero.
  const BinaryCase cases[] = {
      {Vector3::right(), Vector3::up(), Vector3::forward()},
      {Vector3::up(), Vector3::forward(), Vector3::right()},
      {Vector3::forward(), Vector3::right(), Vector3::up()},
      {Vector3::up(), Vector3::right(), Vector3::back()},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
      {{1, 2, 3}, {2, 4, 6}, Vector3::zero()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " x " + testing::PrintToString(c.b));
    EXPECT_EQ(Vector3::Cross(c.a, c.b), c.expected);
  }
}

TEST(Vector3Test, ProjectOntoZeroOrDegenerateNormalIsZero) {
  // Onto (1, 1, 0) the factor is (3 + 4) / 2 = 3.5. The length of b cancels out, so it need not be
  // normalised, but 1e-20 squares to a denormal and has to be treated like a zero vector.
  const BinaryCase cases[] = {
      {{3, 4, 5}, Vector3::up(), {0, 4, 0}},        {{3, 4, 5}, {0, -2, 0}, {0, 4, 0}},
      {{3, 4, 5}, {1, 1, 0}, {3.5f, 3.5f, 0}},      {{3, 4, 5}, Vector3::zero(), Vector3::zero()},
      {{3, 4, 5}, {1e-20f, 0, 0}, Vector3::zero()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " onto " + testing::PrintToString(c.b));
    Vector3 projected = Vector3::Project(c.a, c.b);
    EXPECT_TRUE(Near(projected, c.expected));
    // The two projections add up to the input. With a zero normal nothing is removed, so
    // ProjectOnPlane returns the vector unchanged.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(c.a, c.b), c.a - c.expected));
  }
}

// One factor with the results of both variants, which differ only when t lies outside 0 to 1.
struct LerpCase {
  float t;
  Vector3 clamped;
  Vector3 unclamped;
};

TEST(Vector3Test, LerpClampsFactor) {
  const Vector3 a{0, 2, -4};
  const Vector3 b{10, 2, 4};
  // At t = -1 the unclamped result goes one full difference (10, 0, 8) back from a, to (-10, 2,
  // -12). At t = 2 it goes the same distance beyond b.
  const LerpCase cases[] = {
      {0.5f, {5, 2, 0}, {5, 2, 0}},
      {-1, a, {-10, 2, -12}},
      {2, b, {20, 2, 12}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, c.t), c.clamped)) << c.t;
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, c.t), c.unclamped)) << c.t;
  }
}

// The vectors may differ in length; expected covers the turned direction and the interpolated
// length together.
struct SlerpCase {
  const char* name;
  Vector3 a;
  Vector3 b;
  float t;
  Vector3 expected;
};

TEST(Vector3Test, SlerpTurnsDirectionAndLerpsLength) {
  const float s45 = std::sqrt(0.5f);
  const float c225 = std::cos(22.5f * Mathf::kDeg2Rad);
  const float s225 = std::sin(22.5f * Mathf::kDeg2Rad);
  // Direction and length move separately. From length 1 to 3, a quarter of the way gives 1 + 0.25
  // * 2 = 1.5 and 22.5 of 90 degrees. A zero end has no direction to turn towards, so those cases
  // fall back to a straight lerp.
  const SlerpCase cases[] = {
      {"quarter turn midway", Vector3::right(), Vector3::forward() * 3, 0.5f, Vector3{s45, 0, s45} * 2},
      {"constant angular speed", Vector3::right(), Vector3::up() * 3, 0.25f, Vector3{c225, s225, 0} * 1.5f},
      {"same direction", Vector3::forward(), Vector3::forward() * 3, 0.5f, Vector3::forward() * 2},
      {"factor clamped above", Vector3::right(), Vector3::forward() * 3, 2, Vector3::forward() * 3},
      {"factor clamped below", Vector3::right() * 2, Vector3::forward(), -1, Vector3::right() * 2},
      {"zero start is a lerp", Vector3::zero(), Vector3::forward() * 2, 0.5f, Vector3::forward()},
      {"zero end is a lerp", Vector3::forward() * 2, Vector3::zero(), 0.25f, Vector3::forward() * 1.5f},
      // Just short of opposite: the short arc passes the side b leans to (+x here).
      {"nearly opposite", Vector3::forward(), {1e-3f, 0, -1}, 0.5f, Vector3::right()},
      {"nearly opposite other side", Vector3::forward(), {-1e-3f, 0, -1}, 0.5f, Vector3::left()},
      {"opposite but for rounding", Vector3::forward(), {2e-6f, 0, -1}, 0.5f, Vector3::right()},
      {"opposite but for rounding, tilted", {0.6f, 0, 0.8f}, {-0.6f, -2e-6f, -0.8f}, 0.5f, Vector3::down()},
      {"nearly parallel", Vector3::forward(), {1e-5f, 0, 1}, 0.5f, {5e-6f, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An offset of 1e-3 from opposite tilts the true midpoint by half of that away from the listed
    // axis, which this tolerance has to absorb.
    EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, c.t), c.expected, 1e-3f));
  }
}

TEST(Vector3Test, SlerpBetweenOppositeVectorsTurnsThroughAPerpendicular) {
  // Exactly opposite vectors leave the plane of the turn open, so the checks in the loop hold for
  // any perpendicular: the midpoint is square to the start and has the mean length.
  const struct {
    Vector3 a;
    Vector3 b;
  } cases[] = {
      {Vector3::forward() * 2, Vector3::back() * 4},
      {Vector3::up(), Vector3::down() * 5},
      {Vector3::right(), Vector3::left()},
      {{1, 2, 3}, {-2, -4, -6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " to " + testing::PrintToString(c.b));
    float lengthA = c.a.magnitude();
    float lengthB = c.b.magnitude();
    Vector3 mid = Vector3::Slerp(c.a, c.b, 0.5f);
    EXPECT_NEAR(mid.magnitude(), (lengthA + lengthB) / 2, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(mid, c.a), 0, 1e-4f);
    // A quarter of the way the direction has turned 45 degrees, not jumped.
    EXPECT_NEAR(Vector3::Angle(Vector3::Slerp(c.a, c.b, 0.25f), c.a), 45, 1e-3f);
    // The end point must be reached whichever perpendicular was chosen for the turn.
    EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, 1), c.b));
  }
  // A level direction turns round about up, like a U-turn, rather than flipping over.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward() * 2, Vector3::back() * 4, 0.5f), Vector3::right() * 3));
}

// Four points of an arc at once are the points one by one, to the bit, on every kind of arc
// (a lerp for a zero end, nearly parallel, opposite, a plain arc) and for parameters outside
// [0, 1].
TEST(Vector3Test, FourPointsOfAnArcAreItsPointsOneByOne) {
  const struct {
    const char* name;
    Vector3 a, b;
  } arcs[] = {
      {"quarter turn", Vector3::right(), Vector3::forward() * 3},
      {"oblique", {0.3f, -0.2f, 0.93f}, {-0.7f, 0.1f, 0.7f}},
      {"nearly opposite", Vector3::forward(), {1e-3f, 0, -1}},
      {"opposite", {1, 2, 3}, {-2, -4, -6}},
      {"nearly parallel", Vector3::forward(), {1e-5f, 0, 1}},
      {"zero end", Vector3::forward() * 2, Vector3::zero()},
  };
  // Uneven factors, values on both sides of the range and a repeated one, so that each of the four
  // slots has to be computed from its own factor.
  const float ts[][4] = {{0, 0.25f, 0.5f, 1}, {0.013f, 0.377f, 0.61f, 0.999f}, {-0.5f, 1.5f, 0.3f, 0.3f}};
  for (const auto& arc : arcs) {
    SCOPED_TRACE(arc.name);
    // The arc is set up once from its ends and then evaluated repeatedly, through both overloads
    // of At.
    const SlerpArc slerp(arc.a, arc.b);
    for (const auto& t : ts) {
      Vector3 four[4];
      slerp.At(t, four);
      // EXPECT_EQ allows no tolerance, so a change to the arithmetic of one overload has to be
      // matched in the other or the last bits will differ.
      for (int l = 0; l < 4; ++l) EXPECT_EQ(four[l], slerp.At(t[l])) << "t = " << t[l];
    }
  }
}

struct AngleCase {
  Vector3 a;
  Vector3 b;
  float expected;
};

TEST(Vector3Test, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
  // The cosine of 0.01 degrees is 1 - 1.5e-8, which rounds to 1 as a float. An arc cosine of the
  // dot product would thus return 0 and miss the tolerance of 1e-4.
  const float tiny = 0.01f * Mathf::kDeg2Rad;
  // A length of 1e-6 is below the zero threshold, so that case gives 0 although the vectors are
  // perpendicular.
  const AngleCase cases[] = {
      {Vector3::right(), Vector3::up(), 90},
      {Vector3::forward(), Vector3::back(), 180},
      {Vector3::forward(), {1, 0, 1}, 45},
      {Vector3::forward() * 5, Vector3::forward(), 0},
      {Vector3::zero(), Vector3::up(), 0},
      {Vector3::up(), Vector3::zero(), 0},
      {{1e-6f, 0, 0}, Vector3::up(), 0},
      // Small angles keep their precision.
      {Vector3::forward(), {std::sin(tiny), 0, std::cos(tiny)}, 0.01f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " to " + testing::PrintToString(c.b));
    EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.expected, 1e-4f);
  }
}

TEST(Vector3Test, SignedAngleIsPositiveForAPositiveTurnAboutTheAxis) {
  // Turning the axis round flips the sign of the result, while its length has no influence, as up
  // * 7 shows.
  struct {
    Vector3 from;
    Vector3 to;
    Vector3 axis;
    float expected;
  } const cases[] = {
      {Vector3::forward(), Vector3::right(), Vector3::up(), 90},
      {Vector3::forward(), Vector3::left(), Vector3::up(), -90},
      {Vector3::forward(), Vector3::right(), Vector3::down(), -90},
      {Vector3::up(), Vector3::forward(), Vector3::right(), 90},
      {Vector3::right(), Vector3::up(), Vector3::forward(), 90},
      {Vector3::forward(), {1, 0, 1}, Vector3::up() * 7, 45},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-4f)
        << testing::PrintToString(c.from) << " to " << testing::PrintToString(c.to);
  }
}

TEST(Vector3Test, MoveTowardsStepsAtMostMaxDistance) {
  const Vector3 target{10, 0, 0};
  EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero(), target, 3), {3, 0, 0}));
  // The remaining distance 1 is less than the step 3, so the target itself is returned, exactly
  // and without overshoot. Starting on the target must not divide by the zero distance.
  EXPECT_EQ(Vector3::MoveTowards({9, 0, 0}, target, 3), target);
  EXPECT_EQ(Vector3::MoveTowards(target, target, 3), target);
  // One unit off a length of 5 leaves 4 / 5 of the vector: (0, 2.4, 3.2).
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 3, 4}, Vector3::zero(), 1), {0, 2.4f, 3.2f}));
}

TEST(Vector3Test, ClampMagnitudeShortensOnlyLongVectors) {
  // Length 5 limited to 2.5 halves the vector. At or below the limit it must come back unchanged,
  // hence the exact comparisons that follow.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
  EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 5), (Vector3{3, 4, 0}));
  EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 10), (Vector3{3, 4, 0}));
}

TEST(Vector3Test, ReflectMirrorsOffTheSurface) {
  // Twice the part along the normal is subtracted: the dot product is -1, so 2 * up is added. A
  // vector lying in the surface has no such part and stays as it is.
  EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
  EXPECT_TRUE(Near(Vector3::Reflect({0, 0, 5}, Vector3::back()), {0, 0, -5}));
  EXPECT_TRUE(Near(Vector3::Reflect({2, 0, 3}, Vector3::up()), {2, 0, 3}));
}

TEST(Vector3Test, ComponentWiseHelpers) {
  const Vector3 a{1, 5, -2};
  const Vector3 b{3, -1, 0};
  EXPECT_EQ(Vector3::Min(a, b), (Vector3{1, -1, -2}));
  EXPECT_EQ(Vector3::Max(a, b), (Vector3{3, 5, 0}));
  EXPECT_EQ(Vector3::Scale(a, b), (Vector3{3, -5, 0}));
  EXPECT_FLOAT_EQ(Vector3::Distance(a, b), std::sqrt(4.0f + 36.0f + 4.0f));
}

TEST(Vector3Test, IndexingReadsAndWritesComponents) {
  Vector3 v{1, 2, 3};
  // Indexing a non-const vector yields a reference, so both plain and compound assignment change
  // the vector itself.
  v[1] = 7;
  v[2] += 1;
  EXPECT_EQ(v, (Vector3{1, 7, 4}));
  // A const copy goes through the read-only form of the index operator.
  const Vector3 c = v;
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[1], 7);
  EXPECT_EQ(c[2], 4);
}

TEST(Vector3Test, ArithmeticOperators) {
  Vector3 v{1, 2, 3};
  EXPECT_EQ(2.0f * v, v * 2.0f);
  EXPECT_EQ(v * 2.0f, (Vector3{2, 4, 6}));
  EXPECT_EQ(v / 2.0f, (Vector3{0.5f, 1, 1.5f}));
  EXPECT_EQ(-v, (Vector3{-1, -2, -3}));
  // The steps give (2, 3, 4), (2, 3, 0), (6, 9, 0) and finally (3, 4.5, 0), each exact in floats.
  v += {1, 1, 1};
  v -= {0, 0, 4};
  v *= 3;
  v /= 2;
  EXPECT_EQ(v, (Vector3{3, 4.5f, 0}));
  // Vector equality has no tolerance: a difference of 1e-7 in one component is enough.
  EXPECT_NE(v, (Vector3{3, 4.5f, 1e-7f}));
}

TEST(Vector3Test, AnyPerpendicularIsUnitAndSquareToTheInput) {
  // The inputs are of mixed length, and two lean slightly off the vertical. Crossing those with up
  // would give a short vector, so the result has to be brought back to unit length.
  const Vector3 inputs[] = {Vector3::up(),      Vector3::down() * 3, Vector3::forward(), {1, 2, 3},
                            {0, 0.999f, 0.01f}, {0, -0.98f, 0.2f},   {-4, 0, 0}};
  for (Vector3 v : inputs) {
    SCOPED_TRACE(testing::PrintToString(v));
    Vector3 p = Vector3::AnyPerpendicular(v);
    EXPECT_NEAR(p.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(p, v), 0, 1e-5f);
  }
  // Level directions get world up, so half turns about it stay level.
  EXPECT_TRUE(Near(Vector3::AnyPerpendicular({3, 0, -4}), Vector3::up()));
}

}  // namespace
}  // namespace tarmac
