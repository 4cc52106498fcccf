// A car driven headless from scripted inputs on flat ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/reflection_json.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_fixture.h"
#include "platform/vehicle/car_fixture.h"

namespace tarmac::testing {
namespace {

using VehicleTest = CarTest;

// The fixture has already run one second, so this looks at the car as every other test here
// receives it.
TEST_F(VehicleTest, SettlesOnItsWheelsInNeutral) {
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(car->WheelOnGround(i)) << "wheel " << i;
  EXPECT_TRUE(car->inNeutral);
  EXPECT_EQ(car->gearNumber, 0);
  EXPECT_NEAR(car->speedValue, 0, 0.1f);
  EXPECT_NEAR(car->engineRpm, car->idleRpm, 1);
  // The springs carry the car: sag = g / (4 stiffness) on each wheel.
  Transform* wheel = body().Find("Wheels/FrontLeft");
  // The ground's top is at y = 0, so a wheel standing on it has its centre one radius up.
  EXPECT_NEAR(wheel->position().y, car->wheelRadius, 0.01f) << "the wheel stands on the ground";
  // The root would be at 0 with unloaded springs, so its height is the sag with a minus sign. A
  // stiffness of 50, for example, would give -9.81 / 200, about -0.05.
  EXPECT_NEAR(body().position().y, -9.81f / (4 * car->suspensionStiffness), 0.03f);
  EXPECT_GT(body().up().y, 0.999f);
}

TEST_F(VehicleTest, AcceleratesAndShiftsUpThroughEveryGear) {
  Inputs(0, 1, 0);
  std::vector<int> gears;
  float maxRpm = 0;
  Drive(45, [&] {
    // Records a gear only when it changes, so the list is the sequence of shifts and not one entry
    // per frame.
    if (gears.empty() || gears.back() != car->gearNumber) gears.push_back(car->gearNumber);
    maxRpm = std::max(maxRpm, car->engineRpm);
  });
  ASSERT_GE(gears.size(), 2u);
  EXPECT_EQ(gears.front(), 0) << "it stood in neutral";
  // Since the list starts with 0, each entry must equal its own index. A skipped gear fails, and
  // so does hunting: 0, 1, 2, 1 breaks at index 3.
  for (std::size_t i = 1; i < gears.size(); ++i) EXPECT_EQ(gears[i], static_cast<int>(i)) << "gear after " << gears[i - 1];
  EXPECT_EQ(gears.back(), static_cast<int>(car->gearRatios.size())) << "it reached top gear";
  EXPECT_GT(car->speedValue, 200);
  EXPECT_LE(maxRpm, car->revLimitRpm + 1);
  EXPECT_GT(body().position().z, 1000) << "forwards is +z";
  EXPECT_NEAR(body().position().x, 0, 0.5f) << "straight ahead";
}

TEST_F(VehicleTest, ReachesAHundredInAFewSeconds) {
  Inputs(0, 1, 0);
  float t = 0;
  // The time limit ends the loop for a car that never gets to 100, which then fails the upper
  // bound below instead of hanging.
  while (car->speedValue < 100 && t < 20) {
    Drive(0.02f);
    t += 0.02f;
  }
  EXPECT_GT(t, 3);
  EXPECT_LT(t, 9);
}

TEST_F(VehicleTest, ReversesFromRest) {
  Inputs(0, 0, 1);
  Drive(3);
  // Neutral and reverse both read as 0; only inNeutral tells them apart.
  EXPECT_EQ(car->gearNumber, 0) << "reverse reads as gear 0, out of neutral";
  EXPECT_FALSE(car->inNeutral);
  EXPECT_LT(car->speedValue, -10);
  EXPECT_LT(body().position().z, -3);
  // The forward pedal brakes it, then drives forwards.
  Inputs(0, 1, 0);
  // Long enough for both halves: the car first has to lose its backward speed, then pull away.
  Drive(4);
  EXPECT_GE(car->gearNumber, 1);
  EXPECT_GT(car->speedValue, 10);
}

TEST_F(VehicleTest, BrakesToAStopWithoutReversing) {
  Inputs(0, 1, 0);
  while (car->speedValue < 100) Drive(0.02f);
  Inputs(0, 0, 1);
  float start = body().position().z;
  float t = 0;
  // The pedal stays down, so the loop has to end close to standstill, before the car gathers speed
  // backwards.
  while (car->speedValue > 0.5f && t < 10) {
    Drive(0.02f);
    t += 0.02f;
  }
  float distance = body().position().z - start;
  EXPECT_LT(t, 4);
  // 100 km/h is 27.8 m/s, so stopping within 20 m would take about 19 m/s2, near twice gravity.
  // The upper bound of 45 m asks for at least about 8.6 m/s2.
  EXPECT_GT(distance, 20) << "no wall: the tyres' grip limits it";
  EXPECT_LT(distance, 45);
  EXPECT_GE(car->gearNumber, 0);
  // Held on, the pedal now reverses; released, the car rests in neutral.
  Inputs(0, 0, 0);
  Drive(2);
  EXPECT_NEAR(car->speedValue, 0, 1);
  EXPECT_EQ(car->gearNumber, 0);
  EXPECT_TRUE(car->inNeutral);
}

TEST_F(VehicleTest, HandbrakeLocksTheRearAndHoldsTheCar) {
  auto* rb = car->GetComponent<Rigidbody>();
  // Gives the distance moved and the turn of the left rear wheel under one fixed push, so the two
  // calls differ in the handbrake alone.
  auto push = [&](bool handbrake) {
    Inputs(0, 0, 0, handbrake);
    // Lets the handbrake take hold, or let go, before the starting values are read.
    Drive(0.5f);
    float z = body().position().z;
    float spin = car->WheelSpin(2);
    // The force is added again before every frame to keep the push steady. 3000 N on 1200 kg is
    // 2.5 m/s2, so a car rolling without resistance would go 5 m in the two seconds.
    Drive(2, [&] { rb->AddForce({0, 0, 3000}); });
    return std::pair(body().position().z - z, car->WheelSpin(2) - spin);
  };
  auto [held, heldSpin] = push(true);
  EXPECT_LT(std::fabs(held), 0.05f);
  // Compared exactly: a locked wheel's angle must not change at all, not even by a creeping
  // amount.
  EXPECT_EQ(heldSpin, 0) << "the rear wheels do not turn";
  auto [free, freeSpin] = push(false);
  EXPECT_GT(free, 0.5f) << "the same push rolls it without the handbrake";
  EXPECT_NE(freeSpin, 0);

  // At speed, the handbrake alone brings it to a stop.
  Inputs(0, 1, 0);
  while (car->speedValue < 60) Drive(0.02f);
  Inputs(0, 0, 0, true);
  Drive(6);
  EXPECT_NEAR(car->speedValue, 0, 0.5f);
}

// What the car's sounds read: the pedals as the gearbox took them, and how much the tyres slide.
TEST_F(VehicleTest, ReportsThrottleBrakeAndTyreSlip) {
  Inputs(0, 1, 0);
  Drive(4);
  EXPECT_EQ(car->throttle(), 1);
  EXPECT_EQ(car->brake(), 0);
  for (int w = 0; w < 4; ++w) EXPECT_LT(car->WheelSlip(w), 0.1f) << "rolling straight, wheel " << w;

  // The reverse pedal while rolling forwards is the brake, not the throttle.
  Inputs(0, 0, 1);
  // Kept short so that the car is still rolling forwards; once it has stopped, the same pedal
  // means throttle in reverse.
  Drive(0.1f);
  EXPECT_EQ(car->throttle(), 0);
  EXPECT_EQ(car->brake(), 1);

  // Handbrake and full lock at speed: the rear tyres slide.
  Inputs(0, 1, 0);
  Drive(3);
  float rearSlip = 0;
  Drive(1, [&] {
    Inputs(1, 0, 0, true);
    // Takes the peak over the second and over both rear wheels, since a slide need not last until
    // the final frame.
    rearSlip = std::max({rearSlip, car->WheelSlip(2), car->WheelSlip(3)});
  });
  EXPECT_GT(rearSlip, 0.3f);

  // A wheel in the air slides on nothing.
  body().SetPosition(body().position() + Vector3{0, 5, 0});
  // A fall of 5 m takes about a second, so after 0.04 s the wheels are still well clear of the
  // ground.
  Drive(0.04f);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(car->WheelSlip(w), 0) << "airborne, wheel " << w;
  // Four wheels make 0 to 3 the valid indices; 4 must be refused and not read past the end.
  EXPECT_THROW(car->WheelSlip(4), std::exception);
}

TEST_F(VehicleTest, BoostSpendsItsReserveForPowerAndRefills) {
  // A second car with the same build, 10 m to the side so the two don't touch. Only shiftOn
  // differs, so any gap in speed comes from the boost.
  VehicleController* twin = BuildCar("Twin", {10, 0.2f, 0});
  Drive(1);
  car->forwardThrottle = twin->forwardThrottle = 1;
  car->shiftOn = true;
  Drive(2);
  // Two seconds of draining from a full reserve: at 25 a second, for example, 50 would be left.
  EXPECT_NEAR(car->shiftPowerLevel, 100 - 2 * car->boostDrainPerSecond, 1);
  EXPECT_EQ(twin->shiftPowerLevel, 100);
  EXPECT_TRUE(car->boosting());
  EXPECT_GT(car->speedValue, twin->speedValue + 3) << "the boosted car pulls ahead";

  car->shiftOn = false;
  // Refilling is measured from what is really left, so the tolerance of the check above does not
  // add to the next one.
  float level = car->shiftPowerLevel;
  Drive(2);
  EXPECT_NEAR(car->shiftPowerLevel, level + 2 * car->boostRefillPerSecond, 1);
  EXPECT_FALSE(car->boosting());

  // Held until empty, it stops boosting and stays at 0 until released.
  car->shiftOn = true;
  Drive(4);
  EXPECT_EQ(car->shiftPowerLevel, 0);
  EXPECT_FALSE(car->boosting());
}

TEST_F(VehicleTest, FullLockAtSpeedTurnsWithoutTippingOver) {
  Inputs(0, 1, 0);
  while (car->speedValue < 110) Drive(0.02f);
  // The second pass starts in the middle of the first turn, so the car is thrown from full right
  // lock straight to full left.
  for (float steer : {1.0f, -1.0f}) {
    float startYaw = body().eulerAngles().y;
    float turned = 0;
    float lowestUp = 1;
    float lastYaw = startYaw;
    Inputs(steer, 1, 0);
    Drive(8, [&] {
      float yaw = body().eulerAngles().y;
      // The heading wraps at 360, so the turn is summed from small signed steps: 350 to 10 counts
      // as +20. This also counts turns beyond half a circle, which comparing start and end would
      // lose.
      turned += Mathf::DeltaAngle(lastYaw, yaw);
      lastYaw = yaw;
      lowestUp = std::min(lowestUp, body().up().y);
    });
    // The height of the up vector is the cosine of the lean, so 0.95 allows about 18 degrees.
    EXPECT_GT(lowestUp, 0.95f) << "steer " << steer;
    // Multiplying by the steer makes one check serve both ways: -60 degrees on left lock gives
    // +60.
    EXPECT_GT(turned * steer, 45) << "steer " << steer << ": right turns raise the heading";
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(car->WheelOnGround(i)) << "steer " << steer << " wheel " << i;
  }
  // Slower, with the handbrake pulled mid-turn: a slide, still on its wheels.
  Inputs(1, 0, 1);
  Drive(3);
  float lowestUp = 1;
  Inputs(1, 1, 0, true);
  Drive(4, [&] { lowestUp = std::min(lowestUp, body().up().y); });
  EXPECT_GT(lowestUp, 0.95f);
}

TEST_F(VehicleTest, SteeringNarrowsWithSpeedAndTurnsTheFrontWheels) {
  Inputs(1, 0, 0);
  Drive(1);
  EXPECT_NEAR(car->steerAngle(), car->maxSteerAngle, 1e-3f);
  Transform* front = body().Find("Wheels/FrontLeft");
  Transform* rear = body().Find("Wheels/RearLeft");
  // Measures the wheel's own transform against the body, so it fails if the angle is reported but
  // the wheel is not turned. A turn to the right is positive about the up axis.
  EXPECT_NEAR(Vector3::SignedAngle(body().forward(), front->forward(), Vector3::up()), car->maxSteerAngle, 0.5f);
  EXPECT_NEAR(Vector3::SignedAngle(body().forward(), rear->forward(), Vector3::up()), 0, 0.5f);
  Inputs(0, 1, 0);
  while (car->speedValue < 150) Drive(0.02f);
  Inputs(1, 1, 0);
  Drive(1);
  // With the bicycle model from the steering limit test, 9 m/s2 and a 2.7 m wheelbase allow about
  // 0.8 degrees at 150 km/h.
  EXPECT_LT(car->steerAngle(), 2);
  EXPECT_GT(car->steerAngle(), 0);
}

TEST_F(VehicleTest, WheelsSpinForwardsWithTheRoad) {
  Inputs(0, 0.3f, 0);
  float before = car->WheelSpin(0);
  Drive(0.1f);
  float during = car->WheelSpin(0);
  EXPECT_NE(before, during);
  // Over a known distance a free wheel turns distance / radius.
  float z = body().position().z;
  float turned = 0;
  float last = car->WheelSpin(0);
  Drive(2, [&] {
    // The spin is an angle that can wrap, so the turn is added up frame by frame. This works as
    // long as a wheel turns less than half a circle in one frame.
    turned += Mathf::DeltaAngle(last, car->WheelSpin(0));
    last = car->WheelSpin(0);
  });
  // Rolling without slip, the angle in radians is distance over radius: with a radius of 0.34, one
  // metre is about 168 degrees.
  float expected = (body().position().z - z) / car->wheelRadius * Mathf::kRad2Deg;
  EXPECT_NEAR(turned, expected, expected * 0.05f);
  EXPECT_GT(turned, 0);
}

TEST_F(VehicleTest, ManualGearboxKeepsTheDriversGear) {
  car->automaticGearbox = false;
  // The gear is checked with no step in between, so a manual shift must show in gearNumber at
  // once.
  car->ShiftUp();
  EXPECT_EQ(car->gearNumber, 1);
  Inputs(0, 1, 0);
  float maxRpm = 0;
  Drive(8, [&] { maxRpm = std::max(maxRpm, car->engineRpm); });
  EXPECT_EQ(car->gearNumber, 1);
  // On the limiter in first: revLimit turns the wheels at this speed.
  float limit = car->revLimitRpm * 2 * Mathf::kPi / 60 * car->wheelRadius /
                (car->gearRatios[0] * car->finalDriveRatio) * 3.6f;
  // For example, 6500 rpm is 681 rad/s; a 0.34 m wheel behind an overall ratio of 11.55 then runs
  // at 20 m/s, or 72 km/h.
  EXPECT_NEAR(car->speedValue, limit, limit * 0.05f);
  EXPECT_NEAR(maxRpm, car->revLimitRpm, 200);
  car->ShiftUp();
  Drive(3);
  EXPECT_EQ(car->gearNumber, 2);
  // Going faster than first gear can at the limiter shows that second really drives the wheels,
  // beyond being the number shown.
  EXPECT_GT(car->speedValue, limit + 5);
  // The reverse pedal is the brake in a manual.
  Inputs(0, 0, 1);
  Drive(4);
  EXPECT_NEAR(car->speedValue, 0, 0.5f);
  // An automatic box would have left this gear at standstill; the manual one must keep it.
  EXPECT_EQ(car->gearNumber, 2);
  car->ShiftDown();
  // Down twice from second passes through first into neutral; the third shift, below, selects
  // reverse.
  car->ShiftDown();
  EXPECT_EQ(car->gearNumber, 0);
  EXPECT_TRUE(car->inNeutral);
  car->ShiftDown();
  EXPECT_EQ(car->gearNumber, 0);
  EXPECT_FALSE(car->inNeutral) << "in reverse";
  Inputs(0, 1, 0);
  Drive(2);
  // In a manual the forward pedal is the throttle whatever the gear, so in reverse it drives the
  // car backwards.
  EXPECT_LT(car->speedValue, -5);
}

TEST_F(VehicleTest, WheelsFindOnlyGroundTheCarMeets) {
  // A ground layer the car's layer ignores: the wheels pass through it like the body does.
  GameObject* high = engine.CreateGameObject("Ghost floor");
  high->layer = 9;
  // The box is 0.4 high and 20 long, so it rests on the ground with its top at 0.4 and spans z
  // from 20 to 40, across the car's path.
  high->transform().SetPosition({0, 0.2f, 30});
  high->AddComponent<BoxCollider>()->size = {20, 0.4f, 20};
  car->gameObject().layer = 8;
  physics.IgnoreLayerCollision(8, 9);
  Inputs(0, 0.5f, 0);
  float highest = body().position().y;
  Drive(6, [&] { highest = std::max(highest, body().position().y); });
  // Needed beside the height check, which a car that never arrived would also pass.
  EXPECT_GT(body().position().z, 25) << "drove across it";
  EXPECT_LT(highest, 0.05f) << "the car never climbed onto the ignored floor";
}

TEST_F(VehicleTest, MissingWheelIsReportedAndTheCarStaysPut) {
  VehicleController* broken = BuildCar("Broken", {20, 0.2f, 0});
  // Removed before the new car's first step, so its controller never gets to run with four wheels.
  engine.DestroyImmediate(&broken->transform().Find("Wheels/RearRight")->gameObject());
  broken->forwardThrottle = 1;
  Drive(1);
  bool reported = false;
  for (auto& line : engine.log.Lines())
    reported |= line.text == "VehicleController on 'Broken': wheelRearRight is not set and there is no child "
                             "'Wheels/RearRight'; the car cannot drive";
  EXPECT_TRUE(reported);
  // Full throttle was held for the whole second, so staying in place means that three wheels alone
  // drive nothing.
  EXPECT_NEAR(broken->transform().position().z, 0, 0.01f);
}

TEST_F(VehicleTest, RemovingTheChassisOrTheCarIsSafe) {
  Inputs(0, 1, 0);
  Drive(1);
  // Taken away between two frames while the throttle is down, so the controller's next step has to
  // cope without a body.
  engine.DestroyImmediate(car->GetComponent<Rigidbody>());
  Drive(0.5f);
  EXPECT_NE(car->GetComponent<VehicleController>(), nullptr);
  // Once the car is gone the fixture's pointer no longer refers to anything, so Inputs and body()
  // must not be used below; the next car is driven through its own pointer.
  engine.Destroy(&car->gameObject());
  Drive(0.5f);
  VehicleController* next = BuildCar("Next", {0, 0.2f, 10});
  next->forwardThrottle = 1;
  Drive(2);
  EXPECT_GT(next->speedValue, 10);
}

// Uses the physics fixture because CarTest would lay its own box ground under the mesh. The car is
// therefore built by hand, with the same mass, box and wheel places as BuildCar.
class VehicleOnMeshTest : public PhysicsTest {};

TEST_F(VehicleOnMeshTest, DrivesOnATriangleGround) {
  GameObject* ground = engine.CreateGameObject("Road");
  FlatGrid(*ground->AddComponent<MeshCollider>(), 60, 600);
  GameObject* root = engine.CreateGameObject("Car");
  root->transform().SetPosition({0, 0.2f, -250});
  root->AddComponent<Rigidbody>()->mass = 1200;
  root->GetComponent<Rigidbody>()->centerOfMass = {0, 0.4f, 0};
  auto* box = root->AddComponent<BoxCollider>();
  box->center = {0, 0.75f, 0};
  box->size = {1.8f, 1, 4.2f};
  GameObject* wheels = engine.CreateGameObject("Wheels", &root->transform());
  const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
  // Odd indices are on the right and the first two in front, matching the order of the names: 2 is
  // RearLeft at x = -0.8, z = -1.35.
  for (int i = 0; i < 4; ++i) {
    engine.CreateGameObject(names[i], &wheels->transform())->transform().SetLocalPosition(
        {i % 2 ? 0.8f : -0.8f, 0.34f, i < 2 ? 1.35f : -1.35f});
  }
  // Here the wheels exist before the controller is added, the reverse of BuildCar, so both orders
  // are exercised.
  auto* car = root->AddComponent<VehicleController>();
  Run(1);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(car->WheelOnGround(i));
  car->forwardThrottle = 1;
  Run(10);
  EXPECT_GT(car->speedValue, 120);
  EXPECT_GT(root->transform().up().y, 0.999f);
}

TEST(VehicleReflection, EveryFieldIsReflectedAndStateIsRunTimeOnly) {
  const TypeDescription& t = TypeOf<VehicleController>();
  for (const char* name : {"steerInput", "forwardThrottle", "reverseThrottle", "handbrakeOn", "shiftOn", "speedValue",
                           "gearNumber", "inNeutral", "engineRpm", "shiftPowerLevel"}) {
    const FieldDesc* f = t.FindField(name);
    ASSERT_NE(f, nullptr) << name;
    // The template loader refuses a field with this mark, so losing it would let a file set live
    // state such as the speed.
    EXPECT_TRUE(f->IsRuntime()) << name;
  }
  for (const char* name : {"automaticGearbox", "cameraViewpoints", "wheelFrontLeft", "torqueCurve", "gearRatios"}) {
    const FieldDesc* f = t.FindField(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_FALSE(f->IsRuntime()) << name;
  }
  EXPECT_NE(t.FindHandler("ShiftUp"), nullptr);
  EXPECT_NE(TypeRegistry::Find("VehicleController"), nullptr);
}

}  // namespace
}  // namespace tarmac::testing
