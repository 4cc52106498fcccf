#pragma once
// Rigidbody: makes its object a body the physics world moves: gravity, forces, contacts. Its
// colliders (on the object and below it) give it its shape. A kinematic body is moved only by
// MovePosition/MoveRotation or by hand, and pushes dynamic bodies out of its way.
//
// The body and the object's transform stay in step both ways: after each physics step a
// dynamic body writes its pose to the transform; a transform moved by hand teleports the body
// at the start of the next step.
#include "platform/core/component.h"

namespace tarmac {

struct BodyEntry;

enum class ForceMode {
  Force,          // newtons, over the step: scaled by the step time and the mass
  Acceleration,   // m/s^2, over the step: scaled by the step time only
  Impulse,        // newton seconds, at once: scaled by the mass
  VelocityChange  // m/s, at once
};

class Rigidbody final : public Behaviour {
 public:
  float mass = 1;          // kilograms; must be above 0
  float drag = 0;          // per second: the share of speed lost each second, roughly
  float angularDrag = 0.05f;
  bool isKinematic = false;
  bool useGravity = true;
  // Where the body turns about, in the object's own axes and metres from its origin.
  Vector3 centerOfMass;
  // World space, m/s and rad/s (a positive turn about an axis follows the engine's left-hand
  // rule). Written after each step; setting them by hand takes effect at the next step.
  Vector3 velocity;
  Vector3 angularVelocity;

  // Forces are world-space; the Relative forms are in the object's own axes. Forces and
  // impulses given between steps all act in the next one.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  // Kinematic bodies travel there over the next step (and push what is in the way); dynamic
  // ones are put there at the start of it, keeping their velocity.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  void SetVelocity(Vector3 v) { velocity = v; }
  void SetAngularVelocity(Vector3 w) { angularVelocity = w; }
  // Velocity of the body at a world point, rotation included.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  // Pose of the object as the body has it (the transform's until the body is in the world).
  Vector3 position() const;
  Quaternion rotation() const;
  // Puts the body there at once: a teleport.
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeInfo<Rigidbody>& t);

 private:
  friend struct PhysicsWorld;
  // Accumulated between steps, world space, applied at the start of the next step.
  struct Pending {
    Vector3 force;                  // N
    Vector3 acceleration;           // m/s^2
    Vector3 impulse;                // N s
    Vector3 velocityChange;         // m/s
    Vector3 torque;                 // N m
    Vector3 angularAcceleration;    // rad/s^2
    Vector3 angularImpulse;         // N m s
    Vector3 angularVelocityChange;  // rad/s
    bool movePosition = false;
    bool moveRotation = false;
    Vector3 targetPosition;
    Quaternion targetRotation;
  };
  Pending pending_;
  BodyEntry* entry_ = nullptr;  // owned by the physics world while enabled
};

}  // namespace tarmac
