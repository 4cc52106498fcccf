/*
 * Builds an engine holding a flat ground and one car, then lets tests drive that car by the clock.
 * SetUp runs before each test and spends one second settling the car, so a test starts with it at
 * rest. Inputs writes the pedals, which keep their values until written again, and Drive steps the
 * engine so they take effect. Further cars from BuildCar share the same world, but Inputs and
 * body() reach only the first.
 */
#pragma once
// A car built in code on a wide flat ground, with the controller's own default tuning, and a
// clock for driving it from scripted inputs.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace tarmac::testing {

class CarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* ground = engine.CreateGameObject("Ground");
    // Half the box's thickness down, which puts the top of the ground at y = 0.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {4000, 1, 4000};
    car = BuildCar("Car", {0, 0.2f, 0});
    Drive(1);  // settles on its springs
  }

  VehicleController* BuildCar(const char* name, Vector3 position) {
    GameObject* root = engine.CreateGameObject(name);
    root->transform().SetPosition(position);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = 1200;
    rb->centerOfMass = {0, 0.4f, 0};
    auto* box = root->AddComponent<BoxCollider>();
    box->center = {0, 0.75f, 0};
    box->size = {1.8f, 1.0f, 4.2f};
    // Added before its wheels exist, so the wheels must be in place, under these names, before the
    // next step.
    auto* c = root->AddComponent<VehicleController>();
    GameObject* wheels = engine.CreateGameObject("Wheels", &root->transform());
    const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    const Vector3 places[4] = {{-0.8f, 0.34f, 1.35f}, {0.8f, 0.34f, 1.35f}, {-0.8f, 0.34f, -1.35f}, {0.8f, 0.34f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = engine.CreateGameObject(names[i], &wheels->transform());
      w->transform().SetLocalPosition(places[i]);
    }
    return c;
  }

  // Runs frames of one fixed step each, calling `each` before every frame.
  template <class F>
  void Drive(float seconds, F&& each) {
    // Adding 0.5 rounds to the nearest frame: 49.999 gives 50, where plain truncation would give
    // 49.
    int frames = static_cast<int>(seconds / engine.time.fixedDeltaTime + 0.5f);
    for (int i = 0; i < frames; ++i) {
      each();
      engine.Step(engine.time.fixedDeltaTime);
    }
  }
  void Drive(float seconds) { Drive(seconds, [] {}); }

  void Inputs(float steer, float forward, float reverse, bool handbrake = false, bool shift = false) {
    car->steerInput = steer;
    car->forwardThrottle = forward;
    car->reverseThrottle = reverse;
    car->handbrakeOn = handbrake;
    car->shiftOn = shift;
  }

  Transform& body() { return car->transform(); }

  // Must stay declared above physics, whose initialiser uses it.
  Engine engine;
  Physics& physics = Physics::Of(engine);
  VehicleController* car = nullptr;
};

}  // namespace tarmac::testing
