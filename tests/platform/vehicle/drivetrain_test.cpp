// The drive parts that need no physics: torque curve, gearbox decisions, boost reserve,
// steering limit.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vehicle/drivetrain.h"

namespace tarmac {
namespace {

TEST(TorqueCurve, InterpolatesBetweenPointsAndHoldsBeyondThem) {
  std::vector<Vector2> curve{{1000, 200}, {3000, 300}, {6000, 240}};
  struct Case {
    float rpm, torque;
  };
  for (Case c : {Case{500, 200}, Case{1000, 200}, Case{2000, 250}, Case{3000, 300}, Case{4500, 270}, Case{9000, 240}}) {
    EXPECT_FLOAT_EQ(TorqueAt(curve, c.rpm), c.torque) << c.rpm;
  }
  EXPECT_EQ(TorqueAt({}, 3000), 0);
}

TEST(SteerLimit, FullAngleAtRestThenWhatKeepsCorneringWithinTheLimit) {
  EXPECT_EQ(SteerLimit(34, 9, 2.7f, 0), 34);
  EXPECT_EQ(SteerLimit(34, 9, 2.7f, 2), 34) << "walking pace";
  for (float v : {15.0f, 30.0f, 55.0f}) {
    float angle = SteerLimit(34, 9, 2.7f, v);
    // A bicycle-model turn at that angle: v^2 tan(angle) / wheelbase sideways.
    EXPECT_NEAR(v * v * std::tan(angle * 3.14159265f / 180) / 2.7f, 9, 1e-3f) << v;
  }
  EXPECT_LT(SteerLimit(34, 9, 2.7f, 55), 1.0f);
  EXPECT_EQ(SteerLimit(34, 9, 2.7f, -30), SteerLimit(34, 9, 2.7f, 30)) << "the same backwards";
}

TEST(ShiftPower, DrainsWhileHeldRefillsWhileReleasedWithinItsRange) {
  EXPECT_FLOAT_EQ(UpdateShiftPower(100, true, 1, 25, 8), 75);
  EXPECT_FLOAT_EQ(UpdateShiftPower(10, true, 1, 25, 8), 0);
  EXPECT_FLOAT_EQ(UpdateShiftPower(50, false, 1, 25, 8), 58);
  EXPECT_FLOAT_EQ(UpdateShiftPower(97, false, 1, 25, 8), 100);
}

class GearboxTest : public ::testing::Test {
 protected:
  GearboxTest() { s.ratios = {3.3f, 2.1f, 1.5f, 1.15f, 0.92f, 0.76f}; }
  // Road speed at which the engine turns at `rpm` in a forward gear.
  float SpeedAt(int gear, float rpm) const {
    return rpm * 2 * 3.14159265f / 60 * s.wheelRadius / (s.ratios[static_cast<std::size_t>(gear - 1)] * s.finalDrive);
  }
  GearboxSettings s;
  Gearbox box;
};

TEST_F(GearboxTest, AutomaticChoosesDirectionFromPedalsAndMotion) {
  struct Case {
    int gear;
    Pedals pedals;
    float speed;  // m/s forward
    int expectedGear;
    float throttle, brake;
  };
  const Case cases[] = {
      {0, {0, 0}, 0, 0, 0, 0},        // at rest: neutral
      {0, {1, 0}, 0, 1, 1, 0},        // pull away in first
      {0, {0, 1}, 0, -1, 1, 0},       // reverse from rest
      {3, {0, 1}, 20, 3, 0, 1},       // reverse pedal while rolling forwards brakes
      {1, {0, 1}, 0.3f, -1, 1, 0},    // ... and reverses once stopped
      {-1, {1, 0}, -5, -1, 0, 1},     // forward pedal while reversing brakes
      {-1, {1, 0}, -0.2f, 1, 1, 0},   // ... then drives forwards
      {2, {0, 0}, 0.1f, 0, 0, 0},     // rolled to a stop: neutral
      {2, {0, 0}, 20, 2, 0, 0},       // coasting stays in gear
      {0, {1, 0}, -5, 0, 0, 1},       // neutral rolling back: the forward pedal brakes first
  };
  for (const Case& c : cases) {
    box = Gearbox{};
    box.gear = c.gear;
    DriveCommand d = box.Automatic(s, c.pedals, c.speed, 0.02f);
    EXPECT_EQ(box.gear, c.expectedGear) << "from gear " << c.gear << " at " << c.speed;
    EXPECT_FLOAT_EQ(d.throttle, c.throttle) << "from gear " << c.gear << " at " << c.speed;
    EXPECT_FLOAT_EQ(d.brake, c.brake) << "from gear " << c.gear << " at " << c.speed;
  }
}

TEST_F(GearboxTest, AutomaticShiftsAtItsPointsWithADriveCutAndNoHunting) {
  box.gear = 2;
  box.Automatic(s, {1, 0}, SpeedAt(2, s.shiftUpRpm - 50), 0.02f);
  EXPECT_EQ(box.gear, 2);
  box.Automatic(s, {1, 0}, SpeedAt(2, s.shiftUpRpm + 50), 0.02f);
  EXPECT_EQ(box.gear, 3);
  EXPECT_TRUE(box.shifting());
  // No second shift until the first is done, even far past the point.
  box.Automatic(s, {1, 0}, SpeedAt(3, s.shiftUpRpm + 500), 0.1f);
  EXPECT_EQ(box.gear, 3);
  box.Automatic(s, {1, 0}, SpeedAt(3, s.shiftUpRpm + 500), 0.2f);
  EXPECT_EQ(box.gear, 4);

  // Off the throttle it does not shift up; it shifts down once the engine slows.
  box = Gearbox{};
  box.gear = 4;
  box.Automatic(s, {0, 0}, SpeedAt(4, s.shiftUpRpm + 100), 0.02f);
  EXPECT_EQ(box.gear, 4);
  box.Automatic(s, {0, 0}, SpeedAt(4, s.shiftDownRpm - 100), 0.02f);
  EXPECT_EQ(box.gear, 3);
  // Top and first gears are the ends.
  box = Gearbox{};
  box.gear = 6;
  box.Automatic(s, {1, 0}, SpeedAt(6, 9000), 0.02f);
  EXPECT_EQ(box.gear, 6);
  box.gear = 1;
  box.Automatic(s, {1, 0}, SpeedAt(1, 1000), 0.02f);
  EXPECT_EQ(box.gear, 1);
}

TEST_F(GearboxTest, PullingAwayAtSpeedPicksAFittingGear) {
  box.Automatic(s, {1, 0}, SpeedAt(3, 5000), 0.02f);
  EXPECT_EQ(box.gear, 3) << "the lowest gear below the up-shift point";
}

TEST_F(GearboxTest, ManualStaysWhereTheDriverPutsItWithinItsRange) {
  box.ShiftDown(s);
  EXPECT_EQ(box.gear, -1);
  box.ShiftDown(s);
  EXPECT_EQ(box.gear, -1);
  for (int i = 0; i < 10; ++i) box.ShiftUp(s);
  EXPECT_EQ(box.gear, 6);
  DriveCommand d = box.Manual(s, {0.7f, 0.2f}, 0.02f);
  EXPECT_EQ(box.gear, 6);
  EXPECT_FLOAT_EQ(d.throttle, 0.7f);
  EXPECT_FLOAT_EQ(d.brake, 0.2f);
  EXPECT_LT(box.OverallRatio(s), 3.0f);
  box.gear = -1;
  EXPECT_LT(box.OverallRatio(s), 0) << "reverse drives backwards";
  box.gear = 0;
  EXPECT_EQ(box.OverallRatio(s), 0);
}

}  // namespace
}  // namespace tarmac
