#include "driving/road_driving.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/vehicle_controller.h"
#include "waypoints/path_intersection_data.h"
#include "waypoints/waypoint.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStopBeforeEnd = 12;  // m: where the road ends the car comes to rest
constexpr float kJump = 10;  // m in one frame that no car drives: it was moved

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2 * p1) + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

}  // namespace

Vector3 RoadDriving::SmoothPointAt(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float distance) {
  const int n = static_cast<int>(waypoints.size());
  if (n == 0) return {};
  if (n == 1 || distance <= 0) return waypoints.front()->Position;
  if (distance >= waypoints.back()->DistancePosition) return waypoints.back()->Position;
  // The waypoints are evenly spaced, so the segment is found by a binary search on distance.
  auto it = std::upper_bound(waypoints.begin(), waypoints.end(), distance,
                             [](float d, const std::shared_ptr<Waypoint>& w) { return d < w->DistancePosition; });
  const int i = std::clamp(static_cast<int>(it - waypoints.begin()) - 1, 0, n - 2);
  const Waypoint& a = *waypoints[i];
  const Waypoint& b = *waypoints[i + 1];
  const float span = b.DistancePosition - a.DistancePosition;
  const float t = span > 0 ? (distance - a.DistancePosition) / span : 0;
  const Vector3 before = i > 0 ? waypoints[i - 1]->Position : 2 * a.Position - b.Position;
  const Vector3 after = i + 2 < n ? waypoints[i + 2]->Position : 2 * b.Position - a.Position;
  return CatmullRom(before, a.Position, b.Position, after, t);
}

float RoadDriving::SpeedLimitAhead(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float from, float speed) const {
  const float pathEnd = waypoints.back()->DistancePosition;
  float limit = topSpeed / 3.6f;
  const float reach = speed * speed / (2 * brakeDeceleration) + 40;
  constexpr float kStep = 4;
  Vector3 a = SmoothPointAt(waypoints, from);
  Vector3 b = SmoothPointAt(waypoints, from + kStep);
  for (float s = kStep; s <= reach; s += kStep) {
    const Vector3 c = SmoothPointAt(waypoints, from + s + kStep);
    const Vector3 u = Flat(b - a).normalized(), v = Flat(c - b).normalized();
    const float turn = std::acos(std::clamp(Vector3::Dot(u, v), -1.0f, 1.0f));
    const float curvature = turn / kStep;
    const float cornerSpeed = curvature > 1e-4f ? std::sqrt(cornerGrip / curvature) : 1e9f;
    // Slower where the road is steep: the wheels grip less over a crest and a dip.
    const float slope = std::fabs(c.y - b.y) / kStep;
    const float allowed = std::min(cornerSpeed, slope > 0.08f ? 22.0f : 1e9f);
    limit = std::min(limit, std::sqrt(allowed * allowed + 2 * brakeDeceleration * std::max(0.0f, s - 6)));
    if (from + s >= pathEnd - kStopBeforeEnd) {
      limit = std::min(limit, std::sqrt(2 * brakeDeceleration * std::max(0.0f, pathEnd - kStopBeforeEnd - from)));
      break;
    }
    a = b;
    b = c;
  }
  return limit;
}

RoadDriving::Command RoadDriving::Drive(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float pathDistance,
                                        const Car& car, const VehicleController& controller) const {
  Command out;
  const Vector3 position = car.position;
  const Vector3 forward = car.forward;
  const Vector3 right = car.right;
  const float speed = car.speed;

  const float lookAhead = lookAheadBase + lookAheadTime * std::max(speed, 0.0f);
  Vector3 aim = SmoothPointAt(waypoints, pathDistance + lookAhead);
  if (lane != 0) {
    const Vector3 ahead = Flat(SmoothPointAt(waypoints, pathDistance + lookAhead + 1) - aim).normalized();
    aim = aim + Vector3{ahead.z, 0, -ahead.x} * lane;
  }
  const Vector3 toAim = Flat(aim - position);
  const float along = Vector3::Dot(toAim, forward);
  const float across = Vector3::Dot(toAim, right);
  const float distanceSquared = std::max(along * along + across * across, 1.0f);
  // Pure pursuit: the arc through the aim point, turned into a wheel angle.
  const float curvature = 2 * across / distanceSquared;
  // The car turns its wheels by the axis times a limit that narrows with speed (so that full
  // lock never asks more of the tyres than they give): the wanted angle is divided by it.
  const float v2 = speed * speed;
  float limit = controller.maxSteerAngle;
  if (v2 > 1e-4f && controller.maxCorneringAcceleration > 0) {
    limit = std::min(limit, std::atan(controller.maxCorneringAcceleration * wheelBase / v2) * 180 / kPi);
  }
  float steer = steerGain * std::atan(curvature * wheelBase) * 180 / kPi / std::max(limit, 0.5f);
  const Vector3 roadAhead = Flat(SmoothPointAt(waypoints, pathDistance + 3) - SmoothPointAt(waypoints, pathDistance)).normalized();
  out.turnedRound = Vector3::Dot(roadAhead, forward) < -0.3f;
  if (along < 0) steer = across >= 0 ? 1 : -1;  // the aim is behind: full lock toward it
  out.steer = std::clamp(steer, -1.0f, 1.0f);
  out.across = across;

  out.targetSpeed = SpeedLimitAhead(waypoints, pathDistance, std::max(speed, 0.0f)) * 3.6f;
  float throttle = 0, brake = 0;
  const float want = out.targetSpeed / 3.6f;
  if (speed < want - 0.5f) throttle = std::clamp((want - speed) * 0.35f, 0.35f, 1.0f);
  else if (speed > want + 1.0f) brake = std::clamp((speed - want) * 0.25f, 0.2f, 1.0f);
  // Where it wants to stand still (the end of the road) it brakes to a stop and then holds the
  // handbrake: the gearbox would creep it on, and the brake pedal at rest is reverse.
  if (want < 0.5f) {
    throttle = 0;
    brake = speed > 0.5f ? 1.0f : 0.0f;
    out.hold = speed <= 0.5f;
  }
  if (out.turnedRound && speed < 4) throttle = std::max(throttle, 0.5f);
  out.throttle = throttle;
  out.brake = brake;
  return out;
}

void TrackAlongRoad(const WaypointsModule& module, Vector3 position, PathIntersectionData& data, Vector3& lastPosition) {
  if ((position - lastPosition).sqrMagnitude() > kJump * kJump) data = PathIntersectionData{};
  lastPosition = position;
  module.UpdatePathIntersectionData(position, data);
}

}  // namespace tarmac
