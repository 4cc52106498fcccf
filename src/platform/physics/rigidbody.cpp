/*
 * Gathers what game code asks of a body and answers questions about its pose. Enabling adds the
 * component to the physics world and disabling takes it out. Force and move calls do not touch the
 * Bullet body: they add to or overwrite fields of pending_, which wait for the next step. Pose
 * reads come from the Bullet body when there is one and from the transform otherwise.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace tarmac {

void Rigidbody::Describe(TypeInfo<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("centerOfMass", &Rigidbody::centerOfMass)
      .Field("velocity", &Rigidbody::velocity, kRuntime)
      .Field("angularVelocity", &Rigidbody::angularVelocity, kRuntime);
}
TARMAC_REGISTER(Rigidbody)

void Rigidbody::OnEnable() { Physics::Of(engine()).world().Add(*this); }

// Looks the system up and does nothing when there is none, so disabling does not depend on Physics
// being present.
void Rigidbody::OnDisable() {
  if (auto* p = engine().GetSystem<Physics>()) p->world().Remove(*this);
}

// One sum per mode, because each is scaled differently by mass and step time when applied. Calls
// add up, so their order does not matter.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pending_.force += force; break;
    case ForceMode::Acceleration: pending_.acceleration += force; break;
    case ForceMode::Impulse: pending_.impulse += force; break;
    case ForceMode::VelocityChange: pending_.velocityChange += force; break;
  }
}

// Turned to world space with the rotation at the time of the call; a later turn before the step
// does not redirect it.
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

// A force off the centre of mass both pushes and turns. A force of (0, 0, 10) at an arm of (2, 0,
// 0) adds a torque of (0, -20, 0).
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  Vector3 arm = worldPoint - (position() + rotation() * centerOfMass);
  // The turning part is r x F whatever the mode; modes that ignore mass get it as mass-scaled.
  float m = mass > 0 ? mass : 1;
  // Multiplying by mass turns accelerations into forces and velocity changes into impulses: a
  // change of 3 m/s on 2 kg becomes 6 N s. A mass of 0 or less counts as 1 here.
  switch (mode) {
    case ForceMode::Force: break;
    case ForceMode::Acceleration: force *= m; break;
    case ForceMode::Impulse: break;
    case ForceMode::VelocityChange: force *= m; break;
  }
  // Continuous modes act over the step and the others at once, so push and turn must go into the
  // matching pair of sums.
  bool continuous = mode == ForceMode::Force || mode == ForceMode::Acceleration;
  (continuous ? pending_.force : pending_.impulse) += force;
  (continuous ? pending_.torque : pending_.angularImpulse) += Vector3::Cross(arm, force);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pending_.torque += torque; break;
    case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
    case ForceMode::Impulse: pending_.angularImpulse += torque; break;
    case ForceMode::VelocityChange: pending_.angularVelocityChange += torque; break;
  }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

// The flag marks a request, since any point, the origin included, is a valid target. A second call
// before the step replaces the first.
void Rigidbody::MovePosition(Vector3 p) {
  pending_.movePosition = true;
  pending_.targetPosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
  pending_.moveRotation = true;
  pending_.targetRotation = q;
}

// velocity is that of the centre of mass, so the arm is measured from there and not from the
// object's origin.
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  Vector3 arm = worldPoint - (position() + rotation() * centerOfMass);
  return velocity + Vector3::Cross(angularVelocity, arm);
}

Vector3 Rigidbody::position() const {
  const btRigidBody* b = PhysicsWorld::BodyOf(*this);
  if (!b) return transform().position();
  // A kinematic body reports the pose it is heading for, not the one Bullet has reached.
  const btTransform& w = entry_->kinematic ? entry_->target.pose : b->getWorldTransform();
  // Bullet's body origin is the centre of mass, so the turned offset is taken off to get the
  // object's origin. With centerOfMass (0, -0.5, 0), no rotation and the body at y = 1, the object
  // is at y = 1.5.
  return FromBullet(w.getOrigin()) - FromBullet(w.getRotation()) * centerOfMass;
}

Quaternion Rigidbody::rotation() const {
  const btRigidBody* b = PhysicsWorld::BodyOf(*this);
  if (!b) return transform().rotation();
  return FromBullet((entry_->kinematic ? entry_->target.pose : b->getWorldTransform()).getRotation());
}

void Rigidbody::SetPosition(Vector3 p) { transform().SetPosition(p); }
void Rigidbody::SetRotation(Quaternion q) { transform().SetRotation(q); }

// A component without a body counts as awake.
bool Rigidbody::IsSleeping() const {
  const btRigidBody* b = PhysicsWorld::BodyOf(*this);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  // Passing true forces activation for static and kinematic bodies too, which Bullet otherwise
  // skips.
  if (btRigidBody* b = PhysicsWorld::BodyOf(*this)) b->activate(true);
}

}  // namespace tarmac
