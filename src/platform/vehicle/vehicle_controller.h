#pragma once
// VehicleController: drives a car. It sits on the car's root object beside its Rigidbody (the
// chassis) and BoxCollider, and hangs four ray-cast wheels under it: suspension, tyre grip,
// anti-roll bars, an engine with a torque curve and a rev limiter, a gearbox, brakes, a
// handbrake, speed-limited steering and the shift boost. Each physics step it reads its inputs
// and each step after, it writes its state and moves the wheel objects so they render.
//
// The wheel objects are given (wheelFrontLeft, ...) or found as children "Wheels/FrontLeft",
// "Wheels/FrontRight", "Wheels/RearLeft" and "Wheels/RearRight". Where a wheel object stands
// in the template is where its centre sits with the suspension at rest length.
//
// Units: metres, kilograms, seconds, newtons; suspension numbers are per kilogram of car, so a
// heavier car on the same springs sits the same.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/drivetrain.h"

namespace tarmac {

class Rigidbody;
struct VehicleRig;

enum class DriveWheels { Rear, Front, All };
EnumDescription DescribeEnum(DriveWheels*);

class VehicleController final : public Behaviour, public PhysicsStepListener {
 public:
  VehicleController();
  ~VehicleController() override;

  // --- inputs, written by whoever drives (the chase camera, a test, an AI) ---
  float steerInput = 0;       // -1 full left .. 1 full right
  float forwardThrottle = 0;  // 0..1
  float reverseThrottle = 0;  // 0..1: brakes while rolling forwards, then reverses (automatic)
  bool handbrakeOn = false;
  bool shiftOn = false;       // spend the boost reserve for extra power
  // Held at the start line until the race starts: the pedals and the boost are read as released
  // and the handbrake as pulled, while what the driver wrote stays, so a pedal held through the
  // count drives the car the moment it is let go.
  bool held = false;
  // Called at the start of each physics step, before the inputs above are read (a replay writes
  // them there, a recording reads them), and at the end of the step once the car's pose is
  // written. Not saved with the scene.
  std::function<void(VehicleController&)> beforeStep;
  std::function<void(VehicleController&)> afterStep;

  // --- state, written each physics step ---
  float speedValue = 0;        // km/h along the car's forward axis; negative rolling backwards
  // Forward gears 1..gearRatios.size(); 0 in reverse and in neutral, told apart by inNeutral
  // (the driving display shows gear 0 as reverse unless the box is in neutral).
  int gearNumber = 0;
  bool inNeutral = true;
  float engineRpm = 0;
  float shiftPowerLevel = 100;  // the boost reserve, 0..100

  // --- settings ---
  std::string displayName;  // the car's name as the game shows it to the player
  bool automaticGearbox = true;  // false: the driver shifts with ShiftUp / ShiftDown
  std::vector<Ref<Transform>> cameraViewpoints;
  Ref<Transform> wheelFrontLeft;
  Ref<Transform> wheelFrontRight;
  Ref<Transform> wheelRearLeft;
  Ref<Transform> wheelRearRight;

  // --- wheels and suspension ---
  float wheelRadius = 0.34f;
  float suspensionRestLength = 0.3f;
  float suspensionTravel = 0.2f;                // how far a wheel can rise from rest
  float suspensionStiffness = 40;               // N per metre of compression, per kg of car
  float suspensionCompressionDamping = 3.5f;    // N per m/s, per kg of car
  float suspensionReboundDamping = 4.5f;
  float tyreGrip = 1.6f;                        // friction coefficient of the tyres
  float rollInfluence = 0.1f;                   // 0: grip never rolls the body, 1: fully
  float antiRollStiffness = 12000;              // N per metre of compression difference on an axle

  // --- engine ---
  std::vector<Vector2> torqueCurve{{1000, 200}, {3000, 280}, {4500, 320}, {6000, 300}, {7000, 250}};  // rpm, N m
  float idleRpm = 900;
  float revLimitRpm = 6800;
  float clutchRpm = 2200;         // engine speed held by the slipping clutch while pulling away
  float engineBrakeTorque = 50;   // N m of drag at the rev limit with the throttle shut
  float drivetrainEfficiency = 0.85f;
  DriveWheels driveWheels = DriveWheels::Rear;

  // --- gearbox ---
  std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f, 0.76f};
  float reverseGearRatio = 3.2f;
  float finalDriveRatio = 3.6f;
  float shiftUpRpm = 6300;
  float shiftDownRpm = 3000;
  float shiftTime = 0.25f;

  // --- brakes and resistance ---
  float brakeForce = 14000;       // N over all four wheels at full pedal
  float brakeBias = 0.6f;         // share of it on the front axle
  float handbrakeForce = 9000;    // N over the rear wheels
  float handbrakeGrip = 0.5f;     // rear tyre grip factor while the handbrake is on
  float rollingResistance = 180;  // N
  float aerodynamicDrag = 0.38f;  // N per (m/s)^2
  float downforce = 0.3f;         // N per (m/s)^2, pressing the car down

  // --- steering ---
  float maxSteerAngle = 34;               // degrees, at walking pace
  float maxCorneringAcceleration = 9;     // m/s^2 the steering limit allows at speed
  float steerSpeed = 160;                 // degrees per second the wheels turn

  // --- shift boost ---
  float boostTorqueFactor = 1.6f;    // engine torque times this while boosting
  float boostDrainPerSecond = 25;    // reserve spent per second held
  float boostRefillPerSecond = 8;    // reserve regained per second released

  // The manual gearbox's shifts (bound to buttons by name).
  void ShiftUp();
  void ShiftDown();

  // The front wheels' angle now, degrees; positive to the right.
  float steerAngle() const { return steerAngle_; }
  // Whether a wheel (0 front left, 1 front right, 2 rear left, 3 rear right) touches ground.
  bool WheelOnGround(int wheel) const;
  // How far each wheel has turned about its axle, degrees, forwards positive.
  float WheelSpin(int wheel) const;
  bool boosting() const { return boosting_; }
  // What the gearbox made of the pedals in the last step, 0..1: throttle drives the engine,
  // brake is the pedal that slows the car (the reverse pedal going forwards, and the other way).
  float throttle() const { return driveThrottle_; }
  float brake() const { return driveBrake_; }
  // How much a wheel's tyre slides, 0 (gripping) .. 1 (all the grip used many times over); 0 for
  // a wheel in the air.
  float WheelSlip(int wheel) const;

  void OnEnable() override;
  void OnDisable() override;
  void BeforePhysicsStep(float dt) override;
  void AfterPhysicsStep(float dt) override;
  void PhysicsWorldClosing() override;

  static void Describe(TypeInfo<VehicleController>& t);

 private:
  struct Wheel {
    Transform* transform = nullptr;  // the one its rest pose was read from
    Vector3 restLocal;               // centre at rest, in the chassis's axes from its origin
    Quaternion restRotation;         // in the chassis's axes
    float spin = 0;                  // degrees
    bool locked = false;
  };
  bool FindWheels();
  bool EnsureRig(Rigidbody& rb);
  GearboxSettings Settings() const;
  // The gearbox's gear (-1 reverse, 0 neutral) as gearNumber and inNeutral show it, and back.
  void PublishGear();
  int GearFromFields() const;
  void ReportOnce(const std::string& message);

  Physics* physics_ = nullptr;
  std::unique_ptr<VehicleRig> rig_;
  Wheel wheels_[4];
  Gearbox gearbox_;
  float steerAngle_ = 0;
  bool boosting_ = false;
  float driveThrottle_ = 0;
  float driveBrake_ = 0;
  std::vector<std::string> reported_;
};

}  // namespace tarmac
