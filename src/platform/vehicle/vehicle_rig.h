#pragma once
// VehicleRig: the Bullet side of a VehicleController: a ray-cast vehicle action on the chassis
// body and the ray caster its wheels look for the ground with. Internal to the vehicle sources:
// it includes Bullet.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>

#include "platform/math/vector3.h"

namespace tarmac {

struct PhysicsWorld;

// Finds the ground under a wheel: the nearest solid collider that the chassis itself would
// meet, by its own layer and the collision matrix (both ways, as Bullet filters), leaving out
// the chassis, what moves with it, and triggers.
struct WheelRaycaster final : btVehicleRaycaster {
  btCollisionWorld* world = nullptr;
  const btRigidBody* chassis = nullptr;
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
};

struct VehicleRig {
  VehicleRig(PhysicsWorld& world, btRigidBody& chassis);
  ~VehicleRig();
  VehicleRig(const VehicleRig&) = delete;
  VehicleRig& operator=(const VehicleRig&) = delete;

  PhysicsWorld& world;
  btRigidBody* chassis;
  WheelRaycaster raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btRaycastVehicle> vehicle;

  // What the wheels were placed from; a change builds the rig again.
  Vector3 centerOfMass;
  float wheelRadius = 0;
  float restLength = 0;
  float wheelbase = 0;
};

}  // namespace tarmac
