#include "platform/vehicle/drivetrain.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace tarmac {

namespace {
// Below this road speed (m/s) the car counts as stopped: the automatic may change direction.
constexpr float kStoppedSpeed = 0.8f;
constexpr float kPedalDown = 0.01f;
// A down-shift must leave the engine this far below the up-shift point, or the box would hunt.
constexpr float kDownShiftMargin = 0.92f;
}  // namespace

float TorqueAt(const std::vector<Vector2>& curve, float rpm) {
  if (curve.empty()) return 0;
  if (rpm <= curve.front().x) return curve.front().y;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    if (rpm <= curve[i].x) {
      const Vector2& a = curve[i - 1];
      const Vector2& b = curve[i];
      return Mathf::Lerp(a.y, b.y, Mathf::InverseLerp(a.x, b.x, rpm));
    }
  }
  return curve.back().y;
}

float WheelDrivenRpm(float speed, float wheelRadius, float overallRatio) {
  if (wheelRadius <= 0) return 0;
  return std::fabs(speed / wheelRadius * overallRatio) * 60.0f / (2.0f * Mathf::kPi);
}

float Gearbox::OverallRatio(const GearboxSettings& s) const {
  if (gear < 0) return -s.reverseRatio * s.finalDrive;
  if (gear == 0 || gear > topGear(s)) return 0;
  return s.ratios[static_cast<std::size_t>(gear - 1)] * s.finalDrive;
}

void Gearbox::Select(const GearboxSettings& s, int next) {
  next = std::clamp(next, -1, topGear(s));
  if (next == gear) return;
  // Engaging from neutral is immediate; a change between gears cuts the drive for a moment.
  if (gear != 0 && next != 0) shiftTimer = s.shiftTime;
  gear = next;
}

int Gearbox::GearForSpeed(const GearboxSettings& s, float forwardSpeed) const {
  for (int g = 1; g <= topGear(s); ++g) {
    float ratio = s.ratios[static_cast<std::size_t>(g - 1)] * s.finalDrive;
    if (WheelDrivenRpm(forwardSpeed, s.wheelRadius, ratio) < s.shiftUpRpm) return g;
  }
  return std::max(1, topGear(s));
}

DriveCommand Gearbox::Automatic(const GearboxSettings& s, Pedals p, float v, float dt) {
  shiftTimer = std::max(0.0f, shiftTimer - dt);
  if (topGear(s) == 0) return {};
  bool forward = p.forward > kPedalDown;
  bool reverse = p.reverse > kPedalDown;
  bool stopped = std::fabs(v) < kStoppedSpeed;

  // Direction first: only when (nearly) stopped, or from neutral.
  if (gear >= 1) {
    if (reverse && !forward && v < kStoppedSpeed) Select(s, -1);
    else if (!forward && !reverse && stopped) Select(s, 0);
  } else if (gear == -1) {
    if (forward && !reverse && v > -kStoppedSpeed) Select(s, GearForSpeed(s, v));
    else if (!forward && !reverse && stopped) Select(s, 0);
  } else {
    if (forward && v > -kStoppedSpeed) Select(s, GearForSpeed(s, v));
    else if (reverse && v < kStoppedSpeed) Select(s, -1);
  }

  DriveCommand c;
  if (gear >= 1) {
    c.throttle = p.forward;
    c.brake = p.reverse;
    float rpm = WheelDrivenRpm(v, s.wheelRadius, OverallRatio(s));
    if (!shifting()) {
      if (rpm > s.shiftUpRpm && gear < topGear(s) && c.throttle > kPedalDown) {
        Select(s, gear + 1);
      } else if (rpm < s.shiftDownRpm && gear > 1) {
        float lower = s.ratios[static_cast<std::size_t>(gear - 2)] * s.finalDrive;
        if (WheelDrivenRpm(v, s.wheelRadius, lower) < s.shiftUpRpm * kDownShiftMargin) Select(s, gear - 1);
      }
    }
  } else if (gear == -1) {
    c.throttle = p.reverse;
    c.brake = p.forward;
  } else {
    // Neutral while rolling the wrong way for the pedal: the pedal brakes.
    c.brake = std::max(p.forward, p.reverse);
  }
  return c;
}

DriveCommand Gearbox::Manual(const GearboxSettings& s, Pedals p, float dt) {
  shiftTimer = std::max(0.0f, shiftTimer - dt);
  gear = std::clamp(gear, -1, topGear(s));
  return {p.forward, p.reverse};
}

void Gearbox::ShiftUp(const GearboxSettings& s) { Select(s, gear + 1); }
void Gearbox::ShiftDown(const GearboxSettings& s) { Select(s, gear - 1); }

float UpdateShiftPower(float level, bool shiftOn, float dt, float drainPerSecond, float refillPerSecond) {
  level += (shiftOn ? -drainPerSecond : refillPerSecond) * dt;
  return Mathf::Clamp(level, 0.0f, 100.0f);
}

float SteerLimit(float maxSteerAngle, float maxCorneringAcceleration, float wheelbase, float speed) {
  float v2 = speed * speed;
  if (v2 < 1e-4f || maxCorneringAcceleration <= 0 || wheelbase <= 0) return maxSteerAngle;
  // A car turning at angle d goes round a circle of wheelbase / tan(d): v^2 tan(d) / L sideways.
  return std::min(maxSteerAngle, std::atan(maxCorneringAcceleration * wheelbase / v2) * Mathf::kRad2Deg);
}

}  // namespace tarmac
