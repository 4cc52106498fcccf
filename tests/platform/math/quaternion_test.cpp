/*
 * Fixes the rotation conventions of Quaternion by turning known directions and checking where they
 * land: positive angles take forward to right about up, products apply their right-hand factor
 * first, and Euler angles apply z, then x, then y. A quaternion and its negation are one rotation,
 * so results are compared with SameRotation unless the components themselves matter. Conversions
 * to Euler angles, look directions and angle-axis form are checked by rebuilding or applying the
 * rotation. Special attention goes to the places where these lose precision or uniqueness: the
 * poles, nearly parallel or opposite vectors, and zero input.
 */
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/math/math_expect.h"

namespace tarmac {
namespace {

using test::IsUnit;
using test::Near;
using test::SameRotation;

// Flips the sign of all four components. The rotation stays the same because the quaternion enters
// it twice and the signs cancel, which makes this the way to test shortest-path and equality
// handling.
Quaternion Negated(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

// One turn by degrees about axis, and where it must take input. The axis may have any length,
// including zero.
struct TurnCase {
  float degrees;
  Vector3 axis;
  Vector3 input;
  Vector3 expected;
};

TEST(QuaternionTest, AngleAxisTurnsForwardTowardsRightAboutUp) {
  // The axis is normalised, so up * 5 turns like up, and a zero axis means no turn but must still
  // give a unit quaternion. A turn of 120 degrees about (1, 1, 1) cycles the axes x to y to z,
  // hence right to up.
  const TurnCase cases[] = {
      {90, Vector3::up(), Vector3::forward(), Vector3::right()},
      {90, Vector3::up() * 5, Vector3::forward(), Vector3::right()},
      {-90, Vector3::up(), Vector3::forward(), Vector3::left()},
      {90, Vector3::down(), Vector3::forward(), Vector3::left()},
      {180, Vector3::up(), Vector3::right(), Vector3::left()},
      {90, Vector3::right(), Vector3::up(), Vector3::forward()},
      {90, Vector3::right(), Vector3::forward(), Vector3::down()},
      {90, Vector3::forward(), Vector3::right(), Vector3::up()},
      {120, {1, 1, 1}, Vector3::right(), Vector3::up()},
      {90, Vector3::zero(), Vector3::forward(), Vector3::forward()},
      {0, Vector3::up(), {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " about " + testing::PrintToString(c.axis));
    Quaternion q = Quaternion::AngleAxis(c.degrees, c.axis);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(Near(q * c.input, c.expected));
  }
}

TEST(QuaternionTest, ProductAppliesRightHandSideFirst) {
  const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
  const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
  // pitch takes up to forward, then yaw takes forward to right.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::up(), Vector3::right()));
  // yaw leaves up alone, then pitch takes it to forward.
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::up(), Vector3::forward()));

  // Quarter turns only permute axes and flip signs; two oblique rotations check the same
  // composition rule with components that are not so simple.
  const Quaternion p = Quaternion::Euler(10, 70, -30);
  const Quaternion q = Quaternion::Euler(-50, 20, 110);
  const Vector3 v{0.3f, -2, 1.5f};
  EXPECT_TRUE(Near((p * q) * v, p * (q * v)));
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  // Example for {0, 90, 90}: z takes up to left, then y takes left to forward. With y first, up
  // would stay put and z would leave it at left.
  const struct {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
  } cases[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},
      {{0, 0, 90}, Vector3::right(), Vector3::up()},
      // Each of these would land elsewhere under any other order.
      {{0, 90, 90}, Vector3::up(), Vector3::forward()},
      {{90, 0, 90}, Vector3::right(), Vector3::forward()},
      {{90, 90, 0}, Vector3::up(), Vector3::right()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.euler));
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z) * c.input, c.expected));
  }
  const Vector3 e{25, -140, 75};
  // Read from right to left, the product spells out the order: roll about forward, then pitch
  // about right, then yaw about up.
  EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::AngleAxis(e.y, Vector3::up()) *
                                                     Quaternion::AngleAxis(e.x, Vector3::right()) *
                                                     Quaternion::AngleAxis(e.z, Vector3::forward())));
}

// Compares angles around the circle, so 359.999 and 0.001 are 0.002 degrees apart rather than
// nearly 360. The negated comparison also makes a NaN difference fail.
testing::AssertionResult AnglesNear(Vector3 actual, Vector3 expected, float toleranceDegrees) {
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(Mathf::DeltaAngle(actual[i], expected[i])) <= toleranceDegrees)) {
      return testing::AssertionFailure()
             << testing::PrintToString(actual) << " is not the angles " << testing::PrintToString(expected);
    }
  }
  return testing::AssertionSuccess();
}

// Checks that a triple is in the canonical form eulerAngles promises. The upper bound is
// exclusive, which matters for tiny negative angles: -1e-6f + 360 rounds to exactly 360 as a float
// and has to be reported as something below that.
testing::AssertionResult InReportedRange(Vector3 angles) {
  for (int i = 0; i < 3; ++i) {
    if (!(angles[i] >= 0.0f && angles[i] < 360.0f)) {
      return testing::AssertionFailure() << testing::PrintToString(angles) << " leaves [0, 360)";
    }
  }
  // The pitch is reported on the front half: [0, 90] or [270, 360).
  if (angles.x > 90.0f && angles.x < 270.0f) {
    return testing::AssertionFailure() << testing::PrintToString(angles) << " has a back-half pitch";
  }
  return testing::AssertionSuccess();
}

TEST(QuaternionTest, EulerAnglesReportsTheAnglesItWasBuiltFrom) {
  // Reported values are wrapped, so 725 reads as 725 - 720 = 5. At a pole yaw takes over the roll:
  // {90, 30, 40} gives 30 - 40 = -10, reported as 350, and {270, 30, 40} gives 30 + 40 = 70.
  const struct {
    Vector3 euler;
    Vector3 reported;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 40, 50}, {30, 40, 50}},
      {{-30, -40, -50}, {330, 320, 310}},
      {{10, 370, 725}, {10, 10, 5}},
      {{359.9f, 359.9f, 359.9f}, {359.9f, 359.9f, 359.9f}},
      {{0.001f, 359.999f, 0}, {0.001f, 359.999f, 0}},
      {{89, 20, 30}, {89, 20, 30}},
      {{271, 20, 30}, {271, 20, 30}},
      // Past the vertical the same rotation reads as a front-half pitch, turned round.
      {{120, 0, 0}, {60, 180, 180}},
      // At the poles only y - z (facing down) or y + z (facing up) matters; roll reads 0.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 40}, {90, 350, 0}},
      {{270, 30, 40}, {270, 70, 0}},
      {{-90, 0, 45}, {270, 45, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.euler));
    Quaternion q = Quaternion::Euler(c.euler);
    Vector3 reported = q.eulerAngles();
    EXPECT_TRUE(InReportedRange(reported));
    EXPECT_TRUE(AnglesNear(reported, c.reported, 2e-3f));
    // The angles may differ from those given, as 120 degrees of pitch shows, but building a
    // quaternion from them must return to the same rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(reported), q));
  }
}

TEST(QuaternionTest, EulerAnglesReproduceEveryRotationOfAGridThroughThePoles) {
  // The pitches crowd around 90 and 270, where yaw and roll merge into one turn and a conversion
  // is most likely to lose one of them. Steps of 0.0001 degrees on either side probe the
  // changeover between pole and ordinary handling.
  const float pitches[] = {0,   45,  89.9f,   89.99f,    89.9999f, 90,      90.0001f, 90.01f,
                           135, 180, 269.99f, 269.9999f, 270,      270.01f, 315,      359.99f};
  const float turns[] = {0, 60, 179.9f, 180, 300, 359.999f};
  for (float x : pitches) {
    for (float y : turns) {
      for (float z : turns) {
        Vector3 euler{x, y, z};
        SCOPED_TRACE(testing::PrintToString(euler));
        Quaternion q = Quaternion::Euler(euler);
        Vector3 reported = q.eulerAngles();
        // ASSERT ends the test at the first bad combination, since the grid has 16 * 6 * 6 = 576
        // of them. Only the rotation is compared, because close to a pole many angle triples
        // describe nearly the same one.
        ASSERT_TRUE(InReportedRange(reported));
        ASSERT_TRUE(SameRotation(Quaternion::Euler(reported), q));
      }
    }
  }
}

TEST(QuaternionTest, EulerAnglesOfAnUnnormalisedQuaternionMatchItsRotation) {
  Quaternion q = Quaternion::Euler(20, 50, 80);
  // At length 3, products of two components are nine times those of the unit quaternion, so the
  // conversion has to divide the length out to get the same angles.
  Quaternion scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
  EXPECT_TRUE(AnglesNear(scaled.eulerAngles(), {20, 50, 80}, 1e-3f));
}

TEST(QuaternionTest, EqualityTreatsNegatedQuaternionAsTheSameRotation) {
  const Quaternion q = Quaternion::Euler(15, 100, -40);
  EXPECT_TRUE(q == Negated(q));
  // A full turn has a half angle of 180 degrees, so w is cos 180 = -1. That is the negated
  // identity, which must still compare equal.
  EXPECT_TRUE(Quaternion::AngleAxis(360, Vector3::up()) == Quaternion::identity());
  // Equality must not be so loose that it swallows one degree, although the dot product of the two
  // quaternions is cos 0.5 degrees, about 0.99996. The next check repeats this with the sign
  // flipped.
  EXPECT_TRUE(q != Quaternion::AngleAxis(1, Vector3::up()) * q);
  EXPECT_TRUE(q != Negated(Quaternion::AngleAxis(1, Vector3::up()) * q));
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
  const Quaternion q = Quaternion::Euler(35, -120, 60);
  const Vector3 v{1, -2, 3};
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity()));
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
  // Not only the conjugate: a non-unit quaternion times its inverse is still the identity.
  const Quaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
  // With length 2 the conjugate alone would give w = 4; dividing by the squared length brings it
  // back to 1. Near is used instead of SameRotation so that the components themselves are checked.
  EXPECT_TRUE(Near(scaled * Quaternion::Inverse(scaled), Quaternion::identity()));
}

// The forward direction and the up hint need not have unit length or be perpendicular to each
// other.
struct LookCase {
  Vector3 forward;
  Vector3 up;
  Vector3 expectedUp;  // where the rotation takes Vector3::up()
};

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpAsCloseAsItCan) {
  const float h = std::sqrt(0.5f);
  // Where the hint is not perpendicular, its part along forward is removed. For forward (1, 1, 0),
  // up less (0.5, 0.5, 0) is (-0.5, 0.5, 0), which normalises to (-h, h, 0).
  const LookCase cases[] = {
      {Vector3::forward(), Vector3::up(), Vector3::up()},
      {Vector3::right() * 2, Vector3::up(), Vector3::up()},
      {{1, 0, 1}, Vector3::up(), Vector3::up()},
      {{1, 1, 0}, Vector3::up(), {-h, h, 0}},
      {{0, -1, 1}, Vector3::up(), {0, h, h}},
      {Vector3::forward(), {0, 1, 1}, Vector3::up()},
      {Vector3::forward(), Vector3::right(), Vector3::right()},
      {Vector3::back(), Vector3::down(), Vector3::down()},
      // A missing or parallel up hint falls back to world up ...
      {Vector3::forward(), Vector3::zero(), Vector3::up()},
      {Vector3::right(), Vector3::right(), Vector3::up()},
      // ... and, looking straight up or down, to keeping world right: a pure pitch.
      {Vector3::up(), Vector3::up(), Vector3::back()},
      {Vector3::up() * 3, Vector3::down(), Vector3::back()},
      {Vector3::down(), Vector3::up(), Vector3::forward()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.forward) + " up " + testing::PrintToString(c.up));
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized()));
    EXPECT_TRUE(Near(q * Vector3::up(), c.expectedUp));
  }
  // Called without an up hint, the function must behave as if world up had been given.
  EXPECT_TRUE(
      SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::AngleAxis(90, Vector3::up())));
}

// With up only about 1e-5 away from forward, their cross product is tiny and its direction is
// mostly rounding error. The roll may suffer from that, but the forward direction may not, so
// these tolerances are much tighter than the offsets in the table.
TEST(QuaternionTest, LookRotationHitsForwardExactlyWhenUpIsNearlyParallel) {
  const Vector3 up = Vector3::Normalize({1, 2, 3});
  const struct {
    Vector3 forward;
    Vector3 up;
  } cases[] = {
      {up + Vector3{2e-5f, 0, 0}, up},
      {up + Vector3{0, -1.5e-5f, 1e-5f}, up * 4},
      {-up + Vector3{0, 0, 3e-5f}, up},
      {{1e-5f, 1, 1e-5f}, Vector3::up()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.forward));
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(IsUnit(q, 1e-6f));
    EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized(), 2e-6f));
  }
}

TEST(QuaternionTest, LookRotationOfZeroForwardIsIdentity) {
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
  // A length of 1e-6 counts as zero, so this direction is not normalised to up and the hint has no
  // effect either.
  EXPECT_TRUE(Near(Quaternion::LookRotation({0, 1e-6f, 0}, Vector3::right()), Quaternion::identity()));
}

TEST(QuaternionTest, FromToRotationTakesOneDirectionOntoTheOther) {
  // Lengths are irrelevant, only directions count. Exactly opposite pairs have no unique axis,
  // since half a turn about any perpendicular does the job, while the nearly opposite ones do have
  // one and must use it.
  const struct {
    Vector3 from;
    Vector3 to;
  } cases[] = {
      {Vector3::forward(), Vector3::right()},
      {Vector3::forward(), Vector3::forward() * 4},
      {Vector3::up() * 3, {1, 1, 0}},
      {{1, 2, 3}, {-3, 0.5f, 2}},
      {Vector3::forward(), Vector3::back()},
      {Vector3::up(), Vector3::down()},
      {Vector3::right(), Vector3::left() * 2},
      {{1, 2, 3}, {-2, -4, -6}},
      // Nearly opposite: the small offset must still be honoured.
      {Vector3::right(), {-1, 1e-3f, 0}},
      {Vector3::right(), {-1, 1e-5f, 0}},
      {Vector3::forward(), {2e-6f, 0, -1}},
      {{0.6f, 0, 0.8f}, {-0.6f, 1e-5f, -0.8f}},
      // Nearly the same.
      {Vector3::up(), {1e-5f, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.from) + " to " + testing::PrintToString(c.to));
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(IsUnit(q));
    // This tolerance lies below the smallest offset in the table, 2e-6. Treating a nearly opposite
    // pair as exactly opposite would therefore fail.
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized(), 1e-6f));
    // The shortest such turn: exactly the angle between them.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 1e-3f);
  }
  // Reversing a level direction is a U-turn about up, not a roll.
  EXPECT_TRUE(
      Near(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::up(), Vector3::up()));
  // A zero vector has no direction to turn from or to, so either end being zero gives no rotation.
  EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity()));
  EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::up(), Vector3::zero()), Quaternion::identity()));
}

using Interpolation = Quaternion (*)(Quaternion, Quaternion, float);

// One call of an interpolation function from a to b at factor t. The table is shared by Slerp and
// Lerp, so expected has to hold for both.
struct InterpolationCase {
  const char* name;
  Quaternion a;
  Quaternion b;
  float t;
  Quaternion expected;
};

// Runs one case through whichever function is passed in. The result must have unit length, but its
// sign is left open because SameRotation accepts either.
void ExpectInterpolation(Interpolation interpolate, const InterpolationCase& c) {
  SCOPED_TRACE(c.name);
  Quaternion q = interpolate(c.a, c.b, c.t);
  EXPECT_TRUE(IsUnit(q));
  EXPECT_TRUE(SameRotation(q, c.expected));
}

TEST(QuaternionTest, SlerpAndLerpTakeTheShorterPathAndClamp) {
  const Quaternion a = Quaternion::AngleAxis(10, Vector3::up());
  const Quaternion b = Quaternion::AngleAxis(100, Vector3::up());
  auto yaw = [](float degrees) { return Quaternion::AngleAxis(degrees, Vector3::up()); };
  // Slerp and normalised lerp agree at the midpoint and at the ends, so the cases stay there or
  // use equal ends. From 10 to 100 degrees the middle is 55. Identity and yaw(270) have a negative
  // dot product, so one is negated and the path runs to -90, with its middle at -45.
  const InterpolationCase cases[] = {
      {"midway", a, b, 0.5f, yaw(55)},
      {"negated end", a, Negated(b), 0.5f, yaw(55)},
      {"negated start", Negated(a), b, 0.5f, yaw(55)},
      {"270 is -90 the short way", Quaternion::identity(), yaw(270), 0.5f, yaw(-45)},
      {"clamped below", a, b, -1, a},
      {"clamped above", a, b, 2, b},
      {"same rotation, opposite sign", a, Negated(a), 0.3f, a},
      {"almost the same rotation", a, yaw(10.001f), 0.5f, yaw(10.0005f)},
  };
  for (const auto& c : cases) {
    ExpectInterpolation(&Quaternion::Slerp, c);
    ExpectInterpolation(&Quaternion::Lerp, c);
  }
}

TEST(QuaternionTest, SlerpTurnsAtConstantSpeed) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::right());
  // A normalised lerp would be near 21.6 degrees here.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::right())));
  // Past the end the turn continues at the same speed: 1.5 * 90 = 135 degrees. The clamped version
  // would stop at 90.
  EXPECT_TRUE(
      SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::AngleAxis(135, Vector3::right())));
  // The midpoint is symmetric, so even a lerp gives 45 degrees here, provided that it still takes
  // the shorter path to the negated end.
  EXPECT_TRUE(SameRotation(Quaternion::LerpUnclamped(a, Negated(b), 0.5f),
                           Quaternion::AngleAxis(45, Vector3::right())));
}

TEST(QuaternionTest, RotateTowardsStepsWithoutOvershoot) {
  const Quaternion target = Quaternion::AngleAxis(90, Vector3::up());
  // The step is in degrees: 30 of the 90 are covered here. A step of 200 exceeds what is left and
  // lands on the target, and a start already there must not divide by its zero angle.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity(), target, 30),
                           Quaternion::AngleAxis(30, Vector3::up())));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity(), target, 200), target));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(target, target, 5), target));
  // Towards a negated target still means the short way.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity(), Negated(target), 30),
                           Quaternion::AngleAxis(30, Vector3::up())));
}

TEST(QuaternionTest, AngleBetweenRotations) {
  // The result is the shorter turn, so 270 reads as 90 and a negated copy as 0. For 0.05 degrees
  // the dot product is only 1e-7 below 1, near the float spacing, and an arc cosine of it would
  // miss the tolerance.
  const struct {
    Quaternion a;
    Quaternion b;
    float expected;
  } cases[] = {
      {Quaternion::AngleAxis(30, Vector3::up()), Quaternion::AngleAxis(100, Vector3::up()), 70},
      {Quaternion::AngleAxis(30, Vector3::up()), Negated(Quaternion::AngleAxis(30, Vector3::up())), 0},
      {Quaternion::identity(), Quaternion::AngleAxis(180, Vector3::right()), 180},
      {Quaternion::identity(), Quaternion::AngleAxis(270, Vector3::right()), 90},
      {Quaternion::identity(), Quaternion::AngleAxis(0.05f, Vector3::up()), 0.05f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.expected, 1e-3f);
  }
}

TEST(QuaternionTest, NormalizeScalesToUnitAndZeroBecomesIdentity) {
  // Unlike a vector, a zero quaternion does not stay zero, since only a unit quaternion is a
  // usable rotation. Normalising keeps the sign too: w = -2 becomes -1, not 1.
  EXPECT_TRUE(Near(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity()));
  EXPECT_TRUE(Near(Quaternion{1, 1, 1, 1}.normalized(), {0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(Near(Quaternion::Normalize({0, 0, 0, -2}), {0, 0, 0, -1}));
}

TEST(QuaternionTest, ToAngleAxisGivesTheShorterTurn) {
  // The angle never needs to exceed 180, because a longer or negative turn is a shorter one about
  // the opposite axis: 270 about right is 90 about left. Without a turn the axis is undefined, and
  // right is returned by convention.
  const struct {
    float degrees;
    Vector3 axis;
    float expectedDegrees;
    Vector3 expectedAxis;
  } cases[] = {
      {90, Vector3::up(), 90, Vector3::up()},       {-90, Vector3::up(), 90, Vector3::down()},
      {270, Vector3::right(), 90, Vector3::left()}, {45, {0, 0, 2}, 45, Vector3::forward()},
      {0, Vector3::up(), 0, Vector3::right()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " about " + testing::PrintToString(c.axis));
    // Starting at -1, a value that no case expects, shows that the output parameter was really
    // written.
    float degrees = -1;
    Vector3 axis;
    Quaternion::AngleAxis(c.degrees, c.axis).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, c.expectedDegrees, 1e-3f);
    EXPECT_TRUE(Near(axis, c.expectedAxis));
  }
  float degrees = -1;
  Vector3 axis;
  Quaternion::AngleAxis(180, Vector3::forward()).ToAngleAxis(degrees, axis);
  EXPECT_NEAR(degrees, 180, 1e-3f);
  // Half a turn is the same about an axis and its opposite, so only the size of z is checked.
  EXPECT_NEAR(std::fabs(axis.z), 1, 1e-5f);
}

TEST(QuaternionTest, SignedAngleAgreesWithTheTurnDirection) {
  const Vector3 axes[] = {Vector3::up(), Vector3::right(), Vector3::Normalize({1, 2, 3})};
  for (Vector3 axis : axes) {
    // Starting square to the axis keeps the whole turn in one plane, so the angle between the
    // vectors equals the turn. The angles stop short of 180, where the sign would be ambiguous.
    Vector3 v = Vector3::AnyPerpendicular(axis);
    for (float degrees : {-170.0f, -90.0f, -10.0f, 10.0f, 90.0f, 170.0f}) {
      Vector3 turned = Quaternion::AngleAxis(degrees, axis) * v;
      EXPECT_NEAR(Vector3::SignedAngle(v, turned, axis), degrees, 1e-3f)
          << degrees << " about " << testing::PrintToString(axis);
    }
  }
}

}  // namespace
}  // namespace tarmac
