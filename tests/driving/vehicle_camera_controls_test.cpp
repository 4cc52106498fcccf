// The driving controls the chase camera forwards to the car: the steering wheel's axis every
// frame, the buttons' handlers by name, the reset with its cool-down, and the keys G and R.
#include <gtest/gtest.h>

#include <functional>

#include "driving_scene_fixture.h"

namespace tarmac::testing {
namespace {

class VehicleCameraControlsTest : public DrivingSceneTest {
 protected:
  // Calls a handler the way a UI binding does: by name, with the scene's argument.
  void Call(const std::string& handler, const HandlerArg& arg = {}) {
    const HandlerDesc* h = vc->Type().FindHandler(handler);
    ASSERT_NE(h, nullptr) << handler;
    h->call(vc, *vc, arg);
  }
};

TEST_F(VehicleCameraControlsTest, EveryFrameTheCarSteersByTheWheelsAxis) {
  Load();
  SteeringWheel::axis = 0.3f;
  engine.Step(kDt);
  EXPECT_EQ(car().steerInput, 0.3f);
  car().steerInput = -1;  // whatever wrote it, the next frame puts the wheel's value back
  SteeringWheel::axis = -0.25f;
  engine.Step(kDt);
  EXPECT_EQ(car().steerInput, -0.25f);
}

TEST_F(VehicleCameraControlsTest, ButtonHandlersWriteTheCarsInputs) {
  Load();
  SteeringWheel::axis = 0.25f;
  struct Case {
    const char* handler;
    HandlerArg arg;
    std::function<bool(const VehicleController&)> holds;
  };
  const Case cases[] = {
      {"CarAccelForward", 0.7f, [](auto& c) { return c.forwardThrottle == 0.7f; }},
      {"CarAccelForward", 0, [](auto& c) { return c.forwardThrottle == 0; }},
      {"CarAccelBack", 1, [](auto& c) { return c.reverseThrottle == 1; }},
      {"CarAccelBack", 0.4f, [](auto& c) { return c.reverseThrottle == 0.4f; }},
      {"CarHandBrake", true, [](auto& c) { return c.handbrakeOn; }},
      {"CarHandBrake", false, [](auto& c) { return !c.handbrakeOn; }},
      {"CarShift", true, [](auto& c) { return c.shiftOn; }},
      {"CarShift", false, [](auto& c) { return !c.shiftOn; }},
      // The argument is ignored: steering always comes from the wheel.
      {"CarSteer", 0.7f, [](auto& c) { return c.steerInput == 0.25f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    car().steerInput = 0;
    Call(c.handler, c.arg);
    EXPECT_TRUE(c.holds(car()));
  }
  EXPECT_THROW(Call("CarHandBrake", 1), InvalidArgumentError) << "a bool handler takes true or false";
}

TEST_F(VehicleCameraControlsTest, PoliceLightSwitchDoesNothing) {
  Load();
  const Vector3 at = cam().position();
  Call("PoliceLightSwitch");
  EXPECT_EQ(cam().position(), at);
  EXPECT_EQ(vc->Switch, 0);
  EXPECT_EQ(Errors(), "");
}

// A reset while the car rolls and slides stops it first: only the lift is left, and it lands on
// its wheels.
TEST_F(VehicleCameraControlsTest, ResetStopsTheCarSoItLandsUpright) {
  Load();
  Frames(20);
  Rigidbody& body = *vc->myRigidbody;
  body.angularVelocity = carBody().forward() * 2.8f;
  body.velocity = Vector3{4, 0, 3};
  vc->RestCar();
  engine.Step(kDt);
  EXPECT_LT(body.angularVelocity.magnitude(), 0.05f);
  EXPECT_LT(Vector3(body.velocity.x, 0, body.velocity.z).magnitude(), 0.05f);
  EXPECT_GT(body.velocity.y, 5) << "still lifted";
  Frames(120);
  EXPECT_GT(carBody().up().y, 0.95f) << "on its wheels";
}

TEST_F(VehicleCameraControlsTest, ResetWorksOnlyOnceTheCoolDownHasRunOut) {
  Load();
  Frames(20);
  // Overturn the car: the reset stands it up, heading where the camera looks.
  vc->myRigidbody->SetPosition(carBody().position() + Vector3{0, 2, 0});
  vc->myRigidbody->SetRotation(Quaternion::Euler(0, 30, 180));
  Frames(60);
  ASSERT_GT(carBody().position().y, 0) << "on the ground";
  ASSERT_LT(carBody().up().y, 0) << "lying on its roof";
  const float cameraYaw = cam().eulerAngles().y;
  vc->RestCar();
  EXPECT_EQ(vc->restTime, VehicleCamera::kResetCoolDown);
  engine.Step(kDt);
  EXPECT_GT(vc->myRigidbody->velocity.y, 5) << "popped up";
  EXPECT_GT(carBody().up().y, 0.99f);
  EXPECT_NEAR(Mathf::DeltaAngle(carBody().eulerAngles().y, cameraYaw), 0, 1);

  // A second press inside the two seconds is refused.
  const float left = vc->restTime;
  EXPECT_NEAR(left, 2 - kDt, 1e-6);
  const float vy = vc->myRigidbody->velocity.y;
  vc->RestCar();
  EXPECT_EQ(vc->restTime, left);
  engine.Step(kDt);
  EXPECT_LT(vc->myRigidbody->velocity.y, vy) << "no second push: gravity only";

  int frames = 1;
  while (vc->restTime > kDt * 1.5 && frames < 500) {
    engine.Step(kDt);
    ++frames;
  }
  const float nearlyDone = vc->restTime;
  vc->RestCar();  // about a frame short of the end: still refused
  EXPECT_EQ(vc->restTime, nearlyDone);
  while (vc->restTime != 0 && frames < 500) {
    engine.Step(kDt);
    ++frames;
  }
  EXPECT_EQ(vc->restTime, 0) << "it runs down to exactly 0";
  EXPECT_NEAR(frames * kDt, 2, kDt + 1e-6);
  engine.input.PressKey("G");  // the key works as the button does
  engine.Step(kDt);
  EXPECT_NEAR(vc->restTime, 2 - kDt, 1e-6);
}

TEST_F(VehicleCameraControlsTest, KeyRReloadsTheRaceSceneByItsBuildIndex) {
  Load();
  GameObject* oldCar = &carBody().gameObject();
  engine.input.PressKey("R");
  engine.Step(kDt);
  ASSERT_EQ(scenes().Loads().size(), 1u);
  EXPECT_EQ(scenes().Loads().back()->buildIndex(), 1);
  EXPECT_TRUE(scenes().Loads().back()->isDone());
  EXPECT_EQ(engine.ActiveScene().buildIndex, 1);
  auto* fresh = engine.Find("Main Camera")->GetComponent<VehicleCamera>();
  engine.Step(kDt);
  ASSERT_TRUE(fresh->target);
  EXPECT_NE(&fresh->target->gameObject(), oldCar);
  EXPECT_EQ(Errors(), "");
}

TEST_F(VehicleCameraControlsTest, KeyROutsideTheBuildListIsReportedAndTheFrameGoesOn) {
  Load(false);
  car().SetEnabled(false);
  car().speedValue = 42.5f;
  engine.input.PressKey("R");
  engine.Step(kDt);
  EXPECT_NE(Errors().find("build index -1 is outside the build list"), std::string::npos) << Errors();
  EXPECT_EQ(UiText("Canvas/Speed").text, "42") << "the display was still refreshed";
  EXPECT_TRUE(scenes().Loads().empty());
}

TEST_F(VehicleCameraControlsTest, OnceTheCarIsGoneTheFrameStepDoesNothing) {
  Load();
  Frames(5);
  engine.Destroy(&carBody().gameObject());
  engine.Step(kDt);
  const Vector3 at = cam().position();
  const std::string speed = UiText("Canvas/Speed").text;
  SteeringWheel::axis = 0.5f;
  engine.input.PressKey("G");
  engine.input.PressKey("C");
  Frames(10);
  EXPECT_EQ(cam().position(), at);
  EXPECT_EQ(vc->Switch, 0);
  EXPECT_EQ(vc->restTime, 0);
  EXPECT_EQ(UiText("Canvas/Speed").text, speed);
  EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace tarmac::testing
