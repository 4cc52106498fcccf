#pragma once
// The parts of a car's drive that need no physics: the engine's torque curve, the gearbox
// (automatic or manual) that turns the pedals into drive and brake, the shift boost's reserve
// and the speed-dependent steering limit. Gear numbers: -1 reverse, 0 neutral, 1..n forward.
#include <vector>

#include "platform/math/vector2.h"

namespace tarmac {

// Torque in N m at an engine speed, from (rpm, N m) points in rising rpm order: straight lines
// between them, flat beyond the ends. An empty curve gives 0.
float TorqueAt(const std::vector<Vector2>& curve, float rpm);

// Engine speed the wheels turn the engine at in a gear, for a road speed in m/s.
float WheelDrivenRpm(float speed, float wheelRadius, float overallRatio);

struct GearboxSettings {
  std::vector<float> ratios;  // forward gears, first to top
  float reverseRatio = 3.2f;
  float finalDrive = 3.6f;
  float shiftUpRpm = 6300;
  float shiftDownRpm = 3000;
  float shiftTime = 0.25f;  // drive is cut this long at each shift
  float wheelRadius = 0.34f;
};

struct Pedals {
  float forward = 0;  // 0..1
  float reverse = 0;  // 0..1
};

// What the pedals ask of the car once the gearbox has read them.
struct DriveCommand {
  float throttle = 0;  // 0..1, drives in the direction of the gear
  float brake = 0;     // 0..1
};

class Gearbox {
 public:
  int gear = 0;
  float shiftTimer = 0;

  bool shifting() const { return shiftTimer > 0; }
  int topGear(const GearboxSettings& s) const { return static_cast<int>(s.ratios.size()); }
  // Gear ratio times the final drive; 0 in neutral. Negative for reverse.
  float OverallRatio(const GearboxSettings& s) const;

  // The automatic: forward pedal drives forwards; the reverse pedal brakes while the car rolls
  // forwards and reverses once it has (nearly) stopped, and the other way round in reverse.
  // Shifts up above shiftUpRpm under throttle and down below shiftDownRpm. At rest with no
  // pedal it stands in neutral. `forwardSpeed` is in m/s along the car's forward axis.
  DriveCommand Automatic(const GearboxSettings& s, Pedals p, float forwardSpeed, float dt);
  // The manual: the gear stays where the driver put it; forward is the throttle, reverse the
  // brake.
  DriveCommand Manual(const GearboxSettings& s, Pedals p, float dt);
  // Driver's shifts, for the manual; both clamp at reverse and the top gear.
  void ShiftUp(const GearboxSettings& s);
  void ShiftDown(const GearboxSettings& s);

 private:
  void Select(const GearboxSettings& s, int next);
  // Lowest forward gear whose engine speed stays below the up-shift point.
  int GearForSpeed(const GearboxSettings& s, float forwardSpeed) const;
};

// The boost reserve, 0..100: spent at `drainPerSecond` while shift is held, refilled at
// `refillPerSecond` while it is released.
float UpdateShiftPower(float level, bool shiftOn, float dt, float drainPerSecond, float refillPerSecond);

// Largest steering angle in degrees at a speed (m/s): the full angle at walking pace, then no
// more than keeps the sideways acceleration of a car of this wheelbase within
// `maxCorneringAcceleration`, so a phone's full tilt never flips or spins the car.
float SteerLimit(float maxSteerAngle, float maxCorneringAcceleration, float wheelbase, float speed);

}  // namespace tarmac
