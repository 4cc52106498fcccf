// The driving display and the field of view, from the car's state: speed text, gear text and
// colour, tachometer needle and shift bar.
#include <gtest/gtest.h>

#include <cmath>

#include "driving_scene_fixture.h"

namespace tarmac::testing {
namespace {

// Writes the car's state fields by hand, has the camera redraw and reads the outcome back from the
// widgets. SetUp loads one scene per test and the cases of that test share it, so each case sets
// the fields its result depends on. Where only the display matters ShowCarUI is called directly,
// with no frame in between to overwrite those fields; the field of view and the driven car are
// checked through engine steps.
class VehicleCameraDisplayTest : public DrivingSceneTest {
 protected:
  void SetUp() override {
    Load();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // car that was not spawned.
    ASSERT_TRUE(vc->carScript) << Errors();
  }
};

// -3.7 gives -3, where rounding down would give -4, and -0.5 must not show a minus sign. Casting
// NaN or infinity to int is undefined in C++, so both need their own way to 0.
TEST_F(VehicleCameraDisplayTest, SpeedTextIsTheSpeedCutTowardZero) {
  const std::pair<float, const char*> cases[] = {
      {12.9f, "12"}, {-3.7f, "-3"}, {0.99f, "0"}, {-0.5f, "0"}, {250.0f, "250"}, {NAN, "0"}, {INFINITY, "0"}};
  for (auto [speed, text] : cases) {
    SCOPED_TRACE(speed);
    car().speedValue = speed;
    vc->ShowCarUI();
    EXPECT_EQ(UiText("Canvas/Speed").text, text);
  }
}

// With the automatic gearbox the speed decides on N: 0.5 in 2nd shows N though inNeutral is false,
// while 1.01 shows the gear. With the manual one only inNeutral does, so 2nd shows 2 even at a
// standstill.
TEST_F(VehicleCameraDisplayTest, GearTextAndColourFollowTheGearbox) {
  struct Case {
    const char* name;
    bool automatic;
    int gear;
    bool neutral;
    float speed;
    const char* text;
    Color color;
  };
  const Case cases[] = {
      {"automatic, creeping in 2nd", true, 2, false, 0.5f, "N", Color::white()},
      {"automatic, gear 0 moving", true, 0, false, 5, "R", Color::red()},
      {"automatic, 3rd at speed", true, 3, false, 30, "3", Color::green()},
      {"automatic, standing", true, 0, true, 0, "N", Color::white()},
      {"automatic, just over walking pace", true, 1, false, 1.01f, "1", Color::green()},
      {"automatic, reversing (speed below 0)", true, 0, false, -12, "R", Color::red()},
      {"manual, neutral whatever the gear", false, 4, true, 50, "N", Color::white()},
      {"manual, gear 0 out of neutral", false, 0, false, 0, "R", Color::red()},
      {"manual, 2nd standing", false, 2, false, 0, "2", Color::green()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    car().automaticGearbox = c.automatic;
    car().gearNumber = c.gear;
    car().inNeutral = c.neutral;
    car().speedValue = c.speed;
    vc->ShowCarUI();
    // gearst keeps the raw gear number even while the text reads N, as with gear 4 in neutral.
    EXPECT_EQ(vc->gearst, c.gear);
    EXPECT_EQ(UiText("Canvas/Gear").text, c.text);
    EXPECT_EQ(UiText("Canvas/Gear").color, c.color);
  }
}

// The angles fit rpm / 20 - 175, held within -180 to 90: 100 gives -170, 8000 would give 225 and
// stops at 90. The needle turns by the negated angle and the engine reports it within 0 to 360, so
// 90 reads back as 270.
TEST_F(VehicleCameraDisplayTest, TachometerNeedleTurnsWithTheEngineSpeed) {
  struct Case {
    float rpm;
    float angle;    // thisAngle
    float needleZ;  // as the engine reports the needle's z angle
  };
  const Case cases[] = {{0, -175, 175}, {100, -170, 170}, {5300, 90, 270}, {8000, 90, 270}, {-200, -180, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rpm);
    car().engineRpm = c.rpm;
    vc->ShowCarUI();
    EXPECT_FLOAT_EQ(vc->thisAngle, c.angle);
    EXPECT_NEAR(engine.Find("Canvas/Tacho/Needle")->transform().eulerAngles().z, c.needleZ, 1e-3);
  }
}

TEST_F(VehicleCameraDisplayTest, ShiftBarIsScaledToTheShiftReserve) {
  for (auto [level, scale] : {std::pair{50.0f, 0.5f}, {0.0f, 0.0f}, {100.0f, 1.0f}}) {
    SCOPED_TRACE(level);
    car().shiftPowerLevel = level;
    vc->ShowCarUI();
    EXPECT_EQ(engine.Find("Canvas/Shift/Bar")->transform().localScale(), (Vector3{scale, 1, 1}));
  }
}

// The values fit 60 + speed / 10: 150 gives 75, 400 would give 100 and is cut to 90, -50 would
// give 55 and is raised to 60.
TEST_F(VehicleCameraDisplayTest, FieldOfViewWidensWithSpeedWithinSixtyToNinety) {
  car().SetEnabled(false);  // the car's own step would write its real speed back
  for (auto [speed, fov] : {std::pair{0.0f, 60.0f}, {150.0f, 75.0f}, {400.0f, 90.0f}, {-50.0f, 60.0f}}) {
    SCOPED_TRACE(speed);
    car().speedValue = speed;
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(lens().fieldOfView, fov);
  }
}

TEST_F(VehicleCameraDisplayTest, TheFrameStepRefreshesTheDisplayFromTheDrivenCar) {
  vc->CarAccelForward(1);
  Frames(150);
  EXPECT_GT(car().speedValue, 30);
  EXPECT_EQ(UiText("Canvas/Speed").text, SpeedText(car().speedValue));
  EXPECT_EQ(UiText("Canvas/Gear").text, std::to_string(car().gearNumber));
  EXPECT_EQ(UiText("Canvas/Gear").color, Color::green());
  EXPECT_FLOAT_EQ(vc->thisAngle, TachometerAngle(car().engineRpm));
  // 63 is the field of view at speed 30, the least speed accepted above.
  EXPECT_GT(lens().fieldOfView, 63);
}

TEST_F(VehicleCameraDisplayTest, AnUnsetWidgetEndsTheDisplayWithAMissingReference) {
  vc->CarUI.speedText = nullptr;
  EXPECT_THROW(vc->ShowCarUI(), MissingReferenceError);
}

}  // namespace
}  // namespace tarmac::testing
