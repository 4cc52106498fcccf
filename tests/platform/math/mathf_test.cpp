/*
 * Checks scalar helpers: wrapping, interpolation, clamping, stepping and comparison of floats and
 * angles in degrees. Most tests loop over a small table and print the inputs of a case that fails.
 * The tables lean on the edges: half turns, empty or negative ranges, factors outside 0 to 1 and
 * values a hair below zero.
 */
#include "platform/math/mathf.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace tarmac {
namespace {

// Shared by three tests: b is the target angle for DeltaAngle but the length of the range for
// Repeat and PingPong.
struct AngleCase {
  float a;
  float b;
  float expected;
};

TEST(MathfTest, DeltaAngleIsShortestSignedTurnAndHalfTurnIsPositive) {
  // From 350 to 10 the plain difference is -340, and a full turn more makes it 20. A half turn
  // gives 180 whichever way it is written, never -180.
  const AngleCase cases[] = {
      {0, 180, 180},  {0, -180, 180}, {180, 0, 180},  {-90, 90, 180}, {90, -90, 180},
      {0, 540, 180},  {0, 179, 179},  {0, 181, -179}, {350, 10, 20},  {10, 350, -20},
      {-190, 170, 0}, {720, 0, 0},    {0, -1, -1},    {359, 1, 2},    {1, 359, -2},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.a, c.b), c.expected) << c.a << " -> " << c.b;
  }
}

TEST(MathfTest, RepeatWrapsIntoHalfOpenRange) {
  // The result takes the sign of the length, not of the value: -10 in 360 is 350. A length of zero
  // or less gives 0.
  const AngleCase cases[] = {
      {370, 360, 10}, {-10, 360, 350}, {360, 360, 0}, {-360, 360, 0},
      {725, 360, 5},  {2.5f, 1, 0.5f}, {5, 0, 0},     {5, -3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(c.a, c.b), c.expected) << c.a << " mod " << c.b;
  }
  // Wrapping a hair below zero rounds to the length itself; that must read as 0, not 360.
  for (float t : {-1e-6f, -1e-7f, -1e-30f, -360.00003f}) {
    // Floats just below 360 are about 0.00003 apart, so 360 - 0.000001 is stored as 360 itself.
    float r = Mathf::Repeat(t, 360);
    EXPECT_GE(r, 0.0f) << t;
    EXPECT_LT(r, 360.0f) << t;
  }
}

struct LerpCase {
  float a;
  float b;
  float t;
  float clamped;
  float unclamped;
};

// From 10 to 0 at 1.5 the unclamped result runs on to -5, while the clamped one stops at the end,
// 0.
TEST(MathfTest, LerpClampsFactorButLerpUnclampedExtrapolates) {
  const LerpCase cases[] = {
      {0, 10, 0.5f, 5, 5},        {0, 10, -1, 0, -10},  {0, 10, 2, 10, 20},
      {10, 0, 0.25f, 7.5f, 7.5f}, {10, 0, 1.5f, 0, -5}, {3, 3, 7, 3, 3},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.clamped) << c.t;
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.t), c.unclamped) << c.t;
  }
}

struct InverseLerpCase {
  float a;
  float b;
  float value;
  float expected;
};

TEST(MathfTest, InverseLerpClampsAndEmptyRangeGivesZero) {
  const InverseLerpCase cases[] = {
      {0, 10, 5, 0.5f}, {0, 10, -5, 0}, {0, 10, 15, 1}, {10, 0, 2.5f, 0.75f},
      {10, 0, 20, 0},   {4, 4, 4, 0},   {4, 4, 9, 0},   {4, 4, -9, 0},
  };
  for (const auto& c : cases) {
    // A range may run downwards: from 10 to 0, the value 2.5 is 7.5 of 10 along, or 0.75. Equal
    // ends leave nothing to divide by, and give 0 wherever the value lies.
    float t = Mathf::InverseLerp(c.a, c.b, c.value);
    EXPECT_FLOAT_EQ(t, c.expected) << c.a << ".." << c.b << " at " << c.value;
  }
}

TEST(MathfTest, ClampAcceptsMixedArgumentTypesAndReturnsCommonType) {
  EXPECT_FLOAT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::Clamp(-0.5f, 0, 1), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::Clamp(0.25f, 0, 1), 0.25f);
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
  // Whole-number limits must not turn a float into an int, or 0.25 would be cut to 0.
  static_assert(std::is_same_v<decltype(Mathf::Clamp(1.0f, 0, 1)), float>);
  static_assert(std::is_same_v<decltype(Mathf::Clamp(1, 0, 1)), int>);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(-3), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(3), 1.0f);
}

TEST(MathfTest, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  // Negative zero compares equal to zero and so counts as positive too.
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(2.5f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(MathfTest, MoveTowardsStepsWithoutOvershoot) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 3), 7);
  // The step of 3 is longer than the 1 that is left, so it ends on the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 5, 3), 5);
}

TEST(MathfTest, AngleHelpersGoTheShortWayRound) {
  // The result is not wrapped: half of the 20 degree turn from 350 is 360, not 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
  // The factor is clamped to 1, and the short way from 10 to 350 is -20, which gives -10.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 2), -10);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
  // The step covers the 20 degrees left, so the result is the target as given, 10 and not 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
}

TEST(MathfTest, SmoothStepEasesAndClamps) {
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 0), 2);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 1), 4);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 0.5f), 3);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, -1), 2);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 2), 4);
  // Eased: slower than linear near the start.
  EXPECT_LT(Mathf::SmoothStep(0, 1, 0.1f), 0.1f);
}

TEST(MathfTest, PingPongBouncesBetweenZeroAndLength) {
  // The pattern repeats after twice the length: with 3, the value 4 is on its way back at 2, and 7
  // is 1 into the next round. Negative values mirror, and a length of zero or less gives 0.
  const AngleCase cases[] = {
      {0, 3, 0}, {1, 3, 1}, {3, 3, 3}, {4, 3, 2}, {6, 3, 0}, {7, 3, 1}, {-1, 3, 1}, {5, 0, 0}, {5, -2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::PingPong(c.a, c.b), c.expected) << c.a << " over " << c.b;
  }
}

TEST(MathfTest, ApproximatelyAllowsRoundingButNotRealDifferences) {
  EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
  // The allowance grows with the values: 0.5 is rounding at a million, while 0.001 is a real
  // difference at 1.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-4f));
}

}  // namespace
}  // namespace tarmac
