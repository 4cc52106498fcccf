// The two simple movers: traffic that drives straight ahead along its own forward direction,
// and the car that the steering wheel's axis turns on every physics step.
#include <gtest/gtest.h>

#include <cmath>

#include "driving/car_example.h"
#include "driving/move_car.h"
#include "driving/steering_wheel.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/mathf.h"

namespace tarmac {
namespace {

// Steps a bare Engine by hand and compares where an object ends up, and which way it faces, with
// figures worked out from its speed and turn rate. Each case builds its own Engine, but
// SteeringWheel::axis is static and outlives it, so the steering tests set it before stepping and
// put it back to 0 at the end.
float SignedYaw(const Transform& t) {
  float y = t.eulerAngles().y;
  // A yaw of 330 reads as -30, while exactly 180 stays 180.
  return y > 180 ? y - 360 : y;
}

TEST(CarExampleTest, TheWheelsAxisTurnsTheHeadingOnEveryPhysicsStep) {
  struct Case {
    const char* name;
    float axis;
    float turnPerStep;  // degrees
  };
  // Turns are folded into the half turn either side of straight: 190 - 360 = -170 and 365 - 360 =
  // 5, while -180 comes out as 180.
  const Case cases[] = {{"straight", 0, 0},           {"gentle right", 2, 2},       {"past half a turn", 190, -170},
                        {"half a turn left", -180, 180}, {"a whole turn and a bit", 365, 5}, {"left", -30, -30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    engine.time.fixedDeltaTime = 0.02f;
    SteeringWheel::axis = c.axis;
    auto* car = engine.CreateGameObject("Car")->AddComponent<CarExample>();
    engine.Step(0.02);  // one physics step
    EXPECT_FLOAT_EQ(car->rotate, c.turnPerStep);
    // Compared as an angle, since 180 and -180 are the same heading.
    EXPECT_NEAR(Mathf::DeltaAngle(SignedYaw(car->transform()), c.turnPerStep), 0, 1e-3) << "the heading turned";
    EXPECT_EQ(engine.time.targetFrameRate, 300);
    const Vector3 e = car->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-4);
    EXPECT_NEAR(e.z, 0, 1e-4);
  }
  SteeringWheel::axis = 0;
}

TEST(CarExampleTest, StraightOnItRunsTenUnitsASecondAndAxisTwoTurnsAHundredDegrees) {
  Engine engine;
  engine.time.fixedDeltaTime = 0.02f;
  SteeringWheel::axis = 0;
  auto* car = engine.CreateGameObject("Car")->AddComponent<CarExample>();
  for (int i = 0; i < 50; ++i) engine.Step(0.02);
  EXPECT_NEAR(car->transform().position().z, 10, 1e-3);
  EXPECT_NEAR(car->transform().position().x, 0, 1e-4);
  SteeringWheel::axis = 2;
  // Fifty steps of 2 degrees add up to 100, which stays below 180, so rotate is not folded.
  for (int i = 0; i < 50; ++i) engine.Step(0.02);
  EXPECT_NEAR(car->rotate, 100, 1e-3);
  EXPECT_NEAR(SignedYaw(car->transform()), 100, 1e-3);
  SteeringWheel::axis = 0;
}

TEST(MoveCarTest, ItDrivesFifteenUnitsASecondAlongItsOwnForward) {
  struct Case {
    const char* name;
    float yaw;
    Vector3 perSecond;
  };
  for (const Case& c : {Case{"facing forward", 0, {0, 0, 15}}, Case{"turned right", 90, {15, 0, 0}},
                        Case{"turned round", 180, {0, 0, -15}}}) {
    SCOPED_TRACE(c.name);
    Engine engine;
    GameObject* g = engine.CreateGameObject("Traffic");
    // Starting away from the origin shows that the drive adds to the position: turned right, the
    // car goes from (1, 0, 2) to (16, 0, 2).
    g->transform().SetPosition({1, 0, 2});
    g->transform().SetEulerAngles({0, c.yaw, 0});
    g->AddComponent<Move_Car>();
    // Ten steps of 0.1 s make the one second that perSecond is given for.
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
    const Vector3 p = g->transform().position();
    EXPECT_NEAR(p.x, 1 + c.perSecond.x, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, 2 + c.perSecond.z, 1e-3);
  }
}

}  // namespace
}  // namespace tarmac
