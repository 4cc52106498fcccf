// Every car template thrown at the inputs a careless driver (or an autopilot) gives it: full lock
// at speed, a quick slalom, braking hard mid-bend. None may roll over or leave the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "app/cars_table.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac::app {
namespace {

constexpr float kStep = 0.02f;

std::string CarPath(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "car_%02d.json", index);
  return std::string(TARMAC_SOURCE_DIR) + "/content/cars/" + name;
}

struct Manoeuvre {
  const char* name;
  float entryKmh;  // speed the car is brought to, straight, before the manoeuvre
  float seconds;
  // Inputs at a time into the manoeuvre.
  std::function<void(VehicleController&, float)> inputs;
  // What is put in the car's way once it is up to speed, `ahead` being a point on its path.
  std::function<void(Engine&, Vector3 ahead)> obstacle = nullptr;
};

// A raised strip 15 cm high and 2 m wide laid across the car's path at a slant, so one side of
// the car climbs onto it and drops off it before the other.
void Kerb(Engine& engine, Vector3 ahead) {
  GameObject* kerb = engine.CreateGameObject("Kerb");
  kerb->transform().SetPositionAndRotation(ahead + Vector3{0, 0.075f, 12}, Quaternion::Euler(0, 60, 0));
  kerb->AddComponent<BoxCollider>()->size = {2, 0.15f, 40};
}

const Manoeuvre kManoeuvres[] = {
    {"FullLockAtSpeed", 120, 4,
     [](VehicleController& c, float) {
       c.steerInput = 1;
       c.forwardThrottle = 1;
     }},
    {"QuickSlalom", 110, 6,
     [](VehicleController& c, float t) {
       c.steerInput = static_cast<int>(t / 0.8f) % 2 == 0 ? 1.0f : -1.0f;
       c.forwardThrottle = 1;
     }},
    {"BrakingHardInABend", 140, 4,
     [](VehicleController& c, float) {
       c.steerInput = -1;
       c.forwardThrottle = 0;
       c.reverseThrottle = 1;
     }},
    {"HandbrakeTurn", 80, 3,
     [](VehicleController& c, float) {
       c.steerInput = 1;
       c.forwardThrottle = 0;
       c.handbrakeOn = true;
     }},
    {"KerbAtSpeedWhileTurning", 110, 3,
     [](VehicleController& c, float t) {
       c.steerInput = t < 1.5f ? 0.0f : 0.6f;
       c.forwardThrottle = 1;
     },
     Kerb},
};

class CarHandling : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(CarHandling, StaysOnItsWheels) {
  const auto [carIndex, manoeuvreIndex] = GetParam();
  const Manoeuvre& m = kManoeuvres[manoeuvreIndex];
  Engine engine;
  engine.AddSystem(std::make_unique<AudioMixer>(engine, false));
  engine.time.fixedDeltaTime = kStep;
  GameObject* ground = engine.CreateGameObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {20000, 1, 20000};
  GameObject* root = SpawnCarTemplate(engine, CarPath(carIndex), {0, 0.2f, 0});
  auto& car = *root->GetComponent<VehicleController>();
  for (int i = 0; i < 50; ++i) engine.Step(kStep);

  car.forwardThrottle = 1;
  for (float t = 0; car.speedValue < m.entryKmh && t < 30; t += kStep) engine.Step(kStep);
  ASSERT_GE(car.speedValue, m.entryKmh) << "the car never reached the entry speed";
  if (m.obstacle) m.obstacle(engine, root->transform().position());

  float lowestUp = 1;
  float airborne = 0;  // seconds with two wheels or more off the ground
  const Vector3 start = root->transform().position();
  float highest = start.y;
  for (float t = 0; t < m.seconds; t += kStep) {
    m.inputs(car, t);
    engine.Step(kStep);
    lowestUp = std::min(lowestUp, root->transform().up().y);
    highest = std::max(highest, root->transform().position().y);
    int onGround = 0;
    for (int w = 0; w < 4; ++w) onGround += car.WheelOnGround(w) ? 1 : 0;
    if (onGround <= 2) airborne += kStep;
  }
  EXPECT_GT(lowestUp, 0.9f) << "the body leaned over by more than 25 degrees";
  EXPECT_LT(airborne, m.obstacle ? 0.5f : 0.2f) << "it ran on two wheels";
  EXPECT_LT(root->transform().position().y, 0.5f) << "it was thrown up";
  if (m.obstacle) {
    EXPECT_GT(highest, start.y + 0.04f) << "it never rode over the obstacle";
    EXPECT_GT(root->transform().position().z, start.z + 25) << "it got past the obstacle";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CarHandling,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Range(0, static_cast<int>(std::size(kManoeuvres)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return "Car" + std::to_string(std::get<0>(info.param)) + "_" +
                                  kManoeuvres[std::get<1>(info.param)].name;
                         });

}  // namespace
}  // namespace tarmac::app
