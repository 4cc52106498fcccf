// Desktop driving from the virtual axes and held keys, beside the touch controls.
#include <gtest/gtest.h>

#include "driving/keyboard_driving.h"
#include "driving_scene_fixture.h"

namespace tarmac::testing {
namespace {

// Adds KeyboardDriving to the main camera, beside its VehicleCamera, once Load has spawned the
// car. The tests set virtual axes and held keys on engine.input, step a frame and read the car's
// inputs. Each also checks what happens on release, when the touch controls must have their say
// again, except the last, which covers a missing VehicleCamera.
class KeyboardDrivingTest : public DrivingSceneTest {
 protected:
  void SetUp() override {
    Load();
    cameraObject->AddComponent<KeyboardDriving>();
  }
};

TEST_F(KeyboardDrivingTest, TheVerticalAxisWorksThePedalsAndLetsGoOnce) {
  struct Step {
    float vertical;
    float forward, reverse;
  };
  // The steps run on one car in this order, so the final zero tests letting go of a pedal that was
  // held at 0.75.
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
  Frames(5);
  EXPECT_EQ(car().forwardThrottle, 1);
}

TEST_F(KeyboardDrivingTest, TheHorizontalAxisSteersWhileHeldElseTheWheelDoes) {
  SteeringWheel::axis = 0.2f;
  engine.input.SetAxis("Horizontal", -1);
  engine.Step(kDt);
  EXPECT_EQ(car().steerInput, -1);
  // The input changes at once, but the wheels need time to turn: 20 frames are 0.4 s.
  Frames(20);
  EXPECT_LT(car().steerAngle(), -5) << "the car turned its wheels left";
  engine.input.SetAxis("Horizontal", 0);
  engine.Step(kDt);
  EXPECT_EQ(car().steerInput, 0.2f);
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
  Frames(3);
  EXPECT_TRUE(car().handbrakeOn);
}

TEST_F(KeyboardDrivingTest, WithoutAVehicleCameraBesideItItSaysSo) {
  // A new object, because the component added in SetUp does have a VehicleCamera beside it.
  GameObject* lone = engine.CreateGameObject("Lone");
  lone->AddComponent<KeyboardDriving>();
  engine.Step(kDt);
  EXPECT_NE(Errors().find("KeyboardDriving on 'Lone' needs a VehicleCamera beside it"), std::string::npos) << Errors();
}

}  // namespace
}  // namespace tarmac::testing
