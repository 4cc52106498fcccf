// The other ways to steer and the setting that picks them: left and right buttons, tilt, the
// controls setting showing the right touch controls, the sensitivity, and the race-info text
// naming the device in use; the HUD's rev bar, shift light and speed dial.
#include <gtest/gtest.h>

#include <cmath>

#include "driving/control_setup.h"
#include "driving/controls_hint.h"
#include "driving/hud_instruments.h"
#include "driving/steering_buttons.h"
#include "driving/steering_wheel.h"
#include "driving/tilt_steering.h"
#include "flow/game_settings.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/store/prefs.h"

namespace tarmac {
namespace {

TEST(SteeringButtonsTest, AHeldSideRampsToFullLockAndReleaseReturnsQuicker) {
  struct Case {
    const char* what;
    bool left, right;
    float sensitivity, from, expected;  // one frame of 0.1 s
  };
  const Case cases[] = {
      {"right from centre", false, true, 1, 0, 0.25f},
      {"left from centre", true, false, 1, 0, -0.25f},
      {"twice as sensitive", false, true, 2, 0, 0.5f},
      {"held at full lock", false, true, 1, 1, 1},
      {"never past full lock", false, true, 1, 0.9f, 1},
      {"released returns at the return rate", false, false, 1, 0.8f, 0.4f},
      {"released stops at the centre", false, false, 1, 0.1f, 0},
      {"both held cancel out", true, true, 1, -0.2f, 0},
      {"changing side goes back quickly", true, false, 1, 0.5f, 0.1f},
  };
  // One instance serves all rows: the starting value is passed to Next, and each row sets both
  // held flags and the sensitivity afresh.
  Steering_Buttons b;
  for (const Case& c : cases) {
    b.leftHeld = c.left;
    b.rightHeld = c.right;
    b.sensitivity = c.sensitivity;
    EXPECT_NEAR(b.Next(c.from, 0.1f), c.expected, 1e-5f) << c.what;
  }
}

// The rows fit a dead zone of 3 degrees and full lock at 35, linear in between: 19 degrees gives
// (19 - 3) / (35 - 3) = 0.5. Sensitivity divides the full-lock angle but leaves the dead zone
// alone, so at 2 the lock is at 17.5 and 10.25 degrees gives 7.25 / 14.5 = 0.5. An all-zero
// reading has no direction and must give 0.
TEST(TiltSteeringTest, TheScreensRollMapsToTheSteeringWithADeadZone) {
  // A reading for a screen turned `roll` degrees clockwise, held upright or flat.
  auto upright = [](float roll) { return Vector3{std::sin(roll * Mathf::kDeg2Rad), -std::cos(roll * Mathf::kDeg2Rad), 0}; };
  // Lying flat, gravity falls on z instead of y while x stays the same, so the same roll must
  // steer equally in either pose.
  auto flat = [](float roll) { return Vector3{std::sin(roll * Mathf::kDeg2Rad), 0, -std::cos(roll * Mathf::kDeg2Rad)}; };
  struct Case {
    const char* what;
    Vector3 reading;
    float sensitivity, expected;
  };
  const Case cases[] = {
      {"level", upright(0), 1, 0},
      {"inside the dead zone", upright(2.5f), 1, 0},
      {"half way", upright(19), 1, 0.5f},
      {"left half way", upright(-19), 1, -0.5f},
      {"full lock", upright(35), 1, 1},
      {"past full lock", upright(60), 1, 1},
      {"lying flat", flat(19), 1, 0.5f},
      {"more sensitive", upright(10.25f), 2, 0.5f},
      {"no reading", Vector3{0, 0, 0}, 1, 0},
  };
  Tilt_Steering t;
  for (const Case& c : cases) {
    t.sensitivity = c.sensitivity;
    EXPECT_NEAR(t.AxisFor(c.reading), c.expected, 1e-3f) << c.what;
  }
}

// A small HUD built in code, with no scene file. Tests change the stored settings through Choose
// and then look at what the components did.
class ControlSetupTest : public ::testing::Test {
 protected:
  ControlSetupTest() {
    wheel = Make("Wheel");
    buttons = Make("Buttons");
    gas = Make("Gas");
    brake = Make("Brake");
    GameObject* root = engine.CreateGameObject("HUD");
    // The setup, tilt and hint components sit on the root, not on the wheel or buttons objects,
    // which the chosen scheme switches off.
    setup = root->AddComponent<Control_Setup>();
    wheelSteer = wheel->AddComponent<SteeringWheel>();
    // The base turn that sensitivity scales; the sensitivity test counts on this 360 and on the
    // return value of 1.
    wheelSteer->maxAngle = 360;
    wheelSteer->returnValue = 1;
    buttonSteer = buttons->AddComponent<Steering_Buttons>();
    tilt = root->AddComponent<Tilt_Steering>();
    hint = root->AddComponent<Controls_Hint>();
    hint->hintText = engine.CreateGameObject("Hint")->AddComponent<Text>();
    hint->deviceText = engine.CreateGameObject("Device")->AddComponent<Text>();
    setup->wheelControls = wheel;
    setup->buttonControls = buttons;
    setup->pedalControls = {gas, brake};
    setup->steeringWheel = wheelSteer;
    setup->steeringButtons = buttonSteer;
    setup->tiltSteering = tilt;
  }
  GameObject* Make(const char* name) { return engine.CreateGameObject(name); }
  // Reads the stored settings first so that the other ones survive the write, then runs one frame
  // for the components to pick up the change. Leaving out the sensitivity sets it back to 100.
  void Choose(ControlScheme c, int sensitivity = 100) {
    GameSettings s = GameSettings::Read(engine.prefs(), engine.log);
    s.controls = c;
    s.steeringSensitivity = sensitivity;
    s.Write(engine.prefs());
    engine.Step(0.02);
  }
  // The pointers below refer to objects made through this engine; the fixture never deletes them
  // itself.
  Engine engine;
  GameObject *wheel, *buttons, *gas, *brake;
  Control_Setup* setup;
  SteeringWheel* wheelSteer;
  Steering_Buttons* buttonSteer;
  Tilt_Steering* tilt;
  Controls_Hint* hint;
};

TEST_F(ControlSetupTest, TheSchemeShowsItsTouchControlsAtOnce) {
  struct Case {
    ControlScheme scheme;
    bool accelerometer;
    bool wheelShown, buttonsShown, pedalsShown, tiltOn;
  };
  // Row order matters: all rows share one engine and the test never clears an accelerometer
  // reading, so the Tilt row without one must come before the first row that sets it.
  const Case cases[] = {
      {ControlScheme::Wheel, false, true, false, true, false},
      {ControlScheme::Buttons, false, false, true, true, false},
      {ControlScheme::Tilt, false, true, false, true, false},  // no accelerometer: the wheel stands in
      {ControlScheme::Tilt, true, false, false, true, true},
      {ControlScheme::Keyboard, false, false, false, false, false},
      {ControlScheme::Gamepad, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ControlSchemeName(c.scheme)) + (c.accelerometer ? " with accelerometer" : ""));
    if (c.accelerometer) engine.input.SetAcceleration({0, -1, 0});
    Choose(c.scheme);
    EXPECT_EQ(wheel->activeSelf(), c.wheelShown);
    EXPECT_EQ(buttons->activeSelf(), c.buttonsShown);
    // The steering component is checked besides its object, so hidden buttons cannot go on
    // steering.
    EXPECT_EQ(buttonSteer->enabled(), c.buttonsShown);
    EXPECT_EQ(gas->activeSelf(), c.pedalsShown);
    EXPECT_EQ(brake->activeSelf(), c.pedalsShown);
    EXPECT_EQ(tilt->enabled(), c.tiltOn);
  }
}

TEST_F(ControlSetupTest, SensitivityNarrowsTheWheelsTurnAndSpeedsTheOthers) {
  // Going through several values and back to 100 shows that each is applied to the base angle, not
  // to the last result: 360, 180, 720, 360. Scaling the current angle would give 360 instead of
  // 720 at 50.
  for (int sensitivity : {100, 200, 50, 100}) {
    Choose(ControlScheme::Wheel, sensitivity);
    EXPECT_FLOAT_EQ(wheelSteer->maxAngle, 360.0f * 100 / sensitivity) << sensitivity;
    // The axis is the turn over maxAngle times returnValue, so a smaller maxAngle reaches the same
    // full value with less turning.
    EXPECT_FLOAT_EQ(wheelSteer->returnValue, 1) << "full lock still steers fully";
    EXPECT_FLOAT_EQ(buttonSteer->sensitivity, sensitivity / 100.0f);
    EXPECT_FLOAT_EQ(tilt->sensitivity, sensitivity / 100.0f);
  }
}

// The latest input decides the device, so the steps build on each other. Texts are compared with
// the component's own hint fields, which leaves their wording free to change.
TEST_F(ControlSetupTest, TheHintNamesTheDeviceInUse) {
  Choose(ControlScheme::Buttons);
  EXPECT_EQ(hint->deviceText->text, "TOUCH");
  EXPECT_EQ(hint->hintText->text, hint->buttonsHint);
  engine.input.PressKey("Up");
  engine.Step(0.02);
  EXPECT_EQ(hint->deviceText->text, "KEYBOARD");
  EXPECT_EQ(hint->hintText->text, hint->keyboardHint);
  engine.input.SetKeyHeld("Joystick Button 0", true);
  engine.Step(0.02);
  EXPECT_EQ(hint->deviceText->text, "GAMEPAD");
  EXPECT_EQ(hint->hintText->text, hint->gamepadHint);
  // The joystick button is still held here, so a new touch has to win over it.
  engine.input.SetTouches({Touch{3, {10, 10}, {}, TouchPhase::Began}});
  engine.Step(0.02);
  EXPECT_EQ(hint->deviceText->text, "TOUCH");
  // Changing the scheme changes the touch hint from buttons to wheel.
  Choose(ControlScheme::Wheel);
  EXPECT_EQ(hint->hintText->text, hint->wheelHint);
}

TEST(HudInstrumentsTest, RevBarAndSpeedDialReadings) {
  struct RevCase {
    float rpm, idle, limit, fraction;
  };
  // The fraction is (rpm - idle) / (limit - idle), kept within 0 to 1: (3900 - 900) / 6000 = 0.5.
  // With idle equal to limit the division would be by zero.
  const RevCase revs[] = {
      {900, 900, 6900, 0}, {3900, 900, 6900, 0.5f}, {6900, 900, 6900, 1}, {8000, 900, 6900, 1},
      {500, 900, 6900, 0}, {3000, 7000, 7000, 0},  // no range: an empty bar
  };
  for (const RevCase& c : revs) EXPECT_NEAR(Hud_Instruments::RevFraction(c.rpm, c.idle, c.limit), c.fraction, 1e-6f) << c.rpm;
  // Comparisons with NaN are false, so an ordinary clamp could let it through to the bar; it must
  // read as empty.
  EXPECT_EQ(Hud_Instruments::RevFraction(std::nanf(""), 900, 6900), 0);

  Hud_Instruments hud;
  // The needle turns one degree per unit of speed, from 120 at rest to -120 at 240, and stays
  // there beyond. A negative speed reads by its size: -60 gives 120 - 60 = 60.
  const std::pair<float, float> dial[] = {{0, 120}, {120, 0}, {240, -120}, {400, -120}, {-60, 60}};
  for (const auto& [speed, angle] : dial) EXPECT_NEAR(hud.NeedleAngle(speed), angle, 1e-4f) << speed;
}

}  // namespace
}  // namespace tarmac
