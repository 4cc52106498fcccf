// Desktop driving from the virtual axes and held keys, beside the touch controls.
#include <gtest/gtest.h>

#include "driving/keyboard_driving.h"
#include "driving/steering_wheel_rotate_back.h"
#include "driving_scene_fixture.h"

namespace tarmac::testing {
namespace {

// Feeds keys and axes through engine.input, steps the engine and checks what reaches the car, the
// on-screen wheel or the error log. The two tests of steering rates skip the frames and call
// NextSteering directly, feeding each result back in as the next starting value, so speed and time
// step are exact. SetUp puts the component under test on the loaded scene's camera object, and the
// tests that use the touch wheel share its static SteeringWheel::axis.
class KeyboardDrivingTest : public DrivingSceneTest {
 protected:
  void SetUp() override {
    Load();
    // It goes on the camera's object because KeyboardDriving reports an error without a
    // VehicleCamera beside it, as the last test shows.
    keys_ = cameraObject->AddComponent<KeyboardDriving>();
  }
  KeyboardDriving& keys() { return *keys_; }

 private:
  KeyboardDriving* keys_ = nullptr;
};

TEST_F(KeyboardDrivingTest, TheVerticalAxisWorksThePedalsAndLetsGoOnce) {
  struct Step {
    float vertical;
    float forward, reverse;
  };
  // The sign picks the pedal and the size sets how far: -0.75 gives reverse 0.75 and forward 0.
  // These fractions are exact in binary, so the checks can use plain equality.
  const Step steps[] = {{1, 1, 0}, {0.5f, 0.5f, 0}, {-0.75f, 0, 0.75f}, {0, 0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.vertical);
    engine.input.SetAxis("Vertical", s.vertical);
    engine.Step(kDt);
    EXPECT_EQ(car().forwardThrottle, s.forward);
    EXPECT_EQ(car().reverseThrottle, s.reverse);
  }
  // Released, the keys leave the accelerator button alone.
  vc->CarAccelForward(1);
  // The axis is still 0 from the last row, so writing a zero throttle on each frame would wipe out
  // the button's 1 here.
  Frames(5);
  EXPECT_EQ(car().forwardThrottle, 1);
}

TEST_F(KeyboardDrivingTest, TheHorizontalAxisSteersWhileHeldElseTheWheelDoes) {
  // The touch wheel points right and the key left, so the sign of steerInput tells which of them
  // is steering.
  SteeringWheel::axis = 0.2f;
  engine.input.SetAxis("Horizontal", -1);
  engine.Step(kDt);
  EXPECT_LT(car().steerInput, 0) << "the keys steer left";
  EXPECT_GT(car().steerInput, -0.2f) << "a key eases in, it does not throw the wheel to full lock";
  Frames(30);
  EXPECT_NEAR(car().steerInput, -1, 1e-5) << "the car stands still: full lock";
  EXPECT_LT(car().steerAngle(), -5) << "the car turned its wheels left";
  engine.input.SetAxis("Horizontal", 0);
  engine.Step(kDt);
  EXPECT_LT(car().steerInput, -0.5f) << "let go, the steering comes back, not at once";
  Frames(20);
  // Exactly 0, not merely close to it: the touch wheel gets the steering back once the keys' own
  // steering has run out.
  EXPECT_EQ(keys().steering, 0);
  EXPECT_EQ(car().steerInput, 0.2f) << "back at the centre the wheel steers again";
}

// Seconds of a held key at a speed, and the steering they give: the keys ease in, reach full
// lock quickly at walking pace, and at speed reach less of it and more slowly.
TEST_F(KeyboardDrivingTest, AHeldKeyEasesInToALockThatNarrowsWithSpeed) {
  struct Case {
    const char* name;
    float speed;  // km/h
    float held;   // s
    float steering;
  };
  const Case cases[] = {
      {"a tap at walking pace is a little lock", 5, 0.1f, 0.22f},
      {"a quarter of a second at walking pace", 5, 0.26f, 0.58f},
      {"half a second at walking pace is full lock", 5, 0.5f, 1},
      {"reversing counts its speed the same way", -5, 0.5f, 1},
      {"a tap at 80 km/h", 80, 0.1f, 0.15f},
      {"held at 80 km/h", 80, 2, 0.75f},
      {"a tap at 130 km/h is slower still", 130, 0.1f, 0.08f},
      {"held at 130 km/h reaches half lock", 130, 2, 0.5f},
      {"held at 200 km/h no more than at 130", 200, 2, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float steering = 0;
    // The small margin keeps rounding in t from adding a step: 0.1 s is five steps of 0.02 s. At
    // walking pace they give about 0.22, or 0.044 a step, so thirteen steps give about 0.57, and
    // twenty-five would pass 1 but stop at full lock.
    for (float t = 0; t < c.held - 1e-4f; t += 0.02f) steering = keys().NextSteering(steering, 1, c.speed, 0.02f);
    EXPECT_NEAR(steering, c.steering, 0.011f);
    float left = 0;
    for (float t = 0; t < c.held - 1e-4f; t += 0.02f) left = keys().NextSteering(left, -1, c.speed, 0.02f);
    EXPECT_NEAR(left, -steering, 1e-6f) << "left as right";
  }
}

TEST_F(KeyboardDrivingTest, LetGoOrTurnedTheOtherWayTheSteeringComesBackToTheCentreFirst) {
  struct Case {
    const char* name;
    float held;            // the axis after full lock right at walking pace
    float after01, after04;  // steering 0.1 s and 0.4 s later
  };
  const Case cases[] = {
      {"let go", 0, 0.67f, 0},
      // back to the centre in 0.3 s at the centring rate, then on at the slower one
      {"the other key", -1, 0.67f, -0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float steering = 1;
    for (int f = 0; f < 5; ++f) steering = keys().NextSteering(steering, c.held, 5, 0.02f);
    EXPECT_NEAR(steering, c.after01, 0.011f);
    // Fifteen more frames make 0.4 s in all. With the other key held, the first 0.3 s use up the
    // full lock, and the last five steps at about 0.044 reach roughly -0.22, which the wider
    // tolerance accepts as -0.2.
    for (int f = 0; f < 15; ++f) steering = keys().NextSteering(steering, c.held, 5, 0.02f);
    EXPECT_NEAR(steering, c.after04, 0.025f);
  }
}

TEST_F(KeyboardDrivingTest, TheOnScreenWheelShowsTheKeysSteering) {
  GameObject* image = engine.CreateGameObject("Wheel");
  auto* back = image->AddComponent<SteeringWheelRotateBack>();
  back->SetEnabled(false);
  auto* wheel = image->AddComponent<SteeringWheel>();
  wheel->steeringWheel = image;
  wheel->backToZeroDegreeRotation = back;
  back->steeringWheel = wheel;
  keys().wheel = wheel;

  engine.input.SetAxis("Horizontal", 1);
  Frames(30);
  // Clockwise is a negative angle about the view axis, hence the minus. DeltaAngle compares whole
  // turns as equal, so this also holds for a wheelTurn above 180.
  EXPECT_NEAR(Mathf::DeltaAngle(ViewAxisAngle(*image), -keys().wheelTurn), 0, 1e-3) << "full lock right, turned clockwise";
  EXPECT_EQ(wheel->rotation, 0) << "the touch wheel's own turn is untouched";
  EXPECT_EQ(SteeringWheel::axis, 0);
  engine.input.SetAxis("Horizontal", 0);
  engine.Step(kDt);
  const float turned = -Mathf::DeltaAngle(0, ViewAxisAngle(*image));
  EXPECT_GT(turned, 0);
  EXPECT_LT(turned, keys().wheelTurn) << "coming back with the steering";
  Frames(20);
  EXPECT_NEAR(Mathf::DeltaAngle(0, ViewAxisAngle(*image)), 0, 1e-3);
}

TEST_F(KeyboardDrivingTest, HeldKeysWorkTheHandbrakeAndTheShift) {
  engine.input.SetKeyHeld("Space", true);
  engine.input.SetKeyHeld("Left Shift", true);
  engine.Step(kDt);
  EXPECT_TRUE(car().handbrakeOn);
  EXPECT_TRUE(car().shiftOn);
  engine.input.SetKeyHeld("Space", false);
  engine.input.SetKeyHeld("Left Shift", false);
  engine.Step(kDt);
  EXPECT_FALSE(car().handbrakeOn);
  EXPECT_FALSE(car().shiftOn);
  vc->CarHandBrake(true);  // the button, with the keys up
  // The keys were let go one step earlier, so the handbrake set by the button has to outlast
  // frames in which Space is simply up.
  Frames(3);
  EXPECT_TRUE(car().handbrakeOn);
}

TEST_F(KeyboardDrivingTest, WithoutAVehicleCameraBesideItItSaysSo) {
  GameObject* lone = engine.CreateGameObject("Lone");
  lone->AddComponent<KeyboardDriving>();
  engine.Step(kDt);
  // The fixture's own KeyboardDriving is running too, so the object's name in the message shows
  // which one complained.
  EXPECT_NE(Errors().find("KeyboardDriving on 'Lone' needs a VehicleCamera beside it"), std::string::npos) << Errors();
}

}  // namespace
}  // namespace tarmac::testing
