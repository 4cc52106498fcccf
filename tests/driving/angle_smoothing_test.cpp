// The critically damped angle spring the chase view follows the car with.
#include <gtest/gtest.h>

#include <cmath>

#include "driving/angle_smoothing.h"
#include "platform/math/mathf.h"

namespace tarmac {
namespace {

struct Trace {
  float final = 0;
  float velocity = 0;
  bool overshot = false;
  bool wentTheLongWay = false;
};

// Follows `target` from `start` for `seconds` in frames of dt, watching the gap on the way.
Trace Follow(float start, float target, float smooth, float seconds, float dt = 0.02f) {
  Trace r;
  float angle = start;
  const float firstGap = Mathf::DeltaAngle(start, target);
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
    float next = SmoothDampAngle(angle, target, r.velocity, smooth, dt);
    float gap = Mathf::DeltaAngle(next, target);
    if (gap * firstGap < 0) r.overshot = true;
    if (std::fabs(Mathf::DeltaAngle(angle, next)) > 0 && Mathf::DeltaAngle(angle, next) * firstGap < 0) r.wentTheLongWay = true;
    angle = next;
  }
  r.final = angle;
  return r;
}

TEST(AngleSmoothingTest, ClosesInOverAboutTheSmoothingTimeTheShorterWayRound) {
  struct Case {
    const char* name;
    float start, target, smooth;
  };
  const Case cases[] = {
      {"plain turn", 0, 60, 0.3f},       {"across 0 upward", 350, 10, 0.3f},
      {"across 0 downward", 10, 350, 0.3f}, {"half turn less a bit", 0, 179, 0.3f},
      {"slow smoothing", 90, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float gap = std::fabs(Mathf::DeltaAngle(c.start, c.target));
    // After one smoothing time a critically damped spring has closed most of the gap...
    Trace early = Follow(c.start, c.target, c.smooth, c.smooth);
    const float left = std::fabs(Mathf::DeltaAngle(early.final, c.target));
    EXPECT_LT(left, gap * 0.6f);
    EXPECT_GT(left, gap * 0.3f) << "about (1 + 2) e^-2 of it remains";
    // ...and after five it has all but arrived, never passing the target or turning back.
    Trace late = Follow(c.start, c.target, c.smooth, 5 * c.smooth);
    EXPECT_NEAR(Mathf::DeltaAngle(late.final, c.target), 0, gap * 0.01f);
    EXPECT_FALSE(late.overshot);
    EXPECT_FALSE(late.wentTheLongWay);
  }
}

TEST(AngleSmoothingTest, KeepsItsVelocityBetweenCalls) {
  float v = 0;
  float a = SmoothDampAngle(0, 90, v, 0.3f, 0.02f);
  EXPECT_GT(v, 0);
  const float firstStep = a;
  float b = SmoothDampAngle(a, 90, v, 0.3f, 0.02f);
  EXPECT_GT(b - a, firstStep) << "it speeds up from rest";
  float resting = 0;
  float fromRest = SmoothDampAngle(a, 90, resting, 0.3f, 0.02f);
  EXPECT_LT(fromRest, b) << "the same step from rest is shorter";
}

TEST(AngleSmoothingTest, DegenerateTimesStayFinite) {
  float v = 5;
  EXPECT_EQ(SmoothDampAngle(30, 90, v, 0.3f, 0), 30) << "no time, no change";
  EXPECT_EQ(v, 5);
  v = 0;
  EXPECT_NEAR(SmoothDampAngle(30, 90, v, 0, 0.02f), 90, 0.01) << "no smoothing: all but at the target";
  EXPECT_TRUE(std::isfinite(v));
  v = 0;
  EXPECT_EQ(SmoothDampAngle(90, 90, v, 0.3f, 0.02f), 90);
  EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace tarmac
