#include "app/novice_driver.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot.h"
#include "driving/keyboard_driving.h"
#include "driving/vehicle_camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStopBeforeEnd = 12;  // m: where the road ends the car comes to rest
constexpr float kWheelBase = 2.7f;    // m, for the wheel a wanted curve needs

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

float NoviceDriver::WantedSpeed(Autopilot& pilot, float from) const {
  const auto& waypoints = pilot.road->WaypointsModule->Waypoints();
  const float pathEnd = waypoints.back()->DistancePosition;
  float limit = topSpeed / 3.6f;
  constexpr float kStep = 4;
  Vector3 a = Autopilot::SmoothPointAt(waypoints, from);
  Vector3 b = Autopilot::SmoothPointAt(waypoints, from + kStep);
  float s = kStep;
  for (; s + kStep <= sightDistance; s += kStep) {
    const Vector3 c = Autopilot::SmoothPointAt(waypoints, from + s + kStep);
    const Vector3 u = Flat(b - a).normalized(), v = Flat(c - b).normalized();
    const float curvature = std::acos(std::clamp(Vector3::Dot(u, v), -1.0f, 1.0f)) / kStep;
    const float cornerSpeed = curvature > 1e-4f ? std::sqrt(cornerGrip / curvature) : 1e9f;
    limit = std::min(limit, std::sqrt(cornerSpeed * cornerSpeed + 2 * brakeDeceleration * std::max(0.0f, s - 6)));
    if (from + s >= pathEnd - kStopBeforeEnd) {
      return std::min(limit, std::sqrt(2 * brakeDeceleration * std::max(0.0f, pathEnd - kStopBeforeEnd - from)));
    }
    a = b;
    b = c;
  }
  // Beyond what it sees there may be a bend: it keeps the speed it could slow down from in time.
  return std::min(limit, std::sqrt(blindBendSpeed * blindBendSpeed + 2 * brakeDeceleration * s));
}

void NoviceDriver::Press(Engine& engine, bool left, bool right, bool gas, bool brake, bool handbrake) {
  keys_.SetKey("Left", left);
  keys_.SetKey("Right", right);
  keys_.SetKey("Up", gas);
  keys_.SetKey("Down", brake);
  keys_.Update(engine.time.deltaTime, engine.input);
  if (handbrake != handbrake_) engine.input.SetKeyHeld("Space", handbrake);
  handbrake_ = handbrake;
}

void NoviceDriver::Release(Engine& engine) {
  keys_ = AxisInput();
  engine.input.SetAxis("Horizontal", 0);
  engine.input.SetAxis("Vertical", 0);
  if (handbrake_) engine.input.SetKeyHeld("Space", false);
  handbrake_ = false;
  seen_.clear();
}

void NoviceDriver::Drive(Autopilot& pilot, VehicleCamera& camera, KeyboardDriving& keyboard) {
  Engine& engine = pilot.engine();
  const auto& module = pilot.road->WaypointsModule;
  if (!module || module->Waypoints().size() < 2) return;
  const auto& waypoints = module->Waypoints();
  const float dt = engine.time.deltaTime;

  // What it sees now, and what it saw a reaction time ago, which is what it acts on.
  const Transform& car = *camera.target;
  const double now = engine.time.time;
  seen_.push_back({now, car.position(), Flat(car.forward()).normalized(), Flat(car.right()).normalized(),
                   camera.carScript->speedValue / 3.6f});
  while (seen_.size() > 1 && seen_[1].time <= now - reaction + 1e-6) seen_.pop_front();
  if (pilot.OverRoad(car.position())) {
    pilot.offRoadTime = 0;
  } else {
    pilot.offRoadTime += dt;
    pilot.longestOffRoad = std::max(pilot.longestOffRoad, pilot.offRoadTime);
  }
  if (seen_.front().time > now - reaction + 1e-6) {
    Press(engine, false, false, false, false, false);  // not yet taken in
    return;
  }
  const Sight& sight = seen_.front();

  lastQuery_ = module->GetPathIntersectionData(sight.position, lastQuery_);
  pilot.pathDistance = lastQuery_.PathDistance;
  const float speed = std::max(sight.speed, 0.0f);

  // The wheel it wants: the arc through a point of the road ahead, no further than it sees.
  const float lookAhead = std::min(lookAheadBase + lookAheadTime * speed, sightDistance);
  const Vector3 toAim = Flat(Autopilot::SmoothPointAt(waypoints, pilot.pathDistance + lookAhead) - sight.position);
  const float along = Vector3::Dot(toAim, sight.forward);
  const float across = Vector3::Dot(toAim, sight.right);
  const float curvature = 2 * across / std::max(along * along + across * across, 1.0f);
  const VehicleController& controller = *camera.carScript;
  float lock = controller.maxSteerAngle;
  if (speed > 0.01f && controller.maxCorneringAcceleration > 0) {
    lock = std::min(lock, std::atan(controller.maxCorneringAcceleration * kWheelBase / (speed * speed)) * 180 / kPi);
  }
  float want = std::atan(curvature * kWheelBase) * 180 / kPi / std::max(lock, 0.5f);
  if (along < 0) want = across >= 0 ? 1 : -1;
  want = std::clamp(want, -1.0f, 1.0f);

  // On and off keys hold no wheel in between: it presses toward the wheel it wants and lets go
  // (the wheel comes back toward the centre by itself) when it has turned past it.
  const float wheel = keyboard.steering;
  bool left = false, right = false;
  if (wheel < want - wheelBand) {
    right = !(wheel < 0 && want <= 0);
  } else if (wheel > want + wheelBand) {
    left = !(wheel > 0 && want >= 0);
  } else if (std::fabs(wheel) < std::fabs(want)) {
    right = want > 0;
    left = want < 0;
  }

  pilot.targetSpeed = WantedSpeed(pilot, pilot.pathDistance) * 3.6f;
  const float target = pilot.targetSpeed / 3.6f;
  bool gas = speed < target - 1.0f;
  bool brake = speed > target + 1.5f;
  // At the end of the road it comes to rest and holds the handbrake: the brake key at rest is
  // reverse.
  const bool stop = target < 0.5f;
  const bool hold = stop && speed <= 0.5f;
  if (stop) {
    gas = false;
    brake = !hold;
  }
  Press(engine, left, right, gas, brake, hold);
}

}  // namespace tarmac
