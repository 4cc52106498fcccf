#pragma once
// RoadDriving: how a driver follows a road by its waypoints, the one piece of driving logic the
// autopilot and the rival cars share. It aims at a point a look-ahead further along the road (a
// smooth curve through the waypoints), turns the wheel for the arc through that point, and
// brakes early enough for the sharpest bend ahead within its grip. It only reads: the caller
// keeps the car's place on the road and hands the pedals and the wheel to the car.
#include <memory>
#include <vector>

#include "platform/math/vector3.h"

namespace tarmac {

class VehicleController;
class Waypoint;
class WaypointsModule;
struct PathIntersectionData;

struct RoadDriving {
  float lookAheadBase = 7;      // m, plus lookAheadTime seconds of travel
  float lookAheadTime = 0.55f;  // s
  float cornerGrip = 6.5f;      // m/s^2 of sideways acceleration it allows in a bend
  float brakeDeceleration = 6;  // m/s^2 it counts on when braking for a bend
  float topSpeed = 150;         // km/h
  float wheelBase = 2.7f;       // m, for the steering angle of a wanted curvature
  float steerGain = 1.25f;      // more wheel than the bare geometry asks for: the tyres slip
  float lane = 0;               // m right of the road's centre line it drives on

  // Where the car stands and how it moves, as a driver sees it.
  struct Car {
    Vector3 position;
    Vector3 forward;  // flat, unit
    Vector3 right;    // flat, unit
    float speed = 0;  // m/s, negative when reversing
  };
  // What it does with the wheel and the pedals.
  struct Command {
    float steer = 0;     // -1..1
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1 (at rest: reverse)
    bool hold = false;   // handbrake: it wants to stand still where it is
    float targetSpeed = 0;  // km/h it aims for
    float across = 0;       // m the aim point lies to the car's right
    bool turnedRound = false;
  };

  // The command for a car `pathDistance` m along the road.
  Command Drive(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float pathDistance, const Car& car,
                const VehicleController& controller) const;

  // The fastest speed (m/s) from which the bends and the end of the road ahead of `from` can
  // still be taken, at `speed` now.
  float SpeedLimitAhead(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float from, float speed) const;

  // Distance along the road's waypoints to a point a Catmull-Rom curve through them passes.
  static Vector3 SmoothPointAt(const std::vector<std::shared_ptr<Waypoint>>& waypoints, float distance);
};

// Follows a car along the road: `data` is its projection onto the waypoints, brought up to date
// for `position` by the cheap local search, or by a search of the whole road when the car has
// jumped more than a few metres since `lastPosition` (set back on the road, placed by a script),
// where the local search would stay near where it was.
void TrackAlongRoad(const WaypointsModule& module, Vector3 position, PathIntersectionData& data, Vector3& lastPosition);

}  // namespace tarmac
