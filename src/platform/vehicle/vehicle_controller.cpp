/*
 * Drives a car on Bullet's raycast vehicle. Before each physics step the controller makes sure a
 * rig matches the chassis body and wheel objects, turns steering, pedals and gear into forces,
 * brakes and friction per wheel, and adds anti-roll, drag and downforce. After the step it reads
 * the result back into the published speed and gear and poses the wheel objects. The rig is built
 * lazily in the step and dropped whenever something it was built from changes or goes away, so
 * code that uses rig_ first checks or ensures it. The wheel order, front left, front right, rear
 * left, rear right, is shared by the arrays and loops.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_rig.h"

namespace tarmac {

namespace {

constexpr const char* kWheelPaths[4] = {"Wheels/FrontLeft", "Wheels/FrontRight", "Wheels/RearLeft", "Wheels/RearRight"};
// Same order as kWheelPaths; these names serve only the error message in FindWheels.
constexpr const char* kWheelFields[4] = {"wheelFrontLeft", "wheelFrontRight", "wheelRearLeft", "wheelRearRight"};
// How fast an engine that is not held by the wheels (neutral, mid-shift) revs up and down.
constexpr float kFreeRevRate = 9000;  // rpm per second
constexpr float kMsToKmh = 3.6f;
// Below this road speed (m/s) brakes hold the car still.
constexpr float kHoldSpeed = 1.0f;

// Relies on the wheel order: 0 and 1 are the front axle, 2 and 3 the rear.
bool IsFront(int wheel) { return wheel < 2; }

}  // namespace

EnumDescription DescribeEnum(DriveWheels*) { return {{{"Rear", 0}, {"Front", 1}, {"All", 2}}}; }

void VehicleController::Describe(TypeInfo<VehicleController>& t) {
  t.Field("steerInput", &VehicleController::steerInput, kRuntime)
      .Field("forwardThrottle", &VehicleController::forwardThrottle, kRuntime)
      .Field("reverseThrottle", &VehicleController::reverseThrottle, kRuntime)
      .Field("handbrakeOn", &VehicleController::handbrakeOn, kRuntime)
      .Field("shiftOn", &VehicleController::shiftOn, kRuntime)
      .Field("held", &VehicleController::held, kRuntime)
      .Field("speedValue", &VehicleController::speedValue, kRuntime)
      .Field("gearNumber", &VehicleController::gearNumber, kRuntime)
      .Field("inNeutral", &VehicleController::inNeutral, kRuntime)
      .Field("engineRpm", &VehicleController::engineRpm, kRuntime)
      .Field("shiftPowerLevel", &VehicleController::shiftPowerLevel, kRuntime)
      .Field("displayName", &VehicleController::displayName)
      .Field("automaticGearbox", &VehicleController::automaticGearbox)
      .Field("cameraViewpoints", &VehicleController::cameraViewpoints)
      .Field("wheelFrontLeft", &VehicleController::wheelFrontLeft)
      .Field("wheelFrontRight", &VehicleController::wheelFrontRight)
      .Field("wheelRearLeft", &VehicleController::wheelRearLeft)
      .Field("wheelRearRight", &VehicleController::wheelRearRight)
      .Field("wheelRadius", &VehicleController::wheelRadius)
      .Field("suspensionRestLength", &VehicleController::suspensionRestLength)
      .Field("suspensionTravel", &VehicleController::suspensionTravel)
      .Field("suspensionStiffness", &VehicleController::suspensionStiffness)
      .Field("suspensionCompressionDamping", &VehicleController::suspensionCompressionDamping)
      .Field("suspensionReboundDamping", &VehicleController::suspensionReboundDamping)
      .Field("tyreGrip", &VehicleController::tyreGrip)
      .Field("rollInfluence", &VehicleController::rollInfluence)
      .Field("antiRollStiffness", &VehicleController::antiRollStiffness)
      .Field("torqueCurve", &VehicleController::torqueCurve)
      .Field("idleRpm", &VehicleController::idleRpm)
      .Field("revLimitRpm", &VehicleController::revLimitRpm)
      .Field("clutchRpm", &VehicleController::clutchRpm)
      .Field("engineBrakeTorque", &VehicleController::engineBrakeTorque)
      .Field("drivetrainEfficiency", &VehicleController::drivetrainEfficiency)
      .Field("driveWheels", &VehicleController::driveWheels)
      .Field("gearRatios", &VehicleController::gearRatios)
      .Field("reverseGearRatio", &VehicleController::reverseGearRatio)
      .Field("finalDriveRatio", &VehicleController::finalDriveRatio)
      .Field("shiftUpRpm", &VehicleController::shiftUpRpm)
      .Field("shiftDownRpm", &VehicleController::shiftDownRpm)
      .Field("shiftTime", &VehicleController::shiftTime)
      .Field("brakeForce", &VehicleController::brakeForce)
      .Field("brakeBias", &VehicleController::brakeBias)
      .Field("handbrakeForce", &VehicleController::handbrakeForce)
      .Field("handbrakeGrip", &VehicleController::handbrakeGrip)
      .Field("rollingResistance", &VehicleController::rollingResistance)
      .Field("aerodynamicDrag", &VehicleController::aerodynamicDrag)
      .Field("downforce", &VehicleController::downforce)
      .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .Field("maxCorneringAcceleration", &VehicleController::maxCorneringAcceleration)
      .Field("steerSpeed", &VehicleController::steerSpeed)
      .Field("boostTorqueFactor", &VehicleController::boostTorqueFactor)
      .Field("boostDrainPerSecond", &VehicleController::boostDrainPerSecond)
      .Field("boostRefillPerSecond", &VehicleController::boostRefillPerSecond)
      .Handler("ShiftUp", &VehicleController::ShiftUp)
      .Handler("ShiftDown", &VehicleController::ShiftDown);
}
TARMAC_REGISTER(VehicleController)

VehicleController::VehicleController() = default;
// Defined where vehicle_rig.h is included, because destroying the owned rig needs the complete
// VehicleRig type.
VehicleController::~VehicleController() = default;

// Failures are found again at every physics step, so each distinct text is logged once and
// remembered in reported_. Disabling and enabling the component does not clear that list.
void VehicleController::ReportOnce(const std::string& message) {
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  reported_.push_back(message);
  engine().log.Error("VehicleController on '" + gameObject().Path() + "': " + message);
}

// Only registers for the step callbacks. The rig waits for the first step, when EnsureRig looks
// for the chassis body.
void VehicleController::OnEnable() {
  physics_ = &Physics::Of(engine());
  physics_->AddListener(this);
}

void VehicleController::OnDisable() {
  if (rig_) {
    // The chassis may already be gone (its Rigidbody went first); only a live one is touched.
    auto* rb = GetComponent<Rigidbody>();
    // The forced call is needed: Bullet's setActivationState leaves a body alone once it is in
    // DISABLE_DEACTIVATION, which EnsureRig set, and the chassis could then never sleep again.
    if (rb && PhysicsWorld::BodyOf(*rb) == rig_->chassis) rig_->chassis->forceActivationState(ACTIVE_TAG);
    rig_.reset();
  }
  // Null when PhysicsWorldClosing came first; there is then no listener to remove.
  if (physics_) physics_->RemoveListener(this);
  physics_ = nullptr;
}

// The rig must go while the world it was built in still exists. Clearing physics_ also makes a
// later OnDisable skip RemoveListener and EnsureRig refuse to build.
void VehicleController::PhysicsWorldClosing() {
  rig_.reset();
  physics_ = nullptr;
}

// Copied afresh for each step and each manual shift, so an edited ratio or shift point counts from
// the next use without rebuilding the rig.
GearboxSettings VehicleController::Settings() const {
  GearboxSettings s;
  s.ratios = gearRatios;
  s.reverseRatio = reverseGearRatio;
  s.finalDrive = finalDriveRatio;
  s.shiftUpRpm = shiftUpRpm;
  s.shiftDownRpm = shiftDownRpm;
  s.shiftTime = shiftTime;
  s.wheelRadius = wheelRadius;
  return s;
}

// Two fields carry three kinds of gear: third is (3, false), neutral is (0, true) and reverse is
// (0, false). GearFromFields reads them back, so the two must change together.
void VehicleController::PublishGear() {
  gearNumber = std::max(gearbox_.gear, 0);
  inNeutral = gearbox_.gear == 0;
}

// The inverse of PublishGear. A gearNumber above the top gear is cut to it: 7 with five ratios
// gives 5.
int VehicleController::GearFromFields() const {
  if (gearNumber <= 0) return inNeutral ? 0 : -1;
  return std::min(gearNumber, static_cast<int>(gearRatios.size()));
}

// Starts from the published fields, so a gear written there from outside counts. From reverse the
// first call gives neutral and the second gives first gear. Publishing at once lets a second call
// before the next step build on this one.
void VehicleController::ShiftUp() {
  gearbox_.gear = GearFromFields();
  gearbox_.ShiftUp(Settings());
  PublishGear();
}

void VehicleController::ShiftDown() {
  gearbox_.gear = GearFromFields();
  gearbox_.ShiftDown(Settings());
  PublishGear();
}

bool VehicleController::WheelOnGround(int wheel) const {
  CheckIndex(wheel, 4, "wheel");
  return rig_ && rig_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

// The rolled angle in degrees, kept within one turn by AfterPhysicsStep and set back to 0 when
// FindWheels takes a new wheel object.
float VehicleController::WheelSpin(int wheel) const {
  CheckIndex(wheel, 4, "wheel");
  return wheels_[wheel].spin;
}

// 0 is full grip and 1 a complete slide: an m_skidInfo of 0.25 gives 0.75. A wheel in the air, or
// a car without a rig, reports 0.
float VehicleController::WheelSlip(int wheel) const {
  CheckIndex(wheel, 4, "wheel");
  if (!rig_) return 0;
  const btWheelInfo& w = rig_->vehicle->getWheelInfo(wheel);
  // Bullet scales a sliding tyre's impulse down to what it can hold: m_skidInfo is that share.
  return w.m_raycastInfo.m_isInContact ? Mathf::Clamp01(1 - w.m_skidInfo) : 0.0f;
}

// Fills unset references from the default child paths and records each wheel's rest pose relative
// to the chassis. It returns false at the first missing wheel, and EnsureRig then drops the rig.
bool VehicleController::FindWheels() {
  Ref<Transform>* refs[4] = {&wheelFrontLeft, &wheelFrontRight, &wheelRearLeft, &wheelRearRight};
  Transform& chassis = transform();
  for (int i = 0; i < 4; ++i) {
    if (!refs[i]->IsSet()) {
      if (Transform* found = chassis.Find(kWheelPaths[i])) refs[i]->Reset(found);
    }
    Transform* t = refs[i]->Get();
    if (!t) {
      ReportOnce(std::string(kWheelFields[i]) + " is not set and there is no child '" + kWheelPaths[i] +
                 "'; the car cannot drive");
      return false;
    }
    Wheel& w = wheels_[i];
    // True the first time and whenever a reference points to another object; otherwise the
    // recorded rest pose stands.
    if (w.transform != t) {
      // Read once: later the wheel objects are where the suspension put them, not at rest.
      Quaternion inverse = Quaternion::Inverse(chassis.rotation());
      w.transform = t;
      w.restLocal = inverse * (t->position() - chassis.position());
      w.restRotation = inverse * t->rotation();
      w.spin = 0;
      // The hard points were computed from the old rest position, so the rig has to be built
      // again.
      rig_.reset();
    }
  }
  return true;
}

// Returns true only with a rig that fits the body and the current settings. It compares just the
// values fixed when the wheels are added; stiffness, damping, grip and the like are rewritten at
// every step and need no rebuild.
bool VehicleController::EnsureRig(Rigidbody& rb) {
  btRigidBody* body = PhysicsWorld::BodyOf(rb);
  if (!body || !physics_) {
    rig_.reset();
    return false;
  }
  if (!FindWheels()) {
    rig_.reset();
    return false;
  }
  // Written as negated comparisons so that a NaN fails as well. wheelRadius is a divisor in the
  // force and spin formulas.
  if (!(wheelRadius > 0) || !(suspensionRestLength > 0) || gearRatios.empty() || !(revLimitRpm > idleRpm)) {
    ReportOnce("wheelRadius and suspensionRestLength must be above 0, gearRatios must not be empty and "
               "revLimitRpm must be above idleRpm; the car cannot drive");
    rig_.reset();
    return false;
  }
  if (rig_ && rig_->chassis == body && rig_->centerOfMass == rb.centerOfMass && rig_->wheelRadius == wheelRadius &&
      rig_->restLength == suspensionRestLength) {
    return true;
  }
  // Destroys the old rig before the new one is constructed; the assignment alone would have both
  // alive for a moment.
  rig_.reset();
  rig_ = std::make_unique<VehicleRig>(physics_->world(), *body);
  rig_->centerOfMass = rb.centerOfMass;
  rig_->wheelRadius = wheelRadius;
  rig_->restLength = suspensionRestLength;
  for (int i = 0; i < 4; ++i) {
    // Hard points: straight above each wheel's rest centre by the rest length, in the body's
    // frame (which sits at the centre of mass). The axle along +x makes Bullet's forward -z:
    // the engine's forward.
    Vector3 hardPoint = wheels_[i].restLocal + Vector3::up() * suspensionRestLength - rb.centerOfMass;
    rig_->vehicle->addWheel(ToBullet(hardPoint), btVector3(0, -1, 0), btVector3(1, 0, 0), suspensionRestLength,
                            wheelRadius, rig_->tuning, IsFront(i));
  }
  // The wheelbase feeds SteerLimit. Axles at z 1.3 and -1.2 give 2.5.
  float frontZ = (wheels_[0].restLocal.z + wheels_[1].restLocal.z) * 0.5f;
  float rearZ = (wheels_[2].restLocal.z + wheels_[3].restLocal.z) * 0.5f;
  rig_->wheelbase = std::fabs(frontZ - rearZ);
  // A car must answer its inputs at once, so the chassis never sleeps.
  body->setActivationState(DISABLE_DEACTIVATION);
  return true;
}

// The beforeStep hook runs first, even without a rig, so inputs it writes count in this same step.
// The gearbox must run before the ratio is read, since it may change gear here, and the wheel
// forces depend on both.
void VehicleController::BeforePhysicsStep(float dt) {
  if (beforeStep) beforeStep(*this);
  auto* rb = GetComponent<Rigidbody>();
  if (!rb) {
    rig_.reset();
    ReportOnce("needs a Rigidbody on the same object, as its chassis");
    return;
  }
  if (!EnsureRig(*rb)) return;
  btRigidBody& body = *rig_->chassis;
  btRaycastVehicle& vehicle = *rig_->vehicle;
  // Keeps the divisions by mass below valid when the field is zero or negative.
  const float mass = rb->mass > 0 ? rb->mass : 1;

  const Quaternion q = FromBullet(body.getWorldTransform().getRotation());
  const Vector3 forward = q * Vector3::forward();
  const Vector3 up = q * Vector3::up();
  const Vector3 velocity = FromBullet(body.getLinearVelocity());
  // Signed: negative while rolling backwards, which the gearbox needs to tell braking from
  // driving.
  const float speed = Vector3::Dot(velocity, forward);

  // Steering, limited by speed and turned at a finite rate.
  float limit = SteerLimit(maxSteerAngle, maxCorneringAcceleration, rig_->wheelbase, speed);
  float target = Mathf::Clamp(steerInput, -1.0f, 1.0f) * limit;
  // The outer clamp cuts the angle at once when the limit drops. At 30 degrees, with a limit now
  // 10 and 2.4 degrees of turn per step, MoveTowards gives 27.6 and the clamp 10.
  steerAngle_ = Mathf::Clamp(Mathf::MoveTowards(steerAngle_, target, steerSpeed * dt), -limit, limit);
  // Bullet turns the axle about its +y, a left turn in the engine's frame.
  for (int i = 0; i < 2; ++i) vehicle.setSteeringValue(-steerAngle_ * Mathf::kDeg2Rad, i);

  // Gearbox and engine.
  GearboxSettings settings = Settings();
  // A held car gets no pedals and no boost and has its handbrake on; steering still works.
  const Pedals pedals = held ? Pedals{0, 0} : Pedals{Mathf::Clamp01(forwardThrottle), Mathf::Clamp01(reverseThrottle)};
  const bool handbrake = handbrakeOn || held;
  const bool shift = shiftOn && !held;
  // In manual the published fields own the gear. In automatic gearbox_ owns it, and the fields are
  // overwritten after the step.
  if (!automaticGearbox) gearbox_.gear = GearFromFields();
  DriveCommand drive = automaticGearbox ? gearbox_.Automatic(settings, pedals, speed, dt)
                                        : gearbox_.Manual(settings, pedals, dt);
  driveThrottle_ = drive.throttle;
  driveBrake_ = drive.brake;
  const float ratio = gearbox_.OverallRatio(settings);
  const float wheelRpm = WheelDrivenRpm(speed, wheelRadius, ratio);
  const bool engaged = gearbox_.gear != 0 && !gearbox_.shifting();
  if (engaged) {
    // The throttle lifts the engine off idle as a slipping clutch would, so a standing car has
    // torque to start with. With idle 900, clutchRpm 2500 and half throttle it runs at 1700 until
    // the wheels turn it faster.
    engineRpm = std::max(wheelRpm, idleRpm + drive.throttle * (clutchRpm - idleRpm));
  } else {
    float free = idleRpm + drive.throttle * (revLimitRpm - idleRpm);
    engineRpm = Mathf::MoveTowards(std::max(engineRpm, idleRpm), free, kFreeRevRate * dt);
  }

  // Decided before the reserve is spent, so the last remainder still boosts for one whole step.
  boosting_ = shift && shiftPowerLevel > 0;
  shiftPowerLevel = UpdateShiftPower(shiftPowerLevel, shift, dt, boostDrainPerSecond, boostRefillPerSecond);

  float torque = 0;
  if (engaged && drive.throttle > 0 && wheelRpm < revLimitRpm) {  // the limiter cuts the fuel
    torque = TorqueAt(torqueCurve, engineRpm) * drive.throttle * (boosting_ ? boostTorqueFactor : 1.0f);
  }
  // In newtons at the road: 200 N m at ratio 10, efficiency 0.9 and radius 0.34 gives about 5294.
  // Reverse has a negative ratio and so pushes backwards.
  const float driveForce = torque * ratio * drivetrainEfficiency / wheelRadius;  // signed by the gear
  const float engineBrake =
      engaged && drive.throttle <= 0 ? engineBrakeTorque * (engineRpm / revLimitRpm) * std::fabs(ratio) / wheelRadius : 0;

  auto driven = [this](int i) {
    // For Rear the left comparison is false, so the equality holds exactly for wheels that are not
    // front.
    return driveWheels == DriveWheels::All || (driveWheels == DriveWheels::Front) == IsFront(i);
  };
  const int drivenCount = driveWheels == DriveWheels::All ? 4 : 2;
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& w = vehicle.getWheelInfo(i);
    w.m_suspensionStiffness = suspensionStiffness;
    w.m_wheelsDampingCompression = suspensionCompressionDamping;
    w.m_wheelsDampingRelaxation = suspensionReboundDamping;
    // Bullet wants the travel in centimetres: 0.2 becomes 20.
    w.m_maxSuspensionTravelCm = suspensionTravel * 100;
    // Room for a hard landing: three times the car's whole weight on one wheel.
    w.m_maxSuspensionForce = 3 * mass * 9.81f;
    w.m_rollInfluence = rollInfluence;
    bool rearLocked = !IsFront(i) && handbrake;
    w.m_frictionSlip = tyreGrip * (rearLocked ? handbrakeGrip : 1.0f);

    float engineForce = driven(i) ? driveForce / drivenCount : 0;
    // The bias splits the pedal between axles and the half between an axle's two wheels. A bias of
    // 0.6 gives each front wheel 0.3 of brakeForce and each rear wheel 0.2.
    float brake = drive.brake * brakeForce * (IsFront(i) ? brakeBias : 1 - brakeBias) * 0.5f + rollingResistance * 0.25f +
                  (driven(i) ? engineBrake / drivenCount : 0);
    if (rearLocked) {
      brake += handbrakeForce * 0.5f;
      engineForce = 0;  // the clutch is in while the handbrake holds the rear
    }
    // Bullet takes brakes as the largest impulse per step, and ignores them on a driven wheel.
    vehicle.applyEngineForce(engineForce, i);
    vehicle.setBrake(engineForce != 0 ? 0 : brake * dt, i);
    // Read by AfterPhysicsStep, which stops turning a locked wheel's visible spin.
    wheels_[i].locked = rearLocked || (drive.brake > 0.5f && std::fabs(speed) < 0.5f);
  }

  // Bullet's brakes stop only part of the motion in each step, so a car on its brakes would
  // creep under a steady push; near standstill locked brakes hold it like static friction.
  const float holding = (handbrake ? handbrakeForce : 0.0f) + drive.brake * brakeForce;
  if (holding > 0 && std::fabs(speed) < kHoldSpeed) {
    // What the step would leave: the motion now plus what the pushes and gravity add to it.
    btVector3 push = body.getTotalForce() + body.getGravity() * mass;
    float coming = speed + Vector3::Dot(FromBullet(push), forward) * dt / mass;
    // Cancels the coming motion, but with no more than the brakes can give in a step. At 0.2 m/s
    // with 1200 kg and no push, 240 N s are needed; 9000 N over 0.02 s allows 180, leaving 0.05
    // m/s.
    float impulse = Mathf::Clamp(-coming * mass, -holding * dt, holding * dt);
    body.applyCentralImpulse(ToBullet(forward * impulse));
  }

  // Anti-roll bars: the more compressed side of an axle is pushed up, the other pulled down.
  const btVector3 upB = ToBullet(up);
  const btVector3 centre = body.getCenterOfMassPosition();
  for (int left : {0, 2}) {
    const btWheelInfo& l = vehicle.getWheelInfo(left);
    const btWheelInfo& r = vehicle.getWheelInfo(left + 1);
    auto compression = [this](const btWheelInfo& w) {
      return w.m_raycastInfo.m_isInContact ? suspensionRestLength - w.m_raycastInfo.m_suspensionLength : 0.0f;
    };
    // With 0.05 m against 0.02 m of compression and a stiffness of 20000, the left side is pushed
    // up by 600 N and the right pulled down by as much. An airborne wheel counts as uncompressed
    // and gets no force itself.
    btScalar force = (compression(l) - compression(r)) * antiRollStiffness;
    if (l.m_raycastInfo.m_isInContact) body.applyForce(upB * force, l.m_raycastInfo.m_hardPointWS - centre);
    if (r.m_raycastInfo.m_isInContact) body.applyForce(-upB * force, r.m_raycastInfo.m_hardPointWS - centre);
  }
  // Air: drag against the motion, downforce into the road.
  Vector3 air = -velocity * (aerodynamicDrag * velocity.magnitude()) - up * (downforce * speed * speed);
  body.applyCentralForce(ToBullet(air));
}

// Without a rig nothing is published or posed, and the afterStep hook is not called either.
void VehicleController::AfterPhysicsStep(float dt) {
  if (!rig_) return;
  const btRigidBody& body = *rig_->chassis;
  const btRaycastVehicle& vehicle = *rig_->vehicle;
  Transform& chassis = transform();
  const Vector3 origin = chassis.position();
  const Quaternion q = chassis.rotation();
  speedValue = Vector3::Dot(FromBullet(body.getLinearVelocity()), q * Vector3::forward()) * kMsToKmh;
  PublishGear();

  for (int i = 0; i < 4; ++i) {
    Wheel& w = wheels_[i];
    const btWheelInfo& info = vehicle.getWheelInfo(i);
    // At full rest length the wheel sits at its recorded rest place; a suspension 0.05 m shorter
    // puts it 0.05 m higher in the chassis.
    Vector3 centre = origin + q * (w.restLocal + Vector3::up() * (suspensionRestLength - info.m_raycastInfo.m_suspensionLength));
    Quaternion steer = Quaternion::Euler(0, IsFront(i) ? steerAngle_ : 0, 0);
    Vector3 heading = q * (steer * Vector3::forward());
    // Includes the body's turning, so in a bend the outer wheel rolls faster than the inner one.
    Vector3 pointVelocity = FromBullet(body.getVelocityInLocalPoint(ToBullet(centre) - body.getCenterOfMassPosition()));
    if (!w.locked) {
      // The spin follows the motion over the ground, not the engine. At 10 m/s, a step of 0.02 s
      // and radius 0.34 add about 34 degrees.
      w.spin = Mathf::Repeat(w.spin + Vector3::Dot(pointVelocity, heading) * dt / wheelRadius * Mathf::kRad2Deg, 360);
    }
    Ref<Transform>* refs[4] = {&wheelFrontLeft, &wheelFrontRight, &wheelRearLeft, &wheelRearRight};
    // The reference may have been cleared or changed since FindWheels ran; the rest pose belongs
    // only to the object it was read from.
    if (Transform* t = refs[i]->Get(); t && t == w.transform) {
      // Applied from right to left: rest rotation, spin about the axle, steering, chassis. Spin
      // has to come before steering so that the axle turns with the wheel.
      t->SetPositionAndRotation(centre, q * steer * Quaternion::Euler(w.spin, 0, 0) * w.restRotation);
    }
  }
  if (afterStep) afterStep(*this);
}

}  // namespace tarmac
